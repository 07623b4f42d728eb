# What the window-system tests of the built program share: the virtual
# screens, the lobby's run folders, the copies started as "make run" starts
# them, and the keys, clicks and waits a player makes, read only from the
# windows each copy puts on its own screen. Sourced by each test script with
# the build directory as its argument; the script sets "players" (the names
# whose screens the report shows) before a failure can be reported.
#
# Exit 77 (skipped) when Xvfb or xdotool is missing ("make deps" installs them).

build=$(cd "${1:?build directory}" && pwd)
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (make deps installs it)"
    exit 77
  fi
done
for program in kedravin kdrdemo kdrlobby; do
  if [ ! -x "$build/$program" ]; then
    echo "skipped: $build/$program is not built"
    exit 77
  fi
done

# How long a message may take to show on the other screen.
readonly SHOW_MS=2000
# How long anything else may take on a machine held busy by other work: a
# copy opening a mission, the lobby listing a game, a results page.
readonly WAIT_MS=90000
# How long the receiving cursor rests before the sender acts, so that the
# wake of its own last move is spent.
readonly REST_S=1
readonly SCREEN=1280x1024x24

work=$(mktemp -d "${TMPDIR:-/tmp}/kdr-screens.XXXXXX")
pids=()
status=0
# The failed steps, one a line: a file, so that a step run in a command
# substitution can add its own.
failures="$work/failures"
: >"$failures"
# What the test says goes to the first standard output even from a command
# substitution, whose own output is the value it gives.
exec 3>&1

log() { printf '%s %s\n' "$(date +%H:%M:%S.%3N)" "$*" >&3; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null
  done
  if [ "$status" = 0 ]; then rm -rf "$work"; else echo "kept for reading: $work" >&3; fi
}
trap cleanup EXIT

fail() {
  echo "$*" >>"$failures"
  status=1
  log "FAILED: $*"
}

report() {
  local name id
  for name in "${players[@]}"; do
    [ -n "${display[$name]:-}" ] || continue
    # A picture of the screen for whoever reads the kept folder, where the
    # window system's own dump tool is installed.
    command -v xwd >/dev/null 2>&1 && on "$name" xwd -root -silent >"$work/$name.xwd" 2>/dev/null
    echo "---- the windows on $name's screen"
    for id in $(on "$name" xdotool search --onlyvisible --name '.*' 2>/dev/null); do
      echo "  $(on "$name" xdotool getwindowname "$id") ($(on "$name" xdotool getwindowgeometry "$id" |
        sed -n 's/.*Geometry: //p'))"
    done
  done >&3
  for name in "${players[@]}"; do
    if [ -s "$work/$name.err" ]; then
      echo "---- $name's standard error (last 60 lines)"
      tail -n 60 "$work/$name.err"
    fi
  done >&3
  if [ -s "$failures" ]; then
    status=1
    echo "---- $(wc -l <"$failures") step(s) failed:" >&3
    sed 's/^/  /' "$failures" >&3
  fi
}

# Ends the test at once: nothing after this step can be reached. From a
# command substitution the test itself is told to end.
main_shell=$$
declare -A display pid_of
abort() {
  fail "$*"
  if [ "$BASH_SUBSHELL" -gt 0 ]; then
    kill -USR1 "$main_shell"
    exit 1
  fi
  report
  exit 1
}
trap 'status=1; report; exit 1' USR1

# ---------------------------------------------------------------------------
# The players' screens and programs


# The screen stays as it is when its last program ends (-noreset): a
# program started again at once meets that screen, not one being reset.
start_screen() {
  local name=$1 fifo="$work/$1.displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp -noreset 3>"$fifo" >"$work/$name.xvfb.log" 2>&1 &
  pids+=($!)
  local number
  if ! read -r -t $((WAIT_MS / 1000)) number <"$fifo"; then
    abort "$name's virtual screen never started: $(cat "$work/$name.xvfb.log")"
  fi
  display[$name]=":$number"
}

# A run folder as "make run" writes it, its link file naming our lobby.
write_run_folder() {
  local name=$1 folder="$work/$1"
  mkdir -p "$folder/config"
  "$build/kdrdemo" "$folder" >"$work/$name.demo.log" 2>&1 || abort "the demo writer failed for $name"
  sed -i "s|http://127.0.0.1:28780|$lobby|g" "$folder/link.txt"
  grep -q "$lobby" "$folder/link.txt" || abort "$name's link file names no lobby"
}

# A player's program started again writes after what the earlier one wrote:
# every run of it is read for sanitizer reports at the end.
start_player() {
  local name=$1
  (
    cd "$work/$name" || exit 1
    exec env DISPLAY="${display[$name]}" QT_QPA_PLATFORM=xcb KDR_SETTINGS_DIR="$work/$name/config" \
      "$build/kedravin"
  ) >>"$work/$name.out" 2>>"$work/$name.err" &
  pid_of[$name]=$!
  pids+=($!)
}

alive() { kill -0 "${pid_of[$1]}" 2>/dev/null; }

# What the window system does on a player's screen.
on() {
  local name=$1
  shift
  DISPLAY="${display[$name]}" "$@"
}

# The visible windows of the player's screen whose name matches.
windows_named() { on "$1" xdotool search --onlyvisible --name "$2" 2>/dev/null; }

# Waits until a window of the name shows on the player's screen; prints its
# id. Fails at the limit, or at once when the player's program has ended.
wait_window() {
  local name=$1 pattern=$2 limit_ms=${3:-$WAIT_MS}
  local deadline=$(($(now_ms) + limit_ms)) id
  while :; do
    id=$(windows_named "$name" "$pattern" | tail -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    alive "$name" || return 2
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.02
  done
}

wait_gone() {
  local name=$1 pattern=$2 id=$3 deadline=$(($(now_ms) + WAIT_MS))
  while windows_named "$name" "$pattern" | grep -q -x "$id"; do
    alive "$name" || return 2
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
  return 0
}

# The step fails when a window of the name is on the player's screen.
expect_none() {
  local name=$1 pattern=$2 what=$3
  if [ -n "$(windows_named "$name" "$pattern")" ]; then
    fail "$what is left on $name's screen"
  else
    log "no $what on $name's screen"
  fi
}

# The window of the name on the player's screen, waited for; the test ends
# when it never comes.
need_window() {
  local name=$1 pattern=$2 what=$3 id rc
  id=$(wait_window "$name" "$pattern")
  rc=$?
  if [ $rc = 2 ]; then
    abort "$name's program ended while waiting for $what"
  elif [ $rc != 0 ]; then
    abort "$what never showed on $name's screen"
  fi
  echo "$id"
}

# The start menu has no caption: the window system names it after the
# program, as it does no other window of the game; its size tells it too.
start_menu() {
  local name=$1 deadline=$(($(now_ms) + WAIT_MS)) id
  while :; do
    for id in $(windows_named "$name" '.*'); do
      if [ "$(on "$name" xdotool getwindowname "$id" 2>/dev/null)" = kedravin ] &&
        on "$name" xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 240x236'; then
        echo "$id"
        return 0
      fi
    done
    alive "$name" || abort "$name's program ended while waiting for the start menu"
    [ "$(now_ms)" -ge "$deadline" ] && abort "the start menu never showed on $name's screen"
    sleep 0.05
  done
}

click() {
  local name=$1 id=$2 x=$3 y=$4
  on "$name" xdotool mousemove --window "$id" "$x" "$y" click 1
}

# Keys to the window, which is given the keyboard first.
keys() {
  local name=$1 id=$2
  shift 2
  on "$name" xdotool windowfocus --sync "$id" key --clearmodifiers "$@"
}

# The close button of a window's title bar: the screens have no window
# manager to draw it, so the message a window manager sends the program
# when it is clicked (WM_DELETE_WINDOW) is sent here. xdotool's windowclose
# would destroy the window under the program instead.
close_window() {
  local name=$1 id=$2
  on "$name" python3 - "$id" <<'EOF' || abort "the close message could not be sent to $name's window"
import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.send_event = 1
event.xclient.display = display
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("the event was not sent")
x11.XFlush(display)
x11.XCloseDisplay(display)
EOF
}

# A digest of the window's pixels as its screen shows them: two digests
# alike, two pictures alike. Empty when the window could not be read.
window_picture() {
  local name=$1 id=$2
  on "$name" python3 - "$id" <<'EOF' 2>/dev/null
import ctypes
import hashlib
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class Image(ctypes.Structure):
    # The leading members of XImage, as far as the length of a row.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
window = int(sys.argv[1])
root = ctypes.c_ulong()
x, y = ctypes.c_int(), ctypes.c_int()
width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
if not x11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y), ctypes.byref(width),
                        ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth)):
    sys.exit("the window has no geometry")
ZPIXMAP = 2
image = x11.XGetImage(display, window, 0, 0, width.value, height.value, 0xFFFFFFFF, ZPIXMAP)
if not image:
    sys.exit("the window could not be read")
picture = ctypes.cast(image, ctypes.POINTER(Image)).contents
print(hashlib.sha1(ctypes.string_at(picture.data, picture.bytes_per_line * picture.height)).hexdigest())
x11.XCloseDisplay(display)
EOF
}

type_text() {
  local name=$1 id=$2 text=$3
  on "$name" xdotool windowfocus --sync "$id" type --delay 20 "$text"
}

# A message box answered with its default button (OK, Yes). Boxes named by
# the optional last pattern that come first are answered the same way.
answer_box() {
  local name=$1 pattern=$2 what=$3 before=${4:-} id
  if [ -n "$before" ]; then
    while id=$(need_window "$name" "^($before|${pattern#^})" "$what"); do
      on "$name" xdotool getwindowname "$id" | grep -q -E "$pattern" && break
      keys "$name" "$id" Return
      wait_gone "$name" "^$before$" "$id" || abort "a box before $what on $name's screen never closed"
    done
  else
    id=$(need_window "$name" "$pattern" "$what")
  fi
  keys "$name" "$id" Return
  wait_gone "$name" "$pattern" "$id" || abort "$what on $name's screen never closed"
}

main_window() { need_window "$1" ' - Kedravin$' "$1's main window"; }

# The receiving player's cursor goes to rest on an empty stretch of his
# toolbar, right of its buttons; from then on nothing touches his copy.
rest_on_toolbar() {
  local name=$1 id
  id=$(main_window "$name")
  on "$name" xdotool mousemove --window "$id" "$toolbar_rest_x" "$toolbar_rest_y"
  sleep "$REST_S"
}

# The time the message took from the sending action (its time given) to the
# window that shows it on the other screen. Past the limit the step fails;
# the receiving player then moves his mouse, as the players who waited did,
# and the window is waited for again so that the later steps still run.
expect_shown() {
  local name=$1 pattern=$2 what=$3 sent=$4 id rc
  id=$(wait_window "$name" "$pattern" $((SHOW_MS - ($(now_ms) - sent))))
  rc=$?
  local took=$(($(now_ms) - sent))
  if [ $rc = 0 ]; then
    log "$what showed on $name's screen after $took ms"
    echo "$id" >"$work/shown"
    return 0
  fi
  [ $rc = 2 ] && abort "$name's program ended while waiting for $what"
  fail "$what did not show on $name's screen within $SHOW_MS ms of the sending action"
  local main
  main=$(main_window "$name")
  on "$name" xdotool mousemove --window "$main" $((toolbar_rest_x - 40)) "$toolbar_rest_y" \
    mousemove --window "$main" "$toolbar_rest_x" "$toolbar_rest_y"
  id=$(need_window "$name" "$pattern" "$what")
  log "$what showed on $name's screen once he moved his mouse, $(($(now_ms) - sent)) ms after it was sent"
  echo "$id" >"$work/shown"
}

# ---------------------------------------------------------------------------
# What the windows hold: each dialog lays its controls out in pixels from its
# top left corner (the screens have no window manager, so no frame).

# The start menu.
readonly MENU_NEW_MISSION=(120 32) MENU_MULTIPLAYER=(120 158) MENU_EXIT=(120 200)
# The multiplayer menu.
readonly MP_JOIN=(110 29) MP_CREATE=(110 67) MP_SCENARIO_SETUP=(110 219)
# The persona dialog: its name box and OK.
readonly PERSONA_NAME=(200 22) PERSONA_OK=(155 304)
# Create Multiplayer Game: OK and Cancel.
readonly CREATE_OK=(110 184) CREATE_CANCEL=(210 184)
# The server list: its first line and OK.
readonly SELECT_FIRST=(100 20) SELECT_OK=(130 228)
# The set-up dialog: Start Game.
readonly SETUP_START=(170 369)
# Friend or Foe?: Friendly.
readonly FOE_FRIENDLY=(60 78)
# The mission list (its width that of the demo's list): its first mission
# and OK.
readonly MISSION_FIRST=(100 40) MISSION_OK=(373 275)
# The chat log: the line to send.
readonly CHAT_LINE=(155 253)
# The mission results page: OK.
readonly RESULTS_OK=(320 496)
# The menu bar: the height of its titles, and where the titles lie.
readonly MENU_BAR_Y=9 MENU_FILE_X=20 MENU_MULTIPLAYER_X=355
# Where the resting cursor lies on the main window: on the toolbar, right of
# its buttons.
toolbar_rest_x=1100
toolbar_rest_y=40

press() {
  local name=$1 id=$2
  shift 2
  click "$name" "$id" "$@"
}

# The boxes that tell a player his opponent has left a game he left first:
# they come whenever the other copy leaves, and are answered as they come.
readonly PEER_GONE='^(DirectPlay Error|Connection Ended\.)$'
clear_peer_gone() {
  local name=$1 id
  for id in $(windows_named "$name" "$PEER_GONE"); do
    keys "$name" "$id" Return
  done
}

# From the start menu through Multiplayer... to the multiplayer menu's button.
multiplayer_menu() {
  local name=$1 x=$2 y=$3 menu mp deadline=$(($(now_ms) + WAIT_MS))
  while :; do
    clear_peer_gone "$name"
    menu=$(start_menu "$name")
    press "$name" "$menu" "${MENU_MULTIPLAYER[@]}"
    # A box of the opponent's leaving that came meanwhile holds the menu.
    mp=$(wait_window "$name" '^Multiplayer$' 3000) && break
    [ "$(now_ms)" -ge "$deadline" ] && abort "the multiplayer menu never showed on $name's screen"
  done
  press "$name" "$mp" "$x" "$y"
}

# A new player has the default screen name: he is asked for his own.
name_player() {
  local name=$1 id
  answer_box "$name" '^Error$' "the box asking for a screen name"
  id=$(need_window "$name" '^Edit Multiplayer Persona$' "the persona dialog")
  press "$name" "$id" "${PERSONA_NAME[@]}"
  keys "$name" "$id" ctrl+a BackSpace
  type_text "$name" "$id" "$name"
  press "$name" "$id" "${PERSONA_OK[@]}"
  answer_box "$name" '^Warning$' "the box saying the record will change"
}

create_game() {
  local id
  multiplayer_menu alice "${MP_CREATE[@]}"
  [ "${1:-}" = new ] && name_player alice
  id=$(need_window alice '^Create Multiplayer Game$' "the Create Multiplayer Game dialog")
  press alice "$id" "${CREATE_OK[@]}"
  need_window alice '^Please Wait\.\.\.$' "alice's wait for a player" >/dev/null
}

join_game() {
  local id
  multiplayer_menu bob "${MP_JOIN[@]}"
  [ "${1:-}" = new ] && name_player bob
  id=$(need_window bob '^Select a server$' "the list of games")
  press bob "$id" "${SELECT_FIRST[@]}"
  press bob "$id" "${SELECT_OK[@]}"
}

# Both set-up dialogs; bob asks to start, alice concurs, and the mission
# opens on both screens.
set_up_and_open() {
  local game=$1 bob_setup
  need_window alice '^Multiplayer Setup$' "alice's set-up dialog" >/dev/null
  bob_setup=$(need_window bob '^Multiplayer Setup$' "bob's set-up dialog")
  # Each set-up dialog shows the other player once it has heard him; the
  # start is asked once bob's dialog is up.
  press bob "$bob_setup" "${SETUP_START[@]}"
  local sent
  sent=$(now_ms)
  expect_shown alice '^Kedravin$' "$game: bob's request to start the game" "$sent"
  keys alice "$(cat "$work/shown")" Return
  main_window alice >/dev/null
  main_window bob >/dev/null
  close_briefing alice
  close_briefing bob
}

# The mission's briefing opens with it; the player reads it and closes it.
close_briefing() {
  local name=$1 id
  for id in $(windows_named "$name" '^(Operations Order|OPORD|Order)'); do
    keys "$name" "$id" Escape
  done
}

# A command of the main window's menu bar: the menu's title clicked, then
# the item's letter pressed in the menu that opened.
menu_command() {
  local name=$1 x=$2 item=$3 id before deadline
  id=$(main_window "$name")
  before=$(windows_named "$name" '.*' | wc -l)
  click "$name" "$id" "$x" "$MENU_BAR_Y"
  deadline=$(($(now_ms) + WAIT_MS))
  while [ "$(windows_named "$name" '.*' | wc -l)" -le "$before" ]; do
    [ "$(now_ms)" -ge "$deadline" ] && abort "a menu of $name's menu bar never opened"
    sleep 0.05
  done
  on "$name" xdotool key "$item"
}

# The results page is shown; its OK leads to the start menu.
leave_results() {
  local name=$1 id=$2
  press "$name" "$id" "${RESULTS_OK[@]}"
  start_menu "$name" >/dev/null
}

# The arena lobby on a free port; sets "lobby" to its address.
start_lobby() {
  lobby_port_file="$work/lobby.out"
  "$build/kdrlobby" --port 0 >"$lobby_port_file" 2>"$work/lobby.err" &
  pids+=($!)
  lobby=""
  for _ in $(seq $((WAIT_MS / 100))); do
    port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$lobby_port_file")
    if [ -n "$port" ]; then
      lobby="http://127.0.0.1:$port"
      break
    fi
    sleep 0.1
  done
  [ -n "$lobby" ] || abort "the lobby never told its port"
  log "lobby at $lobby"
}
