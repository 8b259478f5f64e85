#!/usr/bin/env bash
# The help of ORDALIS in a real terminal: ORDALIS from the build started in an empty
# folder (it copies the shipped help there), F1 on every screen shows that screen's help
# window and ESC brings back the screen exactly, characters and colours; with FDHELP=on,
# F1 opens the help reference dialog.
#
#   tmux_help_test.sh path/to/ordalis
#
# Exit 77 (skipped) when tmux is not installed. Each step waits for the screen it
# expects, up to a deadline, so the test does not depend on the machine's speed.
set -u

binary=${1:?usage: tmux_help_test.sh path/to/ordalis}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
name=ordalis-help-tmux
# shellcheck source=../../platform/testing/tmux_common.sh
. "$(dirname "$0")/../../platform/testing/tmux_common.sh"

# The screen with its colours, as escape sequences.
coloured() { tm capture-pane -p -e -t ordalis 2>/dev/null; }

same_as() { [ "$(coloured)" = "$1" ]; }

# The screen as it stands, then F1: the help window with `title` behind its handle; ESC:
# the screen as it was, cell for cell and colour for colour.
# `settle`: how long the screen must stay as it is before F1 (a screen that animates).
help_on() {
  local where=$1 title=$2 settle=${3:-0.3} before i
  for ((i = 0; i < 50; i++)); do
    before=$(coloured)
    sleep "$settle"
    [ "$(coloured)" = "$before" ] && break
  done
  shows "↔  $title" && fail "$where: the help '$title' is there before F1"
  keys F1
  wait_for "↔  $title"
  keys Escape
  wait_until same_as "$before" || {
    diff <(echo "$before") <(coloured) | head -20
    fail "$where: the screen is not restored after ESC"
  }
  echo "help on the $where: '$title', screen restored"
}

start() {
  local env=$1
  mkdir -p "$work/run"
  cat >"$work/run.sh" <<EOF
cd "$work/run" || exit 99
$env "$binary"
echo \$? >"$work/exit.code"
EOF
  rm -f "$work/exit.code"
  tm new-session -d -x 80 -y 25 -s ordalis "TERM=screen-256color bash $work/run.sh" || fail "tmux did not start"
}

# --- user mode, in an empty folder; the printer's folder is missing ---
start "ORDALIS_PRINTER=$work/missing/LPT1.PRN"
wait_for "Weiter mit der TAB-Taste"
[ -s "$work/run/ordahlp.frm" ] && [ -s "$work/run/ordaref.idd" ] || fail "the shipped help was not copied"
help_on "title picture" "Willkommen"
keys Tab
wait_for " Anschrift "
help_on "address screen" "Anschrift"
keys Tab
wait_for "Position bearbeiten"
help_on "position editor" "Text der Position"
text "Schrank"; keys Enter C-Home; text "1"; keys Enter; text "100"; keys Tab
wait_for "100,00"
help_on "positions list" "Positionen"
keys Tab
wait_for "Vertrags - Info's"
help_on "contract data screen" "Kunden-Nr."
keys F10
wait_for "Vertrags - Text"
help_on "contract text screen" "Haken: Anzahlung"
keys Escape
wait_for "Vertrags - Info's"
keys F4
wait_for "A C H T U N G !"
help_on "printer error window" "Druckfehler"
keys Escape
wait_until lacks "A C H T U N G !" || fail "the printer error window stays"
keys M-x
wait_for "Diese Software ist ein"
help_on "maker window" "ORDALIS wird beendet" 2       # once its text has rolled into view
keys Tab
for ((i = 0; i < 100; i++)); do [ -e "$work/exit.code" ] && break; sleep 0.02; done
[ -e "$work/exit.code" ] || keys Escape
wait_until test -e "$work/exit.code" || fail "ORDALIS did not end"
[ "$(cat "$work/exit.code")" = "0" ] || fail "exit code $(cat "$work/exit.code")"
tm kill-server >/dev/null 2>&1

# --- developer mode ---
start "FDHELP=on"
wait_for "Weiter mit der TAB-Taste"
keys Tab
wait_for " Anschrift "
keys F1
wait_for "Hilfereferenz"
wait_for "Maskenebene...:"
keys Escape
wait_until lacks "Hilfereferenz" || fail "the dialog stays after ESC"
echo "help in developer mode: the dialog Hilfereferenz"
exit 0
