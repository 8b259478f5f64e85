#!/usr/bin/env bash
# ORDALIS in a real terminal, as a user would run it: tmux gives it an 80 x 25 pane, keys
# and mouse reports go in with send-keys, the screen comes back with capture-pane.
# A contract is entered with keyboard and mouse, printed to LPT1.PRN, and the program
# ends through the maker window; the terminal settings must be as they were.
#
#   tmux_session_test.sh path/to/ordalis
#
# Exit 77 (skipped) when tmux is not installed. Each step waits for the screen it
# expects, up to a deadline, so the test does not depend on the machine's speed.
set -u

binary=${1:?usage: tmux_session_test.sh path/to/ordalis}
name=ordalis-tmux
# shellcheck source=tmux_common.sh
. "$(dirname "$0")/tmux_common.sh"

# A left click at a screen cell, as the terminal reports it (SGR mouse mode).
click() { text $'\e'"[<0;$2;$1M"; text $'\e'"[<0;$2;$1m"; }

cat >"$work/run.sh" <<EOF
cd "$work" || exit 99
stty -g >stty.before
"$binary"
code=\$?
stty -g >stty.after
echo \$code >exit.code
EOF

tm new-session -d -x 80 -y 25 -s ordalis "TERM=screen-256color bash $work/run.sh" || fail "tmux did not start"

wait_for "Weiter mit der TAB-Taste"                    # the title picture
keys Enter; click 10 10                                # ignored there: only TAB goes on
keys Tab
wait_for " Anschrift "                                 # the address screen
text "Herr Müller"
wait_for "Herr Müller"
keys Tab                                               # the first TAB: the editor at once
wait_for "Position bearbeiten"
text "Schrank Eiche"; keys Enter C-Home; text "2"; keys Enter; text "1150"; keys Tab
wait_for "2.300,00"
wait_gone "Position bearbeiten"
wait_for "2.000,00"                                    # the net total

click 5 20; click 5 20                                 # select line 01, then open it
wait_for "Position bearbeiten"
keys Escape
wait_gone "Position bearbeiten"

click 24 70                                            # the button " TAB : Weiter "
wait_for "Vertrags - Info's"
wait_for "690,00"                                      # 30 % down payment proposed
keys F4
wait_file "$work/LPT1.PRN"
grep -qF "Schrank Eiche" "$work/LPT1.PRN" || fail "the page lacks the position"
[ "$(tail -c 1 "$work/LPT1.PRN" | od -An -tx1 | tr -d ' ')" = "0c" ] || fail "the page does not end with a form feed"
grep -q "^JJJJ305005" "$work/VERTRAG.DAT" || fail "VERTRAG.DAT lacks the default settings"

keys_until "Diese Software ist ein" M-x               # the maker window
keys Tab                                               # replays the animation or ends:
for ((i = 0; i < 100; i++)); do [ -e "$work/exit.code" ] && break; sleep 0.02; done
[ -e "$work/exit.code" ] || keys Escape                # then the other key ends
wait_file "$work/exit.code"

[ "$(cat "$work/exit.code")" = "0" ] || fail "exit code $(cat "$work/exit.code")"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal settings not restored"
echo "ORDALIS in tmux: title, address, editor, mouse, printing, maker window, exit 0"
exit 0
