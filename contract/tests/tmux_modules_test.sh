#!/usr/bin/env bash
# The modules ORDALIS loads only when a run needs them, with the real program in a real
# terminal (tmux): a contract printed to "pdf:" goes through the print module beside the
# program; a copy of the program without its print and window modules says so on the
# status line and goes on (the contract can be printed again), and refuses the window
# with a message and exit code 1.
#
#   tmux_modules_test.sh path/to/ordalis
#
# Exit 77 (skipped) when tmux is not installed.
set -u
binary=${1:?usage: tmux_modules_test.sh path/to/ordalis}
name=ordalis-modules
# shellcheck source=../../platform/testing/tmux_driver.sh
. "$(dirname "$0")/../../platform/testing/tmux_driver.sh"   # $work, removed at the end

# --- the print module beside the program ---
mkdir -p "$work/shop" "$work/printed"
tmux_start "$work/shop" "$binary" --printer="pdf:$work/printed/Vertrag-%d.pdf"
to_the_data_screen
keys F4
wait_file "$work/printed/Vertrag-1.pdf"
wait_gone "D R U C K"
[ "$(head -c 5 "$work/printed/Vertrag-1.pdf")" = "%PDF-" ] || fail "Vertrag-1.pdf is no PDF"
end_ordalis "$work/shop"
tmux_stop
echo "printed through the print module: Vertrag-1.pdf"

# --- a copy of the program with its help but without the print and window modules ---
alone=$work/alone
mkdir -p "$alone" "$work/shop2"
bin_dir=$(dirname "$binary")
cp "$binary" "$bin_dir/pictoaid.dle" "$bin_dir/ordahlp.frm" "$bin_dir/ordaref.idd" "$alone/"
tmux_start "$work/shop2" "$alone/ordalis" --printer="pdf:$work/printed/ohne.pdf"
to_the_data_screen
keys F4
wait_for "Kein Druck möglich: das Modul fehlt"
for ((i = 0; i < 20; i++)); do                         # ESC gives up printing; the run goes on
  shows "D R U C K F E H L E R" || break
  keys Escape
  sleep 0.3
done
wait_gone "D R U C K F E H L E R"
wait_for "Vertrags - Info's"
[ -e "$work/printed/ohne.pdf" ] && fail "a PDF without the print module"
end_ordalis "$work/shop2"
tmux_stop
echo "without the print module: the reason on the status line, the run went on"

(cd "$work/shop2" && env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  timeout 20 "$alone/ordalis" --window >"$work/window.out" 2>"$work/window.err")
code=$?
[ "$code" = 1 ] || fail "--window without the module: exit code $code"
grep -qxF "Kein Fenster möglich: das Modul fehlt: $alone/window.so" "$work/window.err" ||
  fail "--window without the module: $(cat "$work/window.err")"
echo "without the window module: the message on standard error, exit 1"
exit 0
