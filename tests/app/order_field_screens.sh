#!/usr/bin/env bash
# One player on the built program, driven through the window system alone as
# he drives it (the keys he presses, the buttons he clicks), types into the
# field of an order's sheet words of letters that the main window takes as
# commands anywhere else: G starts the clock (asking "Warning!" first in the
# deployment phase), S stops it, R opens the Spot Report Log, H hides the
# Unit Hierarchy, L opens the Fire Mission Log, M hides the Overview Map.
#
# The copy starts as "make run" starts it, in a run folder of its own written
# by the demo writer with settings of its own, on a virtual X screen (Xvfb).
# The player begins the demo mission, closes its briefing, opens 1st Tank's
# map menu and gives the platoon Mission / Seize the Crossing; the order's
# sheet opens beside the map. He clicks into the Crossing page's field, goes
# to its end and types " high ground and small hills". The field then holds
# "Crossing high ground and small hills" (read back through the clipboard, as
# the player would copy it), and the same windows show as before: no
# "Warning!" question, no Spot Report Log, no Fire Mission Log, the Unit
# Hierarchy and the Overview Map still there. Over the map R still opens the
# Spot Report Log.
#
# Usage: order_field_screens.sh BUILD_DIR
# Exit 77 (skipped) when Xvfb, xdotool or xclip is missing ("make deps"
# installs them).
set -uo pipefail

if ! command -v xclip >/dev/null 2>&1; then
  echo "skipped: xclip is not installed (make deps installs it)"
  exit 77
fi
players=(ann)
# shellcheck source=screens_lib.sh
source "$(dirname "$0")/screens_lib.sh" "$@"

# ---------------------------------------------------------------------------
# Where the player finds what he clicks (pixels from the window's top left;
# the screen has no window manager, so no frame).

# The start menu: Begin a New Mission.
readonly MENU_NEW_MISSION=(120 32)
# The briefing that opens with the mission: Close.
readonly OPORD_CLOSE=(591 515)
# 1st Tank's platoon symbol on the map as the demo mission opens, in the main
# window (under the briefing until it is closed).
readonly FIRST_TANK=(380 694)
# The platoon's map menu: Mission; its submenu: Seize the Crossing (after
# None and a separator).
readonly POPUP_MISSION=(50 146) MISSION_SEIZE=(80 34)
# The order's sheet: the Crossing page's field.
readonly CROSSING_FIELD=(147 109)

# The names of the visible windows on the player's screen, one a line,
# sorted (a popup menu's window is named after the program).
window_names() {
  local id
  for id in $(windows_named "$1" '.*'); do
    on "$1" xdotool getwindowname "$id"
  done | grep -v '^$' | sort
}

# The window that shows on the player's screen and is none of those he saw
# before (ids given): the popup menu just opened.
new_window() {
  local name=$1 what=$2 before=$3 deadline=$(($(now_ms) + WAIT_MS)) id
  while :; do
    id=$(windows_named "$name" '.*' | grep -v -x -F -f <(printf '%s\n' $before) | tail -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    [ "$(now_ms)" -ge "$deadline" ] && abort "$what never opened on $name's screen"
    sleep 0.05
  done
}

# ---------------------------------------------------------------------------
# The play

start_lobby
write_run_folder ann
start_screen ann
log "ann on ${display[ann]}"
start_player ann
answer_box ann '^About Kedravin$' "ann's About box" 'Kedravin'
menu=$(start_menu ann)
press ann "$menu" "${MENU_NEW_MISSION[@]}"
select=$(need_window ann '^Select a Mission$' "the mission list")
press ann "$select" "${MISSION_FIRST[@]}"
press ann "$select" "${MISSION_OK[@]}"
wait_gone ann '^Select a Mission$' "$select" || abort "the mission list never closed"
# A box that tells what the copy could not set up (a screen with no sound
# server) comes before the mission shows; it is answered.
deadline=$(($(now_ms) + WAIT_MS))
until main=$(wait_window ann '^Crossing at Kedravin - Kedravin$' 100); do
  for id in $(windows_named ann '^Kedravin$'); do
    keys ann "$id" Return
  done
  alive ann || abort "ann's program ended while the mission opened"
  [ "$(now_ms)" -ge "$deadline" ] && abort "the demo mission never showed on ann's screen"
done
opord=$(need_window ann '^Operations Order$' "the mission's briefing")
press ann "$opord" "${OPORD_CLOSE[@]}"
wait_gone ann '^Operations Order$' "$opord" || abort "the briefing never closed"
need_window ann '^Unit Hierarchy$' "the Unit Hierarchy window" >/dev/null

log "1st Tank's map menu: Mission / Seize the Crossing"
shown=$(windows_named ann '.*')
on ann xdotool mousemove --window "$main" "${FIRST_TANK[@]}" click 3
popup=$(new_window ann "1st Tank's map menu" "$shown")
on ann xdotool mousemove --window "$popup" "${POPUP_MISSION[@]}" click 1
submenu=$(new_window ann "the Mission submenu" "$shown $popup")
press ann "$submenu" "${MISSION_SEIZE[@]}"
sheet=$(need_window ann '^1st Tank- Seize the Crossing$' "1st Tank's order sheet")
need_window ann '^Crossing$' "the prompt to draw the crossing" >/dev/null

log "the Crossing page's field: \" high ground and small hills\" typed at its end"
before=$(window_names ann)
press ann "$sheet" "${CROSSING_FIELD[@]}"
keys ann "$sheet" End
type_text ann "$sheet" " high ground and small hills"
# The field's text, copied as the player copies it.
keys ann "$sheet" ctrl+a ctrl+c
deadline=$(($(now_ms) + WAIT_MS))
until text=$(on ann xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ]; do
  [ "$(now_ms)" -ge "$deadline" ] && break
  sleep 0.05
done
if [ "$text" = "Crossing high ground and small hills" ]; then
  log "the field reads \"$text\""
else
  fail "the field reads \"$text\", not \"Crossing high ground and small hills\""
fi
after=$(window_names ann)
if [ "$after" = "$before" ]; then
  log "the same windows show as before the word: $(paste -sd, <<<"$after")"
else
  fail "the windows changed while the word was typed: before $(paste -sd, <<<"$before"), after $(paste -sd, <<<"$after")"
fi
for pattern in '^Warning!$' '^Spot Report Log$' '^Fire Mission Log$'; do
  [ -n "$(windows_named ann "$pattern")" ] && fail "a window ${pattern//[\^\$]/} showed while the word was typed"
done
[ -n "$(windows_named ann '^Unit Hierarchy$')" ] || fail "the Unit Hierarchy window went while the word was typed"

log "over the map, R still opens the Spot Report Log"
keys ann "$main" r
need_window ann '^Spot Report Log$' "the Spot Report Log opened by R over the map" >/dev/null

# The copy, left playing, ends with the test; what it told the sanitizers so
# far counts.
if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Leak|Undefined)' "$work/ann.err"; then
  fail "ann's program reported a fault to the sanitizers"
fi

report
exit $status
