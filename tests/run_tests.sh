#!/usr/bin/env bash
# Runs every test through CTest in the offscreen Qt platform, with a private
# PulseAudio server whose null sink gives the sound tests a real output.
set -uo pipefail
build_dir=$1
jobs=${2:-2}
root=$(cd "$(dirname "$0")/.." && pwd)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

pulse_started=0
if command -v pulseaudio >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR=$(mktemp -d /tmp/kdr-xdg.XXXXXX)
  export PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse
  if pulseaudio --daemonize=yes --exit-idle-time=-1 --system=false \
       -n --load="module-null-sink sink_name=kdr_null" \
       --load="module-native-protocol-unix" >/dev/null 2>&1; then
    pulse_started=1
    export PULSE_SINK=kdr_null
    pactl set-default-sink kdr_null >/dev/null 2>&1 || true
  else
    echo "note: no PulseAudio server could be started; sound tests run silent" >&2
  fi
fi

cleanup() {
  if [ "$pulse_started" = 1 ]; then pulseaudio --kill >/dev/null 2>&1 || true; fi
  [ -n "${XDG_RUNTIME_DIR:-}" ] && rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

# Every test runs once: a test that fails once has failed.
# The multi-process games (a lobby or relay and two to four copies each,
# held to real-time liveness limits) and the tests of the built program on
# virtual screens run one at a time after the rest, so that they never share
# the machine with one another. The time limit only
# stops a test that hangs: on a machine held busy by other work the
# heaviest games and demo battles take three times as long as on an idle one.
games='(^|/)(MultiplayerProcesses|MultiplayerSave|MultiplayerFreeze|MultiplayerHold|MultiplayerOutcome|MultiplayerStopped|MultiplayerTeamLeaving|MultiplayerScreens|OrderFieldScreens|TeamScreens|TeamProcesses|NetProcesses)\.'
cd "$build_dir" || exit 1
ctest --output-on-failure -j "$jobs" --timeout 600 -E "$games"
status=$?
ctest --output-on-failure -j 1 --timeout 600 -R "$games" || status=1
# The suites that write and read files (named for it: ...File, ...Files,
# ...FileTest, ...SavedGame) run once more where freed memory is handed out
# again at once, as the released program's allocator does. The sanitizer's
# quarantine otherwise keeps an address that was written and let go from
# coming back within one save, and an archive, which knows its objects by
# their address, would write a new object as the old one again.
files='(^|/)[A-Za-z]*(File|Files|FileTest|SavedGame)\.'
ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=0:thread_local_quarantine_size_kb=0" \
  ctest --output-on-failure -j "$jobs" --timeout 600 -R "$files" -E "$games" || status=1
exit $status
