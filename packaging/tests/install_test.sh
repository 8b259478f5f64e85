#!/usr/bin/env bash
# `make install` into a DESTDIR, as scripts/install.sh does it, under a prefix that is not
# where the files end up (so the program must find its module and help from its own
# folder); the files installed, exactly; the installed ORDALIS in a fresh folder under
# tmux: the title, F1 help from the installed help files, a contract printed to a file,
# ALT-X; then `make uninstall`, which leaves the DESTDIR as it was.
#
#   install_test.sh SOURCE_DIR BUILD_DIR PIECES
#
# PIECES: the optional pieces the build has, comma-separated (module, ordaprint, window).
# Exit 77 (skipped) when tmux is not installed.
set -u
source_dir=${1:?usage: install_test.sh SOURCE_DIR BUILD_DIR PIECES}
build_dir=${2:?usage: install_test.sh SOURCE_DIR BUILD_DIR PIECES}
pieces=",${3:-},"
has() { [[ "$pieces" == *",$1,"* ]]; }
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }
source "$(dirname "$0")/tmux_driver.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/ordalis-install-test-XXXXXX")
trap 'tmux_stop; rm -rf "$work"' EXIT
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
expected=(bin/ordalis bin/ordamask share/ordalis/ordahlp.frm share/ordalis/ordaref.idd
  share/man/man1/ordalis.1.gz share/man/man1/ordamask.1.gz share/man/man1/other.1
  share/doc/ordalis/README.md share/doc/ordalis/copyright)
has module && expected+=(lib/ordalis/pictoaid.dle)
has ordaprint && expected+=(bin/ordaprint share/man/man1/ordaprint.1.gz)
has window && expected+=(share/applications/ordalis.desktop share/icons/hicolor/scalable/apps/ordalis.svg)
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
  fail "other files installed than expected (< expected, > installed)"
for f in "${expected[@]}"; do
  [ "$f" = share/man/man1/other.1 ] && continue
  mode=$(stat -c %a "$root/$f")
  want=644
  [[ "$f" == bin/* ]] && want=755
  [ "$mode" = "$want" ] || fail "$f has mode $mode, not $want"
done
for page in ordalis ordamask; do
  zcat "$root/share/man/man1/$page.1.gz" | cmp -s - "$source_dir/packaging/man/$page.1" ||
    fail "the installed $page.1 is not its source"
done
if has window && command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/ordalis.desktop" || fail "the desktop entry is not valid"
fi
echo "installed: ${#expected[@]} files where they belong"

# --- the installed ORDALIS in a fresh folder ---
mkdir -p "$work/shop" "$work/printed"
touch "$work/installed-mark"
tmux_start "$work/shop" "$root/bin/ordalis" --printer="$work/printed/vertrag.prn"
wait_for "Weiter mit der TAB-Taste"                     # the title picture
for f in ordahlp.frm ordaref.idd; do
  cmp -s "$work/shop/$f" "$root/share/ordalis/$f" || fail "$f not copied from the installed help"
done
keys F1
if has module; then
  wait_for "↔  Willkommen"                              # the help of the title picture
  keys Escape
  wait_gone "↔  Willkommen"
else
  wait_for "PICTOAID nicht gefunden"
  keys Escape
  wait_gone "PICTOAID nicht gefunden"
fi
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
if has module; then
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
fi

# --- make uninstall: the DESTDIR as it was, the other program's file kept ---
echo mine >"$root/share/doc/ordalis/notes.txt"          # put there by hand: kept, with its folder
"$source_dir/scripts/uninstall.sh" "$work/installed" >/dev/null || fail "the uninstall failed"
[ -f "$root/share/doc/ordalis/notes.txt" ] || fail "the hand-made file went"
rm -r "$root/share/doc"                                  # the folders the install made, kept for it
diff "$work/before" <(cd "$dest" && find . | sort) || fail "the uninstall left the DESTDIR other than it was"
echo "uninstalled: exactly what was installed"
exit 0
