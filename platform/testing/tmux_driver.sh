# Sourced by the tests that run an installed ORDALIS in a real terminal, after setting
# `name`: the tmux helpers every tmux test shares (platform/testing/tmux_common.sh: a server
# and the folder $work of the test's own, removed at the end, the screen and the waits),
# and here how a program is started in a folder and how ORDALIS is ended.
#
#   name=ordalis-install-test; . tmux_driver.sh
#   tmux_start "$work/shop" ordalis; wait_for "Weiter mit der TAB-Taste"; ...; end_ordalis "$work/shop"

# shellcheck source=tmux_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/tmux_common.sh"

tmux_stop() { tm kill-server >/dev/null 2>&1; }

# tmux_start FOLDER COMMAND...: runs the command in FOLDER in an 80 x 25 pane; its exit
# code goes to FOLDER/../exit.code.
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

# From the title picture to the contract data, with one position ("Tisch Buche", 250,00)
# entered for the buyer "Frau Schulz".
to_the_data_screen() {
  wait_for "Weiter mit der TAB-Taste"
  keys Tab
  wait_for " Anschrift "
  text "Frau Schulz"
  wait_for "Frau Schulz"
  keys Tab
  wait_for "Position bearbeiten"
  text "Tisch Buche"; keys Enter C-Home; text "1"; keys Enter; text "250"; keys Tab
  wait_gone "Position bearbeiten"
  wait_for "250,00"
  keys Tab
  wait_for "Vertrags - Info's"
}
