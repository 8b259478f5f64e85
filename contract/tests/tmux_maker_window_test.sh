#!/usr/bin/env bash
# The maker window's rolling text in a real terminal: tmux gives ORDALIS an 80 x 25 pane,
# ALT-X opens the maker window, and capture-pane samples the screen while the company
# name and then the date line roll (half blocks passing through the cells, three passes
# each) until both read as they should.
#
#   tmux_maker_window_test.sh path/to/ordalis
#
# Exit 77 (skipped) when tmux is not installed.
set -u

binary=$(realpath "${1:?usage: tmux_maker_window_test.sh path/to/ordalis}")
name=ordalis-maker
# shellcheck source=../../platform/testing/tmux_common.sh
. "$(dirname "$0")/../../platform/testing/tmux_common.sh"

line() { screen | sed -n "${1}p"; }

tm new-session -d -x 80 -y 25 -s ordalis "cd '$work' && TERM=screen-256color '$binary'; echo \$? > '$work/exit.code'" ||
  fail "tmux did not start"
wait_for "Weiter mit der TAB-Taste"
tm send-keys -t ordalis Tab
wait_for " Anschrift "
tm send-keys -t ordalis M-x
wait_for "Diese Software ist ein"

# Sample until both lines have rolled and then read right for half a second (between
# the phases of a pass the letters read right for a moment only).
now_ms() { echo $(($(date +%s%N) / 1000000)); }
company_rolled=0 date_rolled=0 done=0 first_roll=0 last_roll=0
for ((i = 0; i < 2000; i++)); do
  company=$(line 6)    # the window's row 5
  date_line=$(line 13) # its row 12
  rolling=0
  case $company in *▀* | *▄*) company_rolled=1 rolling=1 ;; esac
  case $date_line in *▀* | *▄*)
    ((company_rolled)) || fail "the date line rolled before the company name"
    date_rolled=1 rolling=1
    ;;
  esac
  t=$(now_ms)
  if ((rolling)); then
    ((first_roll)) || first_roll=$t
    last_roll=$t
  elif ((company_rolled && date_rolled && t - last_roll > 500)); then
    [[ $company == *"│          TANNHOLM DATEN          │"* ]] || fail "the company name does not read right"
    [[ $date_line == *"│        Ab 01.Januar 1995:        │"* ]] || fail "the date line does not read right"
    done=1
    break
  fi
  sleep 0.01
done
((company_rolled)) || fail "the company name did not roll"
((date_rolled)) || fail "the date line did not roll"
((done)) || fail "the lines kept rolling"
elapsed_ms=$((last_roll - first_roll))
# Two lines of three passes each, about 1.4 seconds a line.
((elapsed_ms >= 2000)) || fail "the rolling took only $elapsed_ms ms"

# TAB or ESC replays the animation, the other ends the run.
tm send-keys -t ordalis Tab
for ((i = 0; i < 300; i++)); do [ -e "$work/exit.code" ] && break; sleep 0.02; done
[ -e "$work/exit.code" ] || tm send-keys -t ordalis Escape
for ((i = 0; i < 500; i++)); do [ -e "$work/exit.code" ] && break; sleep 0.02; done
[ "$(cat "$work/exit.code" 2>/dev/null)" = "0" ] || fail "no clean exit"
echo "maker window in tmux: both lines rolled for $elapsed_ms ms and then read right"
exit 0
