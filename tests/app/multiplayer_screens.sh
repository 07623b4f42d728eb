#!/usr/bin/env bash
# Two players meet through the arena lobby and play two network games on the
# built program, each on a screen of his own, driven only through the window
# system as the players drive it: the keys they press, the buttons they click.
# Nothing of this test runs inside the game: what a copy shows is read from
# outside, from the windows it puts on its screen.
#
# The lobby and the two copies start as "make lobby", "make run" and
# "make run2" start them: each copy in a run folder of its own written by the
# demo writer, with settings of its own (KDR_SETTINGS_DIR, so the user's own
# settings are never touched), the lobby on a free port that both link files
# name. Each copy has its own virtual X screen (Xvfb) and so its own mouse
# cursor, which rests on that player's toolbar while he waits.
#
# The point of the test: a message one player sends shows on the other's
# screen within two seconds of the sending action, while the receiving
# player's cursor rests on his toolbar and nothing touches his copy, with his
# clock standing or running. The time is taken from the moment the sending
# key or click has been made to the moment the receiving screen maps the
# window that shows the message.
#
# The games: alice creates a game, bob joins it and asks to start, alice
# concurs; alice starts the clock (bob is asked), bob stops it (alice is
# told), alice starts it again (bob is asked), alice sends a chat line (bob's
# chat log opens), bob surrenders with the clock running (alice is told and
# her results page follows her OK alone). A second game: the clock runs and
# alice stops it (a mission whose clock never ran has no results), then she
# surrenders with the clock standing (bob is told, his results page follows
# his OK). A third game: alice starts the clock and bob leaves her request
# unanswered; she quits from the File menu while she waits, goes through
# Multiplayer... to Create Game and back, begins a single game and starts its
# clock, with no "Please Wait..." box left on either screen; bob, his question
# answered at last, finds himself alone and leaves the game too,
# and bob goes on through Multiplayer... and Scenario Setup... into a single
# game. Then each record holds one win and one loss, and every copy ends
# through its own Exit with no sanitizer report.
#
# A step that misses its limit is reported and the test goes on where the
# player could go on (the mouse moved, the clock stopped by hand, as a
# player who waits too long does), so that one run tells every step; the test
# fails if any step failed.
#
# Usage: multiplayer_screens.sh BUILD_DIR
# Exit 77 (skipped) when Xvfb or xdotool is missing ("make deps" installs them).
set -uo pipefail

players=(alice bob)
# shellcheck source=screens_lib.sh
source "$(dirname "$0")/screens_lib.sh" "$@"

# ---------------------------------------------------------------------------
# The play

start_lobby

write_run_folder alice
write_run_folder bob
start_screen alice
start_screen bob
log "alice on ${display[alice]}, bob on ${display[bob]}"
start_player alice
start_player bob
# The program starts with its About box, after any box that tells what it
# could not set up (a screen with no sound server), and then the start menu.
for name in alice bob; do
  answer_box "$name" '^About Kedravin$' "$name's About box" 'Kedravin'
  start_menu "$name" >/dev/null
done

# ---- The first game
log "first game: set-up"
create_game new
join_game new
set_up_and_open "the first game"

log "first game: the first Time/Start"
rest_on_toolbar bob
keys alice "$(main_window alice)" g
answer_box alice '^Warning!$' "alice's warning that the deployment phase ends"
sent=$(now_ms)
expect_shown bob '^KDR Start$' "alice's first Time/Start" "$sent"
keys bob "$(cat "$work/shown")" Return

log "first game: a Time/Stop"
sleep 2
rest_on_toolbar alice
keys bob "$(main_window bob)" s
sent=$(now_ms)
expect_shown alice '^Clock Stopped$' "bob's Time/Stop" "$sent"
keys alice "$(cat "$work/shown")" Return

log "first game: a Time/Start after the stop"
rest_on_toolbar bob
keys alice "$(main_window alice)" g
sent=$(now_ms)
expect_shown bob '^KDR Start$' "alice's Time/Start after the stop" "$sent"
keys bob "$(cat "$work/shown")" Return

log "first game: a chat line"
rest_on_toolbar bob
menu_command alice "$MENU_MULTIPLAYER_X" c
chat=$(need_window alice '^Chat Log$' "alice's chat log")
press alice "$chat" "${CHAT_LINE[@]}"
# G, L and a space: letters the main window takes as commands elsewhere
# are the line's own here.
type_text alice "$chat" "good luck"
keys alice "$chat" Return
sent=$(now_ms)
expect_shown bob '^Chat Log$' "alice's chat line" "$sent"
keys alice "$chat" Escape

log "first game: bob surrenders with the clock running"
rest_on_toolbar alice
menu_command bob "$MENU_MULTIPLAYER_X" s
answer_box bob '^Warning!$' "bob's question whether he surrenders"
sent=$(now_ms)
expect_shown alice '^Attention$' "bob's surrender" "$sent"
# bob has surrendered: his own box, then his results page.
answer_box bob '^Attention$' "bob's box saying his team surrendered"
results=$(need_window bob '^(Mission Results|results)$' "bob's results page")
leave_results bob "$results"
# alice presses the box's OK and nothing more: her results page follows.
keys alice "$(cat "$work/shown")" Return
# bob, his page read, leaves the game: the box that says so may come up
# before her page, and she answers it as she did the first.
results=$(wait_window alice '^(Mission Results|results|Connection Ended\.)$' "$WAIT_MS") &&
  if [ "$(on alice xdotool getwindowname "$results")" = "Connection Ended." ]; then
    keys alice "$results" Return
    results=$(wait_window alice '^(Mission Results|results)$' "$WAIT_MS")
  fi
if [ -n "$results" ] && [ "$(on alice xdotool getwindowname "$results")" != "Connection Ended." ]; then
  log "alice's results page showed after her OK (and the box of bob's leaving) alone"
  leave_results alice "$results"
else
  fail "alice's results page did not follow her OK of the surrender box (her clock ran on)"
  # She stops the clock herself, as the player did who found it running.
  id=$(wait_window alice '^Connection Ended\.$' 1000) && keys alice "$id" Return
  keys alice "$(main_window alice)" s
  results=$(need_window alice '^(Mission Results|results|Connection Ended\.)$' "alice's results page")
  [ "$(on alice xdotool getwindowname "$results")" = "Connection Ended." ] && keys alice "$results" Return &&
    results=$(need_window alice '^(Mission Results|results)$' "alice's results page")
  leave_results alice "$results"
fi

# ---- The second game
log "second game: set-up"
create_game
join_game
set_up_and_open "the second game"

log "second game: the clock runs, and alice stops it"
rest_on_toolbar bob
keys alice "$(main_window alice)" g
answer_box alice '^Warning!$' "alice's warning that the deployment phase ends"
sent=$(now_ms)
expect_shown bob '^KDR Start$' "the second game's first Time/Start" "$sent"
keys bob "$(cat "$work/shown")" Return
sleep 2
rest_on_toolbar bob
keys alice "$(main_window alice)" s
sent=$(now_ms)
expect_shown bob '^Clock Stopped$' "alice's Time/Stop" "$sent"
keys bob "$(cat "$work/shown")" Return

log "second game: alice surrenders with the clock standing"
rest_on_toolbar bob
menu_command alice "$MENU_MULTIPLAYER_X" s
answer_box alice '^Warning!$' "alice's question whether she surrenders"
sent=$(now_ms)
expect_shown bob '^Attention$' "alice's surrender" "$sent"
keys bob "$(cat "$work/shown")" Return
if results=$(wait_window bob '^(Mission Results|results)$' "$WAIT_MS"); then
  log "bob's results page showed after his OK alone"
else
  abort "bob's results page did not follow his OK of the surrender box"
fi
leave_results bob "$results"
answer_box alice '^Attention$' "alice's box saying her team surrendered"
results=$(need_window alice '^(Mission Results|results)$' "alice's results page")
leave_results alice "$results"

# ---- The third game
log "third game: set-up"
create_game
join_game
set_up_and_open "the third game"

log "third game: bob leaves alice's Time/Start unanswered, and she quits from the File menu"
keys alice "$(main_window alice)" g
answer_box alice '^Warning!$' "alice's warning that the deployment phase ends"
need_window alice '^Please Wait\.\.\.$' "alice's wait for bob's answer" >/dev/null
need_window bob '^KDR Start$' "alice's Time/Start on bob's screen" >/dev/null
menu_command alice "$MENU_FILE_X" q
start_menu alice >/dev/null
expect_none alice '^Please Wait\.\.\.$' "\"Please Wait...\" box over alice's start menu"

log "third game: alice goes through Multiplayer... to Create Game and back"
multiplayer_menu alice "${MP_CREATE[@]}"
id=$(need_window alice '^Create Multiplayer Game$' "the Create Multiplayer Game dialog")
press alice "$id" "${CREATE_CANCEL[@]}"
wait_gone alice '^Create Multiplayer Game$' "$id" || abort "alice's Create Multiplayer Game dialog never closed"

log "third game: alice begins a single game and starts its clock"
menu=$(start_menu alice)
press alice "$menu" "${MENU_NEW_MISSION[@]}"
select=$(need_window alice '^Select a Mission$' "alice's mission list")
press alice "$select" "${MISSION_FIRST[@]}"
press alice "$select" "${MISSION_OK[@]}"
wait_gone alice '^Select a Mission$' "$select" || abort "alice's mission list never closed"
single=$(need_window alice '^Crossing at Kedravin - Kedravin$' "alice's single game")
close_briefing alice
keys alice "$single" g
answer_box alice '^Warning!$' "the single game's warning that the deployment phase ends"
sleep 2
alive alice || abort "alice's program ended in her single game"
expect_none alice '^Please Wait\.\.\.$' "\"Please Wait...\" box over alice's single game"
keys alice "$single" s
# Her clock has run: she is asked whether to save, and whether to see the
# results of a mission left unfinished.
menu_command alice "$MENU_FILE_X" q
id=$(need_window alice '^Save Game\?$' "alice's question whether to save her single game")
keys alice "$id" n
id=$(need_window alice '^Question$' "alice's question whether to see the unfinished mission's results")
keys alice "$id" n
start_menu alice >/dev/null
log "alice's single game ran its clock"

log "third game: bob answers at last, alone, and leaves the game"
id=$(wait_window bob '^KDR Start$' 1000) && keys bob "$id" n
# alice has gone: the boxes that tell him so are answered as they come (each
# named in the log), and he quits from the File menu if his mission is
# still there once they have stopped coming.
deadline=$(($(now_ms) + WAIT_MS))
quiet_since=$(now_ms)
quit_asked=""
while :; do
  menu=""
  box=""
  for id in $(windows_named bob '.*'); do
    title=$(on bob xdotool getwindowname "$id" 2>/dev/null)
    if [ "$title" = kedravin ] && on bob xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 240x236'; then
      menu=$id
    elif [ -n "$title" ] && ! [[ "$title" =~ " - Kedravin"$ ]]; then
      box=$id
    fi
  done
  [ -n "$menu" ] && break
  alive bob || abort "bob's program ended in the third game"
  [ "$(now_ms)" -ge "$deadline" ] && abort "bob never came back to the start menu after the third game"
  if [ -n "$box" ]; then
    title=$(on bob xdotool getwindowname "$box" 2>/dev/null)
    log "bob answers the box '$title'"
    # A start asked by a player who has gone is refused; the rest are told.
    if [ "$title" = "KDR Start" ]; then keys bob "$box" n; else keys bob "$box" Return; fi
    quiet_since=$(now_ms)
  elif [ -z "$quit_asked" ] && [ $(($(now_ms) - quiet_since)) -ge 5000 ]; then
    quit_asked=yes
    log "bob quits from the File menu"
    click bob "$(main_window bob)" "$MENU_FILE_X" "$MENU_BAR_Y"
    sleep 1
    on bob xdotool key q
  fi
  sleep 0.2
done
log "bob is back at the start menu"
expect_none bob '^Please Wait\.\.\.$' "\"Please Wait...\" box over bob's start menu"
expect_none alice '^Please Wait\.\.\.$' "\"Please Wait...\" box over alice's start menu"

log "bob goes on into a single game through Multiplayer... and Scenario Setup..."
multiplayer_menu bob "${MP_SCENARIO_SETUP[@]}"
foe=$(need_window bob '^Friend or Foe\?$' "the Friend or Foe? question")
press bob "$foe" "${FOE_FRIENDLY[@]}"
select=$(need_window bob '^Select a Mission$' "the mission list")
press bob "$select" "${MISSION_FIRST[@]}"
press bob "$select" "${MISSION_OK[@]}"
wait_gone bob '^Select a Mission$' "$select" || abort "bob's mission list never closed"
need_window bob '^Crossing at Kedravin - Kedravin$' "bob's single game" >/dev/null
sleep 2
alive bob || abort "bob's program ended in his single game"
log "bob plays a single game"

# ---- The records
record_lines() {
  grep -a -o -E "(Win|Loss) in mission '[^']*' playing as (friendly|enemy)\." "$work/$1/Savegame/$1.rec" 2>/dev/null
}
check_record() {
  local name=$1 expected=$2 lines
  lines=$(record_lines "$name" | cut -d' ' -f1 | tr '\n' ' ')
  if [ "$lines" = "$expected" ]; then
    log "$name's record: $lines"
  else
    fail "$name's record reads '$lines', not '$expected'"
  fi
}
check_record alice "Win Loss "
check_record bob "Loss Win "

# ---- Both leave through their own Exit
clear_peer_gone alice
menu=$(start_menu alice)
press alice "$menu" "${MENU_EXIT[@]}"
menu_command bob "$MENU_FILE_X" q
for _ in 1 2 3; do
  id=$(wait_window bob '^(Question|Warning!|Kedravin)$' 3000) || break
  keys bob "$id" Return
done
menu=$(start_menu bob)
press bob "$menu" "${MENU_EXIT[@]}"
for name in alice bob; do
  deadline=$(($(now_ms) + WAIT_MS))
  while alive "$name" && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.1; done
  if alive "$name"; then
    fail "$name's program did not end through Exit"
  else
    wait "${pid_of[$name]}"
    code=$?
    [ "$code" = 0 ] || fail "$name's program ended with exit code $code"
  fi
done

for name in alice bob; do
  if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Leak|Undefined)' "$work/$name.err"; then
    fail "$name's program reported a fault to the sanitizers"
  fi
done

report
exit $status
