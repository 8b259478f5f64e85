#!/usr/bin/env bash
# `make install` into a DESTDIR, as scripts/install.sh does it, under a prefix that is not
# where the files end up (so the program must find its module and help from its own
# folder); the files installed, exactly; the installed ORDALIS in a fresh folder under
# tmux: the title, F1 help from the installed help files, a contract printed to a file,
# ALT-X; then `make uninstall`, which leaves the DESTDIR as it was.
#
# With Xvfb and xdotool, the installed ORDALIS also in its window (window_probe reads it
# back): F1 help there too.
#
#   install_test.sh SOURCE_DIR BUILD_DIR WINDOW_PROBE
#
# Exit 77 (skipped) when tmux is not installed.
set -u
source_dir=${1:?usage: install_test.sh SOURCE_DIR BUILD_DIR WINDOW_PROBE}
build_dir=${2:?usage: install_test.sh SOURCE_DIR BUILD_DIR WINDOW_PROBE}
probe=${3:?usage: install_test.sh SOURCE_DIR BUILD_DIR WINDOW_PROBE}
name=ordalis-install-test
. "$(dirname "$0")/../../platform/testing/tmux_driver.sh"                       # $work, removed at the end
dest=$work/dest
prefix=/opt/ordalis
root=$dest$prefix

# Something of another program's in a folder the install shares.
mkdir -p "$root/share/man/man1"
echo other >"$root/share/man/man1/other.1"
(cd "$dest" && find . | sort) >"$work/before"

"$source_dir/scripts/install.sh" "$build_dir" "$prefix" "$dest" "$work/installed" >/dev/null ||
  fail "the install failed"

# --- the files, exactly ---
expected=(bin/ordalis bin/ordamask bin/ordaprint lib/ordalis/pictoaid.dle lib/ordalis/window.so lib/ordalis/print.so
  lib/ordalis/web.so
  share/ordalis/ordahlp.frm share/ordalis/ordaref.idd
  share/man/man1/ordalis.1.gz share/man/man1/ordamask.1.gz share/man/man1/ordaprint.1.gz share/man/man1/other.1
  share/man/de/man1/ordalis.1.gz share/man/de/man1/ordamask.1.gz share/man/de/man1/ordaprint.1.gz
  share/applications/ordalis.desktop share/icons/hicolor/scalable/apps/ordalis.svg
  share/doc/ordalis/README.md share/doc/ordalis/copyright share/doc/ordalis/changelog.Debian.gz
  share/lintian/overrides/ordalis)
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
  fail "other files installed than expected (< expected, > installed)"
for f in "${expected[@]}"; do
  [ "$f" = share/man/man1/other.1 ] && continue
  mode=$(stat -c %a "$root/$f")
  want=644
  [[ "$f" == bin/* ]] && want=755
  [ "$mode" = "$want" ] || fail "$f has mode $mode, not $want"
done
# The manual pages, English and German, as man finds them for a locale.
for page in ordalis ordamask ordaprint; do
  zcat "$root/share/man/man1/$page.1.gz" | cmp -s - "$source_dir/packaging/man/en/$page.1" ||
    fail "the installed English $page.1 is not its source"
  zcat "$root/share/man/de/man1/$page.1.gz" | cmp -s - "$source_dir/packaging/man/de/$page.1" ||
    fail "the installed German $page.1 is not its source"
done
if command -v man >/dev/null; then
  for language in C:man1 de:de/man1; do
    found=$(MANPATH=$root/share/man man -L "${language%%:*}" -w ordalis 2>/dev/null)
    [ "$found" = "$root/share/man/${language#*:}/ordalis.1.gz" ] || fail "man -L ${language%%:*} finds '$found'"
  done
fi
zcat "$root/share/doc/ordalis/changelog.Debian.gz" | head -n 1 | grep -q "^ordalis (" ||
  fail "the installed changelog.Debian.gz is not the package's changelog"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/ordalis.desktop" || fail "the desktop entry is not valid"
fi
echo "installed: ${#expected[@]} files where they belong"

# The installed window module, found in lib/ordalis and loaded: without a desktop the
# message is its own.
env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/ordalis" --window 2>"$work/window.err" >/dev/null
grep -qF "Kein Fenster möglich: keine grafische Oberfläche" "$work/window.err" ||
  fail "the installed window module: $(cat "$work/window.err")"

# --- the installed ORDALIS in a fresh folder ---
mkdir -p "$work/shop" "$work/printed"
touch "$work/installed-mark"
tmux_start "$work/shop" "$root/bin/ordalis" --printer="$work/printed/vertrag.prn"
wait_for "Weiter mit der TAB-Taste"                     # the title picture
for f in ordahlp.frm ordaref.idd; do
  cmp -s "$work/shop/$f" "$root/share/ordalis/$f" || fail "$f not copied from the installed help"
done
keys F1
wait_for "↔  Willkommen"                                # the help of the title picture
keys Escape
wait_gone "↔  Willkommen"
to_the_data_screen
keys F4
wait_until test -s "$work/printed/vertrag.prn" || fail "nothing printed to the file --printer names"
wait_gone "D R U C K"
grep -qF "Frau Schulz" "$work/printed/vertrag.prn" || fail "the page lacks the buyer"
grep -qF "Tisch Buche" "$work/printed/vertrag.prn" || fail "the page lacks the position"
end_ordalis "$work/shop"
tmux_stop
diff <(printf '%s\n' VERTRAG.DAT ordahlp.frm ordaref.idd) <(ls -A "$work/shop") ||
  fail "the working folder holds other files than VERTRAG.DAT and the help files"
[ -z "$(find "$dest" -newer "$work/installed-mark" -print -quit)" ] || fail "the run changed the installed files"
echo "installed ORDALIS: title, F1 help, printed to a file, ALT-X; its files in the working folder"

# --- the developer mode as an option ---
tmux_start "$work/shop" "$root/bin/ordalis" --developer
wait_for "Weiter mit der TAB-Taste"
keys Tab
wait_for " Anschrift "
keys F1
wait_for "Hilfereferenz"
keys Escape
wait_gone "Hilfereferenz"
end_ordalis "$work/shop"
tmux_stop
echo "installed ORDALIS --developer: F1 opens the help reference dialog"

# --- the window front end of the installed ORDALIS: the same module ---
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  ordalis=""
  trap 'kill $ordalis "$xvfb" 2>/dev/null; cleanup' EXIT
  wait_until test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  screen() { "$probe" text 2>/dev/null; }               # the window's pixels read back
  (cd "$work/shop" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$root/bin/ordalis" --window 2>/dev/null) &
  ordalis=$!
  wait_until xdotool search --name '^ORDALIS$' >/dev/null || fail "no window"
  xdotool windowfocus --sync "$(xdotool search --name '^ORDALIS$' | head -n 1)" || fail "the window takes no focus"
  wait_for "Weiter mit der TAB-Taste"
  xdotool key F1
  wait_for "Willkommen"
  xdotool key Escape Tab
  wait_for " Anschrift "
  xdotool key alt+x
  wait_for "Diese Software ist ein"
  xdotool key Tab
  sleep 0.5
  kill -0 "$ordalis" 2>/dev/null && xdotool key Escape
  wait "$ordalis" || fail "ordalis --window ended with $?"
  ordalis=""
  echo "installed ORDALIS --window: F1 help from the installed module"
else
  echo "installed ORDALIS --window: not tried, Xvfb or xdotool is not installed"
fi

# --- make uninstall: the DESTDIR as it was, the other program's file kept ---
echo mine >"$root/share/doc/ordalis/notes.txt"          # put there by hand: kept, with its folder
"$source_dir/scripts/uninstall.sh" "$work/installed" >/dev/null || fail "the uninstall failed"
[ -f "$root/share/doc/ordalis/notes.txt" ] || fail "the hand-made file went"
rm -r "$root/share/doc"                                  # the folders the install made, kept for it
diff "$work/before" <(cd "$dest" && find . | sort) || fail "the uninstall left the DESTDIR other than it was"
echo "uninstalled: exactly what was installed"
exit 0
