# Helpers for the tests that run ORDALIS in a real terminal: tmux on a socket of the
# test's own, keys and mouse reports in with send-keys, the screen back with
# capture-pane. Sourced by the test scripts, which set `work` (a folder of their own,
# removed at the end) first:
#
#   work=$(mktemp -d ...)
#   . "$(dirname "$0")/.../tmux_lib.sh"
#   tm new-session -d -x 80 -y 25 -s ordalis "..."
#   wait_for "Weiter mit der TAB-Taste"
#
# Each wait polls the screen up to a deadline, so the tests do not depend on the
# machine's speed.

socket="ordalis-test-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- screen ---"
  tm capture-pane -p -t ordalis 2>/dev/null
  exit 1
}

screen() { tm capture-pane -p -t ordalis 2>/dev/null; }

# Runs the command until it succeeds, at most 10 seconds.
wait_until() {
  local i
  for ((i = 0; i < 500; i++)); do
    "$@" && return 0
    sleep 0.02
  done
  return 1
}
shows() { screen | grep -qF -- "$1"; }
lacks() { ! shows "$1"; }
wait_for() { wait_until shows "$1" || fail "no '$1' on the screen"; }
wait_gone() { wait_until lacks "$1" || fail "'$1' stays on the screen"; }
wait_file() { wait_until test -s "$1" || fail "no file $1"; }

keys() { tm send-keys -t ordalis "$@"; }
text() { tm send-keys -t ordalis -l "$1"; }
