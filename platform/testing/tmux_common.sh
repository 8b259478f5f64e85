# Shared by the tmux tests: a tmux server of the test's own (socket and folder unique to
# the run, both removed at the end), the screen read back with capture-pane, and waits
# for what the screen should show, up to a deadline, so that no test depends on the
# machine's speed. Source it after setting `name` (the folder and socket prefix).
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }
# The program's settings are the test's alone, never those of the shell that runs it.
unset FDDISP FDGRAPH FDHELP ORDALIS_DISPLAY ORDALIS_PRINTER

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
keys() { tm send-keys -t ordalis "$@"; }
text() { tm send-keys -t ordalis -l "$1"; }

# The waits for what the screen shows (wait_for, wait_gone, wait_file, keys_until, ...).
# shellcheck source=screen-waits.sh
. "$(dirname "${BASH_SOURCE[0]}")/screen-waits.sh"
