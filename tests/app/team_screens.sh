#!/usr/bin/env bash
# A team of two plays a whole network game against one player, three copies
# of the built program each on a screen of its own, driven only through the
# window system as the players drive it. Nothing of this test runs inside
# the game: what a copy shows is read from the windows it puts on its
# screen, and from the files it keeps (its results page while it is shown,
# its player record).
#
# alice hosts through Network... (her copy serves the session), bob joins
# her through Network... and plays the enemy; both meet in Multiplayer Setup
# and open the mission. In deployment dave joins through Network... on the
# friendly side: alice is asked ("Request") and takes him in, dave is told
# ("Joined!") and his mission opens. alice selects A Company in her unit
# hierarchy and passes it to dave (Multiplayer/Pass Units); dave is told
# ("Units Received"), and closes his program by his main window's close
# button while alice's warning of Time/Start is up. bob is told that he
# left ("Player Left"); alice answers No to her warning and is told too,
# and his company goes back to her ("Units Received"); neither reads that
# all opponents left.
# Then carol joins alice's side the same way, and alice passes her the
# company she took back, which dave's copy no longer holds; carol is told
# ("Units Received"), opens her own hierarchy and orders the company to
# sprint from its menu there. alice starts the clock, bob and carol concur
# (nobody waits for dave), and the game runs on past its first end tests
# with no copy ending it: the side alice and carol share is judged whole on
# every copy. Then, the clock still running, dave starts his program again
# and asks to join alice's side: Pass Units could give him nothing, so he
# is refused and told ("Request Denied!") without alice being asked. The
# clock runs on until carol's company meets the enemy and her Spot Report
# Log holds a report; then carol stops the clock: neither team copy's log,
# read line by line as a player copies its lines, holds a report of the
# team's own vehicles as enemy. carol quits her mission: her company goes
# back to alice ("Units Received"), alice and bob are each told that carol
# left ("Player Left"), not that all opponents did, and the two play on:
# alice's Time/Start asks bob alone. Then bob surrenders: both copies end
# the mission, and the records agree (alice won, bob lost, carol and dave,
# gone before the end, have no game recorded).
# A second game, whose start is asked by a player who then goes: bob leaves
# through his start menu's Exit and starts his program again, alice serves
# a new session, bob joins it and carol joins alice's side. bob asks to
# start and alice concurs; bob's program is killed while carol still has
# his question up ("KDR Start"), and she concurs too. Both are told that
# all opponents have gone, and nobody waits for bob's word any more:
# alice's Time/Start asks carol, and both their clocks run.
#
# Usage: team_screens.sh BUILD_DIR
# Exit 77 (skipped) when Xvfb, xdotool or xclip is missing ("make deps"
# installs them).
set -uo pipefail

players=(alice bob carol dave)
# The spot report logs are read as a player copies their lines.
if ! command -v xclip >/dev/null 2>&1; then
  echo "skipped: xclip is not installed (make deps installs it)"
  exit 77
fi
# shellcheck source=screens_lib.sh
source "$(dirname "$0")/screens_lib.sh" "$@"

# How long the clock runs before the surrender: well past the first end
# tests, at which a side judged by one copy's units alone lost at once.
readonly PLAY_S=20
# How long alice and bob play on after carol has left.
readonly PLAY_ON_S=10
# How long the clock may run before carol's company meets the enemy: about
# a minute and a half of the mission's time on an idle machine.
readonly CONTACT_MS=300000
readonly MISSION="Crossing at Kedravin"

# What the windows hold, as the other windows of screens_lib.sh.
# The multiplayer menu's Network...
readonly MP_NETWORK=(110 105)
# Host Session: OK. Join Session: the host's address and Join.
readonly HOST_OK=(100 123) JOIN_ADDRESS=(160 22) JOIN_OK=(110 203)
# The unit hierarchy window: the row of "A Company", the first item of the
# friendly tree, and the height of a row.
readonly TREE_COMPANY=(60 12) TREE_ROW_H=34
# The row of A Company in alice's tree once she has taken it back: units a
# copy receives are added at the end of its tree, below her eight vehicles.
readonly TREE_TAKEN_BACK=9

# A port for alice's session that nothing else on the machine listens on.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# From the start menu through Multiplayer.../Network... with a screen name
# of the player's own, asked for the first time only ("named" when his
# program has been told it before); the copy then asks whether it serves the
# session.
network_road() {
  local name=$1 named=${2:-}
  multiplayer_menu "$name" "${MP_NETWORK[@]}"
  [ "$named" = named ] || name_player "$name"
}

# alice serves a session: her copy asks whether it serves it, she creates
# the game and hosts it.
host_session() {
  local named=${1:-} id
  network_road alice "$named"
  answer_box alice '^Kedravin$' "alice's question whether she serves the session"
  id=$(need_window alice '^Create Multiplayer Game$' "alice's Create Multiplayer Game dialog")
  press alice "$id" "${CREATE_OK[@]}"
  id=$(need_window alice '^Host Session$' "alice's Host Session dialog")
  press alice "$id" "${HOST_OK[@]}"
}

# A player who joins alice's session: not the server, her address typed.
join_session() {
  local name=$1 named=${2:-} id
  network_road "$name" "$named"
  id=$(need_window "$name" '^Kedravin$' "$name's question whether he serves the session")
  # Escape answers No.
  keys "$name" "$id" Escape
  id=$(need_window "$name" '^Join Session$' "$name's Join Session dialog")
  press "$name" "$id" "${JOIN_ADDRESS[@]}"
  keys "$name" "$id" ctrl+a BackSpace
  type_text "$name" "$id" "127.0.0.1:$port"
  press "$name" "$id" "${JOIN_OK[@]}"
}

# The mission's window, once the mission has opened in it; its briefing,
# which opens with it, is read and closed. A box that tells what the copy
# could not set up (a screen with no sound server) comes before the mission
# shows; it is answered.
mission_window() {
  local name=$1 id deadline=$(($(now_ms) + WAIT_MS))
  until wait_window "$name" "^$MISSION - Kedravin\$" 100 >/dev/null; do
    for id in $(windows_named "$name" '^Kedravin$'); do
      keys "$name" "$id" Return
    done
    alive "$name" || abort "$name's program ended while the mission opened"
    [ "$(now_ms)" -ge "$deadline" ] && abort "$name's mission never showed on $name's screen"
  done
  id=$(wait_window "$name" '^Operations Order$' 10000) && keys "$name" "$id" Escape
}

# The unit hierarchy window opens with the mission of a player who commands
# units; a team-mate given his first opens it with H. A double click on the
# company's row (the first unless given) makes its units the map's
# selection and centres the map on it.
select_company() {
  local name=$1 row=${2:-1} tree
  if ! tree=$(wait_window "$name" '^Unit Hierarchy$' 3000); then
    keys "$name" "$(main_window "$name")" h
    tree=$(need_window "$name" '^Unit Hierarchy$' "$name's unit hierarchy")
  fi
  on "$name" xdotool mousemove --window "$tree" "${TREE_COMPANY[0]}" $((TREE_COMPANY[1] + (row - 1) * TREE_ROW_H)) \
    click --repeat 2 --delay 120 1
}

# The player's program, which he has told to end, ends by itself and well.
program_ends() {
  local name=$1 road=$2 deadline=$(($(now_ms) + WAIT_MS))
  while alive "$name" && [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.1
  done
  if alive "$name"; then
    fail "$name's program did not end through $road"
    return
  fi
  wait "${pid_of[$name]}"
  local code=$?
  [ "$code" = 0 ] || fail "$name's program ended through $road with exit code $code"
}

# alice's request to start waits for no one once those asked have answered.
start_answered() {
  local deadline=$(($(now_ms) + WAIT_MS))
  while [ -n "$(windows_named alice '^Please Wait\.\.\.$')" ]; do
    [ "$(now_ms)" -ge "$deadline" ] && abort "alice's request to start still waits after $* answered"
    sleep 0.1
  done
}

# The player leaves from his start menu through its Exit; a box telling
# that another copy has gone, which may come up meanwhile, is answered
# first. Fails when the program does not end.
leave_game() {
  local name=$1 menu deadline=$(($(now_ms) + WAIT_MS))
  while alive "$name" && [ "$(now_ms)" -lt "$deadline" ]; do
    clear_peer_gone "$name"
    # The start menu, named as start_menu finds it.
    for menu in $(windows_named "$name" '.*'); do
      [ "$(on "$name" xdotool getwindowname "$menu" 2>/dev/null)" = kedravin ] &&
        press "$name" "$menu" "${MENU_EXIT[@]}"
    done
    sleep 0.5
  done
  program_ends "$name" Exit
}

# A team-mate joins alice's side in deployment: alice is asked and takes
# him in, he is told, and his mission opens.
team_mate_joins() {
  local name=$1 named=${2:-} foe
  log "$name joins alice's side in deployment"
  join_session "$name" "$named"
  foe=$(need_window "$name" '^Friend or Foe\?$' "$name's Friend or Foe? question")
  press "$name" "$foe" "${FOE_FRIENDLY[@]}"
  answer_box alice '^Request$' "alice's question whether $name joins her team"
  answer_box "$name" '^Joined!$' "$name's box saying he joined alice's team"
  mission_window "$name"
}

# alice passes A Company, on the row of her tree given, to her one
# team-mate, who is told.
pass_company() {
  local name=$1 row=$2 sent
  log "alice passes A Company to $name"
  select_company alice "$row"
  menu_command alice "$MENU_MULTIPLAYER_X" p
  on alice xdotool key Return
  sent=$(now_ms)
  expect_shown "$name" '^Units Received$' "the units alice passed" "$sent"
  keys "$name" "$(cat "$work/shown")" Return
}

# The company's team-mate closes his program in deployment by his main
# window's close button while alice, about to start the clock, has its
# warning up: his program ends with nothing asked (there are no results to
# view before the clock has run), and bob is told that he left. alice
# answers No to the warning (she waits for another team-mate); then she is
# told too, and takes the company back. Neither reads that all opponents
# have gone.
team_mate_closes() {
  local name=$1 sent other warning
  keys alice "$(main_window alice)" g
  warning=$(need_window alice '^Warning!$' "alice's warning that the deployment phase ends")
  log "$name closes his program while alice's warning is up"
  close_window "$name" "$(main_window "$name")"
  sent=$(now_ms)
  expect_shown bob '^Player Left$' "$name's leaving" "$sent"
  keys bob "$(cat "$work/shown")" Return
  program_ends "$name" "his main window's close button"
  keys alice "$warning" Escape
  wait_gone alice '^Warning!$' "$warning" || abort "alice's warning never closed"
  answer_box alice '^Player Left$' "$name's leaving, on alice's screen"
  answer_box alice '^Units Received$' "the units $name gave back, on alice's screen"
  for other in alice bob; do
    expect_none "$other" '^Connection Ended\.$' "a box saying all opponents left"
  done
}

# The results page while it is shown: the copy's "results.htm", its run
# folder (where its pictures lie) named alike for every copy.
keep_page() {
  local name=$1
  sed "s|$work/$name|RUN|g" "$work/$name/Savegame/results.htm" >"$work/$name.results.htm" 2>/dev/null ||
    fail "$name's results page was not in his Savegame folder while it showed"
}

# ---------------------------------------------------------------------------
# The play

start_lobby
port=$(free_port)
for name in alice bob carol dave; do
  write_run_folder "$name"
done
# alice's copy serves the session on that port.
mkdir -p "$work/alice/config/Kedravin"
printf '[Multiplayer]\nPort=%s\n' "$port" >"$work/alice/config/Kedravin/Kedravin.ini"
for name in alice bob carol dave; do
  start_screen "$name"
done
log "alice on ${display[alice]}, bob on ${display[bob]}, carol on ${display[carol]}, dave on ${display[dave]}"
log "alice serves the session on port $port"
for name in alice bob carol dave; do
  start_player "$name"
done
for name in alice bob carol dave; do
  answer_box "$name" '^About Kedravin$' "$name's About box" 'Kedravin'
  start_menu "$name" >/dev/null
done

log "alice serves a session, bob joins it, and both open the mission"
host_session
join_session bob
set_up_and_open "the team game"
mission_window alice
mission_window bob

team_mate_joins dave
pass_company dave 1
team_mate_closes dave
team_mate_joins carol
pass_company carol "$TREE_TAKEN_BACK"

log "carol orders her company to sprint"
select_company carol
tree=$(need_window carol '^Unit Hierarchy$' "carol's unit hierarchy")
before=$(windows_named carol '.*' | wc -l)
on carol xdotool mousemove --window "$tree" "${TREE_COMPANY[@]}" click 3
deadline=$(($(now_ms) + WAIT_MS))
while [ "$(windows_named carol '.*' | wc -l)" -le "$before" ]; do
  [ "$(now_ms)" -ge "$deadline" ] && abort "the company's menu never opened on carol's screen"
  sleep 0.05
done
# Orders, then Sprint: the menu closes as the order is given.
on carol xdotool key o p
deadline=$(($(now_ms) + WAIT_MS))
while [ "$(windows_named carol '.*' | wc -l)" -gt "$before" ]; do
  if [ "$(now_ms)" -ge "$deadline" ]; then
    fail "the company's menu on carol's screen gave no Sprint"
    on carol xdotool key Escape Escape
    break
  fi
  sleep 0.05
done

log "alice starts the clock; bob and carol concur"
keys alice "$(main_window alice)" g
answer_box alice '^Warning!$' "alice's warning that the deployment phase ends"
for name in bob carol; do
  answer_box "$name" '^KDR Start$' "alice's request to start on $name's screen"
done
start_answered bob and carol

started=$(now_ms)
# No copy ends the game while the clock runs: a box saying the mission is
# over would be up on its screen.
no_end_yet() {
  local name
  for name in alice bob carol; do
    alive "$name" || abort "$name's program ended while the clock ran"
    if [ -n "$(windows_named "$name" '^Attention$')" ]; then
      abort "$name's copy ended the game $((($(now_ms) - started) / 1000)) s into play"
    fi
  done
}

log "the clock runs for $PLAY_S s: no copy ends the game"
while [ "$(now_ms)" -lt $((started + PLAY_S * 1000)) ]; do
  no_end_yet
  sleep 0.2
done

log "dave starts his program again and asks to join alice's side with the clock running"
start_player dave
answer_box dave '^About Kedravin$' "dave's About box" 'Kedravin'
start_menu dave >/dev/null
join_session dave named
foe=$(need_window dave '^Friend or Foe\?$' "dave's Friend or Foe? question")
press dave "$foe" "${FOE_FRIENDLY[@]}"
answer_box dave '^Request Denied!$' "dave's box saying he was refused"
[ -z "$(windows_named alice '^Request$')" ] || fail "alice was asked whether dave joins a game under way"
start_menu dave >/dev/null
leave_game dave
no_end_yet

# ---------------------------------------------------------------------------
# The team sees none of its own vehicles as enemy, and a team-mate leaves
# mid-game: steps of their own.

# The friendly side's vehicles of the demo, as a detection report names a
# target: the team's own, never "an enemy" on a team copy.
readonly TEAM_VEHICLES='has detected an enemy (Tarn main battle tank|Kell infantry carrier)'

# The line of the log's list the player has chosen, as he copies it
# (Ctrl+C); empty when nothing was copied.
copy_line() {
  local name=$1 log=$2 text='' deadline
  # xclip keeps the clipboard from the background until another program
  # takes it: not on the output this step gives.
  printf '' | on "$name" xclip -selection clipboard -i >/dev/null 2>&1
  keys "$name" "$log" ctrl+c
  deadline=$(($(now_ms) + SHOW_MS))
  until text=$(on "$name" xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ]; do
    [ "$(now_ms)" -ge "$deadline" ] && break
    sleep 0.05
  done
  printf '%s' "$text"
}

# The lines of the player's Spot Report Log (R), read as he copies each one,
# from the first down to the last. The last line, copied first (End), tells
# where the log ends: two reports alike in the same second make two lines
# alike, so a line copied again does not by itself mean Down went no
# further. The test ends when the log shows lines but none can be copied.
spot_report_lines() {
  local name=$1 log text next end count=0
  keys "$name" "$(main_window "$name")" r
  log=$(need_window "$name" '^Spot Report Log$' "$name's spot report log")
  click "$name" "$log" 40 8
  keys "$name" "$log" End
  end=$(copy_line "$name" "$log")
  keys "$name" "$log" Home
  text=$(copy_line "$name" "$log")
  if [ -z "$end" ] || [ -z "$text" ]; then
    keys "$name" "$(main_window "$name")" r
    echo 0 >"$work/$name.spot.count"
    return
  fi
  while :; do
    echo "$text"
    count=$((count + 1))
    [ "$count" -ge 5000 ] && abort "$name's spot report log never reached its last line, $end"
    keys "$name" "$log" Down
    next=$(copy_line "$name" "$log")
    [ -n "$next" ] || abort "line $((count + 1)) of $name's spot report log could not be copied"
    # Down went no further.
    [ "$text" = "$end" ] && [ "$next" = "$end" ] && break
    text=$next
  done
  echo "$count" >"$work/$name.spot.count"
  keys "$name" "$(main_window "$name")" r
}

# The team's own vehicles are never reported as enemy on the player's copy;
# the log is read whole, and it holds reports: the team's vehicles stood in
# sight of the enemy's while the clock ran.
no_team_vehicle_reported() {
  local name=$1 lines count
  lines=$(spot_report_lines "$name")
  count=$(cat "$work/$name.spot.count")
  log "$name's spot report log: $count lines read"
  [ -z "$lines" ] || sed 's/^/    /' <<<"$lines" >&3
  [ "$count" -ge 1 ] || fail "no line of $name's spot report log could be read"
  if grep -q -E "$TEAM_VEHICLES" <<<"$lines"; then
    fail "$name's copy reported the team's own vehicles as enemy: $(grep -E "$TEAM_VEHICLES" <<<"$lines" | head -3 | paste -sd'|')"
  fi
}

# The player quits the mission, its clock stopped after it ran, from the
# File menu (the time of the command kept in quit_sent); the results of a
# mission not complete are not viewed, and the start menu shows again.
quit_mission() {
  local name=$1 id
  log "$name quits the mission"
  menu_command "$name" "$MENU_FILE_X" q
  quit_sent=$(now_ms)
  # Whether to view the results: No.
  id=$(need_window "$name" '^Question$' "$name's question whether to view the results")
  keys "$name" "$id" Escape
  start_menu "$name" >/dev/null
}

# carol quits her mission with the clock stopped: alice takes her company
# back and both alice and bob are told that she left; neither reads that
# all opponents have gone.
team_mate_leaves() {
  quit_mission carol
  for name in alice bob; do
    expect_shown "$name" '^Player Left$' "carol's leaving" "$quit_sent"
    keys "$name" "$(cat "$work/shown")" Return
  done
  answer_box alice '^Units Received$' "the units carol gave back, on alice's screen"
  for name in alice bob; do
    expect_none "$name" '^Connection Ended\.$' "a box saying all opponents left"
  done
}

# alice starts the clock again: bob alone is asked, and alice's wait ends
# with his answer; the clock runs with no copy ending the game.
play_on() {
  log "alice starts the clock again; bob concurs"
  keys alice "$(main_window alice)" g
  answer_box bob '^KDR Start$' "alice's request to start on bob's screen"
  start_answered bob
  started=$(now_ms)
  while [ "$(now_ms)" -lt $((started + PLAY_ON_S * 1000)) ]; do
    for name in alice bob; do
      alive "$name" || abort "$name's program ended while the clock ran"
      [ -z "$(windows_named "$name" '^Attention$')" ] ||
        abort "$name's copy ended the game $((($(now_ms) - started) / 1000)) s after carol left"
    done
    sleep 0.2
  done
}

# carol's company drives on to the enemy with the clock running until her
# log holds a report: from then on her log holds lines to read.
first_report() {
  local name=$1 log deadline=$(($(now_ms) + CONTACT_MS)) line
  keys "$name" "$(main_window "$name")" r
  log=$(need_window "$name" '^Spot Report Log$' "$name's spot report log")
  click "$name" "$log" 40 8
  while :; do
    no_end_yet
    keys "$name" "$log" End
    line=$(copy_line "$name" "$log")
    [ -n "$line" ] && break
    [ "$(now_ms)" -ge "$deadline" ] && abort "no spot report came on $name's screen in $((CONTACT_MS / 1000)) s of play"
    sleep 1
  done
  log "the first spot report on $name's screen, $((($(now_ms) - started) / 1000)) s into play: $line"
  keys "$name" "$(main_window "$name")" r
}
first_report carol

log "carol stops the clock"
keys carol "$(main_window carol)" s
for name in alice bob; do
  answer_box "$name" '^Clock Stopped$' "carol's stop on $name's screen"
done
for name in alice carol; do
  no_team_vehicle_reported "$name"
done
team_mate_leaves
play_on

log "bob surrenders"
menu_command bob "$MENU_MULTIPLAYER_X" s
answer_box bob '^Warning!$' "bob's question whether he surrenders"
answer_box alice '^Attention$' "bob's surrender on alice's screen"
answer_box bob '^Attention$' "bob's box saying his team surrendered"
for name in alice bob; do
  results=$(need_window "$name" '^(Mission Results|results)$' "$name's results page")
  keep_page "$name"
  leave_results "$name" "$results"
done

grep -q 'Opponent Surrendered!' "$work/alice.results.htm" || fail "alice's results page does not say bob surrendered"
grep -q 'You Surrendered!' "$work/bob.results.htm" || fail "bob's results page does not say he surrendered"

# ---- The records
record_lines() {
  grep -a -o -E "(Win|Loss) in mission '[^']*' playing as (friendly|enemy)\." "$work/$1/Savegame/$1.rec" 2>/dev/null
}
check_record() {
  local name=$1 expected=$2 lines
  lines=$(record_lines "$name" | sed -E 's/^(Win|Loss) .* playing as (friendly|enemy)\.$/\1 \2/' | tr '\n' ' ')
  if [ "$lines" = "$expected" ]; then
    log "$name's record: $lines"
  else
    fail "$name's record reads '$lines', not '$expected'"
  fi
}
check_record alice "Win friendly "
check_record carol ""
check_record dave ""
check_record bob "Loss enemy "

# ---- bob leaves through his own Exit; the team stays for a second game
leave_game bob

# ---------------------------------------------------------------------------
# A start whose asker goes after a Yes: a step of its own.

# The player's clock runs: his Clock window, which shows the elapsed time
# to the second, changes its picture three times. The main window may lie
# over it (the screens have no window manager to keep it on top): it is
# raised before each look, as the player brings it to the front.
clock_runs() {
  local name=$1 what=$2 clock last picture changes=0 deadline=$(($(now_ms) + WAIT_MS))
  clock=$(need_window "$name" '^Clock$' "$name's Clock window")
  on "$name" xdotool windowraise "$clock"
  last=$(window_picture "$name" "$clock")
  [ -n "$last" ] || abort "$name's Clock window could not be read"
  while [ "$changes" -lt 3 ]; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      fail "$name's clock did not run after $what (its window changed $changes times in $((WAIT_MS / 1000)) s)"
      return
    fi
    sleep 0.2
    on "$name" xdotool windowraise "$clock"
    picture=$(window_picture "$name" "$clock")
    if [ -n "$picture" ] && [ "$picture" != "$last" ]; then
      changes=$((changes + 1))
      last=$picture
    fi
  done
  log "$name's clock runs"
}

log "bob starts his program again; alice serves a second game and bob joins it"
start_player bob
answer_box bob '^About Kedravin$' "bob's About box" 'Kedravin'
start_menu bob >/dev/null
host_session named
join_session bob named
set_up_and_open "the second game"
mission_window alice
mission_window bob
team_mate_joins carol named

log "bob asks to start; alice concurs"
keys bob "$(main_window bob)" g
answer_box bob '^Warning!$' "bob's warning that the deployment phase ends"
answer_box alice '^KDR Start$' "bob's request to start on alice's screen"
need_window carol '^KDR Start$' "bob's request to start on carol's screen" >/dev/null
log "bob's program is killed while carol has his request up; she concurs"
kill -KILL "${pid_of[bob]}"
wait "${pid_of[bob]}" 2>/dev/null
answer_box carol '^KDR Start$' "bob's request to start on carol's screen"
for name in alice carol; do
  answer_box "$name" '^Connection Ended\.$' "the box saying all opponents left, on $name's screen"
done

log "alice starts the clock; carol concurs"
keys alice "$(main_window alice)" g
id=$(wait_window alice '^Warning!$') ||
  abort "alice's Time/Start after bob's program was killed did nothing: no warning that the deployment phase ends"
keys alice "$id" Return
wait_gone alice '^Warning!$' "$id" || abort "alice's warning that the deployment phase ends never closed"
answer_box carol '^KDR Start$' "alice's request to start on carol's screen"
start_answered carol
for name in alice carol; do
  clock_runs "$name" "alice's Time/Start"
done

log "alice stops the clock; carol and alice quit the mission"
keys alice "$(main_window alice)" s
answer_box carol '^Clock Stopped$' "alice's stop on carol's screen"
quit_mission carol
answer_box alice '^Player Left$' "carol's leaving, on alice's screen"
quit_mission alice

# ---- Everyone still here leaves through his own Exit, the host last
for name in carol alice; do
  leave_game "$name"
done

for name in alice bob carol dave; do
  if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Leak|Undefined)' "$work/$name.err"; then
    fail "$name's program reported a fault to the sanitizers"
  fi
done

report
exit $status
