#!/usr/bin/env bash
# ORDALIS in its window, as a user would run it: a virtual X server (Xvfb) of its own,
# keys and mouse clicks as synthetic events (xdotool, XTEST), the screen read back from
# the window's pixels (window_probe). A contract is entered with keyboard and mouse, the
# calculator opened, the contract printed to LPT1.PRN, and the program ended with ALT-X
# through the maker window; a second run ends through the window's close box. While the
# program waits for a key it must use no CPU.
#
#   window_session_test.sh path/to/ordalis path/to/window_probe [SCREENSHOT_DIR]
#
# With SCREENSHOT_DIR the screens are kept there as PNG files. Exit 77 (skipped) when
# Xvfb, xdotool or setxkbmap are not installed.
set -u

binary=${1:?usage: window_session_test.sh ordalis window_probe [dir]}
probe=${2:?usage: window_session_test.sh ordalis window_probe [dir]}
shots=${3:-}
for tool in Xvfb xdotool setxkbmap; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed: skipped"; exit 77; }
done

# The program's settings are the test's alone, never those of the shell that runs it.
unset FDDISP FDGRAPH FDHELP ORDALIS_DISPLAY ORDALIS_PRINTER
work=$(mktemp -d "${TMPDIR:-/tmp}/ordalis-window-XXXXXX")
xvfb_pid=""
ordalis_pid=""
cleanup() {
  [ -n "$ordalis_pid" ] && kill "$ordalis_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Without a desktop there is no window: a message and exit code 1, never an invisible one.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  timeout 20 "$binary" --window >"$work/none.out" 2>"$work/none.err")
code=$?
[ "$code" = 1 ] || { echo "FAILED: without a display exit code $code"; cat "$work/none.err"; exit 1; }
# The message comes from the window module: it was found and loaded.
grep -qF "Kein Fenster möglich: keine grafische Oberfläche" "$work/none.err" ||
  { echo "FAILED: no message without a display"; cat "$work/none.err"; exit 1; }

# A display of its own: Xvfb picks a free number and reports it, so parallel runs never
# share one. It keeps its keyboard layout when the last client goes (-noreset).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 500; i++)); do [ -s "$work/display" ] && break; sleep 0.02; done
[ -s "$work/display" ] || { echo "FAILED: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"
# The German keyboard layout: umlauts and ß are keys of their own, typed as a user types
# them, through the window's text input.
setxkbmap -layout de && setxkbmap -query | grep -q '^layout: *de$' || { echo "FAILED: no German layout"; exit 1; }

fail() {
  echo "FAILED: $*"
  echo "--- screen ---"
  "$probe" text 2>&1
  echo "--- ordalis stderr ---"
  cat "$work/stderr" 2>/dev/null
  exit 1
}

screen() { "$probe" text 2>/dev/null; }
. "$(dirname "$0")/../../../testing/screen-waits.sh"
. "$(dirname "$0")/../../../../scripts/contract-walk.sh"
shot() { [ -z "$shots" ] || "$probe" png "$shots/$1.png" || fail "no screenshot $1"; }

window=""
# Keys by tmux's names, as the contract walk gives them, sent by xdotool's: Enter is
# Return, C-Home ctrl+Home, M-x alt+x.
keys() {
  local k names=()
  for k; do
    case $k in
      Enter) k=Return ;;
      C-*) k=ctrl+${k#C-} ;;
      M-*) k=alt+${k#M-} ;;
    esac
    names+=("$k")
  done
  xdotool key --clearmodifiers --delay 40 "${names[@]}"
}
text() { xdotool type --clearmodifiers --delay 40 -- "$1"; }
# A left click at a screen cell: the window shows the picture at scale 1 from its corner.
click() { xdotool mousemove --window "$window" $((($2 - 1) * 9 + 4)) $((($1 - 1) * 16 + 8)) click 1; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Under the address sanitizer memory errors end the run as always; leaks are not looked
# for here, since the libraries SDL loads and unloads at run time (D-Bus, the input
# method) leave theirs behind and cannot be told apart once unloaded.
asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start() {
  (cd "$work" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS="$asan_options" SDL_AUDIODRIVER=dummy \
    "$binary" --window 2>"$work/stderr") &
  ordalis_pid=$!
  wait_until xdotool search --name '^ORDALIS$' >/dev/null || fail "no window"
  window=$(xdotool search --name '^ORDALIS$' | head -n 1)
  xdotool windowfocus --sync "$window" || fail "the window takes no focus"
}
finish() {
  wait "$ordalis_pid"
  local code=$?
  ordalis_pid=""
  [ "$code" = "0" ] || fail "exit code $code"
}

# CPU ticks (hundredths of a second) the program uses in 2 s of waiting for a key: at most
# `limit`. A busy loop would take about 200.
idle_check() {
  local limit=$1 before after
  before=$(cpu_ticks "$ordalis_pid")
  sleep 2
  after=$(cpu_ticks "$ordalis_pid")
  [ $((after - before)) -le "$limit" ] || fail "$((after - before)) ticks of CPU in 2 s of waiting for a key ($2)"
}

ended() { ! kill -0 "$ordalis_pid" 2>/dev/null; }
# The test's own checks on the way (scripts/contract-walk.sh): no CPU while waiting, the
# German layout's umlauts and ß typed as text, the calculator over the list, screenshots.
at() {
  case $1 in
    title) idle_check 2 "nothing blinks" ;;
    address) idle_check 10 "the text cursor blinks" ;; # some 4 times a second
    name)
      keys Down
      text "Fa. Groß & Söhne"
      wait_for "Fa. Groß & Söhne"
      shot address
      ;;
    position) shot position ;;
    positions)
      keys F6                                          # the calculator over the list
      wait_for "Calculator"
      text "12*3="
      wait_for "36"
      shot calculator
      keys Escape
      wait_gone "Calculator"
      ;;
    printed)
      grep -qF "$(printf 'Fa. Gro\341 & S\224hne')" "$work/LPT1.PRN" || fail "the page lacks the name in code page 437"
      shot printed
      ;;
    maker)
      shot maker-rolling                               # its lines roll into view
      wait_for "Ab 01.Januar 1995:"                    # and read as text once they stand
      wait_for "TANNHOLM DATEN"
      [ -z "$shots" ] || sleep 2
      shot maker
      ;;
  esac
}
start
contract_walk "$work"
finish

# The close box is ALT-X too.
rm -f "$work/LPT1.PRN"
start
wait_for "Weiter mit der TAB-Taste"
keys Tab
wait_for " Anschrift "
"$probe" close || fail "the window cannot be asked to close"
wait_for "Diese Software ist ein"
keys Escape
for ((i = 0; i < 100; i++)); do kill -0 "$ordalis_pid" 2>/dev/null || break; sleep 0.02; done
kill -0 "$ordalis_pid" 2>/dev/null && keys Tab
finish
echo "ORDALIS in its window: title, address, editor, calculator, mouse, printing, maker window, close box, idle, exit 0"
exit 0
