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
# shellcheck source=../../platform/testing/tmux_common.sh
. "$(dirname "$0")/../../platform/testing/tmux_common.sh"
# shellcheck source=../../scripts/contract-walk.sh
. "$(dirname "$0")/../../scripts/contract-walk.sh"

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

# The test's own checks on the way (scripts/contract-walk.sh).
at() {
  case $1 in
    title) keys Enter; click 10 10 ;;                  # ignored there: only TAB goes on
    printed)
      [ "$(tail -c 1 "$work/LPT1.PRN" | od -An -tx1 | tr -d ' ')" = "0c" ] || fail "the page does not end with a form feed"
      grep -q "^JJJJ305005" "$work/VERTRAG.DAT" || fail "VERTRAG.DAT lacks the default settings"
      ;;
  esac
}
ended() { [ -s "$work/exit.code" ]; }
contract_walk "$work"

[ "$(cat "$work/exit.code")" = "0" ] || fail "exit code $(cat "$work/exit.code")"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal settings not restored"
echo "ORDALIS in tmux: title, address, editor, mouse, printing, maker window, exit 0"
exit 0
