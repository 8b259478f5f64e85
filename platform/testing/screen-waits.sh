# Waiting for what a program shows, for the session tests (tmux through
# platform/testing/tmux_common.sh, the window). Sourced by a test that defines `screen`
# (prints the screen as text), `keys` (sends keys) and `fail` (reports and exits 1). Each wait gives up after 10 seconds, so that a test does
# not depend on the machine's speed and never hangs.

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

# Keys typed while the program is busy may be dropped, as each screen drops type-ahead
# before its entry: sends the keys again until the screen shows `text`.
keys_until() {
  local text=$1 i j
  shift
  for ((i = 0; i < 20; i++)); do
    keys "$@"
    for ((j = 0; j < 25; j++)); do
      shows "$text" && return 0
      sleep 0.02
    done
  done
  fail "no '$text' on the screen after the keys $*"
}
