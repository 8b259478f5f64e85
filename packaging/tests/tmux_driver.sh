# Sourced by the tests that run an installed ORDALIS in a real terminal: a tmux server of
# the test's own (socket name unique to the test's process), an 80 x 25 pane, keys in with
# send-keys, the screen back with capture-pane. Each step waits for what it expects, up
# to a deadline, so that the tests do not depend on the machine's speed.
#
#   source tmux_driver.sh; tmux_start FOLDER COMMAND...; wait_for "Weiter mit der TAB-Taste"
#
# The caller's EXIT trap calls tmux_stop.

tmux_socket="ordalis-installed-$$"
tm() { tmux -L "$tmux_socket" -f /dev/null "$@"; }
tmux_stop() { tm kill-server >/dev/null 2>&1; }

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
keys() { tm send-keys -t ordalis "$@"; }
text() { tm send-keys -t ordalis -l "$1"; }

# tmux_start FOLDER COMMAND...: runs the command in FOLDER in the pane; its exit code goes
# to FOLDER/../exit.code.
tmux_start() {
  local folder=$1
  shift
  rm -f "$folder/../exit.code"
  printf 'cd %q || exit 99\n%s\necho $? >../exit.code\n' "$folder" "$(printf '%q ' "$@")" >"$folder/../run.sh"
  tm new-session -d -x 80 -y 25 -s ordalis "TERM=screen-256color bash $folder/../run.sh" || fail "tmux did not start"
}

# Ends ORDALIS from the screen it is on: ALT-X, then the maker window's TAB (which may
# play its animation once more) and ESC; the exit code must be 0.
end_ordalis() {
  local folder=$1 i
  keys M-x
  wait_for "Diese Software ist ein"
  keys Tab
  for ((i = 0; i < 100; i++)); do [ -e "$folder/../exit.code" ] && break; sleep 0.02; done
  [ -e "$folder/../exit.code" ] || keys Escape
  wait_until test -e "$folder/../exit.code" || fail "ORDALIS did not end"
  [ "$(cat "$folder/../exit.code")" = 0 ] || fail "exit code $(cat "$folder/../exit.code")"
}
