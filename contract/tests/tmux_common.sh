# Shared by the tmux tests: a tmux server of the test's own (socket and folder unique to
# the run, both removed at the end), the screen read back with capture-pane, and waits
# for what the screen should show, up to a deadline, so that no test depends on the
# machine's speed. Source it after setting `name` (the folder and socket prefix).
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/$name-XXXXXX")
socket="$name-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

screen() { tm capture-pane -p -t ordalis 2>/dev/null; }
fail() {
  echo "FAILED: $*"
  echo "--- screen ---"
  screen
  exit 1
}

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
