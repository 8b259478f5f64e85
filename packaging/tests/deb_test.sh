#!/usr/bin/env bash
# The Debian package, built as `make deb` builds it (CPack's DEB generator): its control
# fields, its files as dpkg -c lists them, no maintainer scripts, lintian at its pedantic
# level without a tag (but those packaging/lintian-overrides explains), and in CI
# (ORDALIS_CI or CI set, as root) dpkg -i
# on this machine, the installed ordalis started by name from a fresh folder under tmux,
# and dpkg --purge again, so that the machine is left as it was found.
#
#   deb_test.sh BUILD_DIR VERSION
set -u
build_dir=${1:?usage: deb_test.sh BUILD_DIR VERSION}
version=${2:?usage: deb_test.sh BUILD_DIR VERSION}
fail() {
  echo "FAILED: $*"
  exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/ordalis-deb-test-XXXXXX")
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/ordalis_"$version"-1_*.deb 2>/dev/null)
[ -f "$deb" ] || fail "no package ordalis_$version-1_*.deb"

# --- the control fields ---
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ordalis ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
# Computed from the binaries: cairo, libcups and SDL2 from the modules, which ORDALIS
# loads only when a run needs them.
for library in libc6 libstdc++6 libsqlite3-0 libcairo2 libcups2 libsdl2-2.0-0 libssl3; do
  [[ ", $depends" == *", $library (>= "* ]] || fail "Depends lacks $library with its version: $depends"
done
[[ "$depends" == *-dev* ]] && fail "Depends names a development package: $depends"
[[ ", $depends" == *", fonts-dejavu-core"* ]] || fail "Depends lacks fonts-dejavu-core, the font of the PDF: $depends"
description=$(field Description)
grep -q "^German full-screen program" <<<"$description" || fail "no English synopsis: $description"
grep -q "Vollbildprogramm für Verkäufer" <<<"$description" || fail "no German description: $description"
echo "control: ordalis $version-1, Depends: $depends"

# --- the files ---
dpkg -c "$deb" >"$work/contents"
expected=(./usr/bin/ordalis ./usr/bin/ordamask ./usr/bin/ordaprint ./usr/lib/ordalis/pictoaid.dle
  ./usr/lib/ordalis/window.so ./usr/lib/ordalis/print.so ./usr/lib/ordalis/web.so
  ./usr/share/ordalis/ordahlp.frm ./usr/share/ordalis/ordaref.idd
  ./usr/share/man/man1/ordalis.1.gz ./usr/share/man/man1/ordamask.1.gz ./usr/share/man/man1/ordaprint.1.gz
  ./usr/share/man/de/man1/ordalis.1.gz ./usr/share/man/de/man1/ordamask.1.gz ./usr/share/man/de/man1/ordaprint.1.gz
  ./usr/share/applications/ordalis.desktop ./usr/share/icons/hicolor/scalable/apps/ordalis.svg
  ./usr/share/doc/ordalis/copyright ./usr/share/doc/ordalis/README.md ./usr/share/doc/ordalis/changelog.Debian.gz
  ./usr/share/lintian/overrides/ordalis)
diff <(printf '%s\n' "${expected[@]}" | sort) <(awk '$1 !~ /^d/ {print $6}' "$work/contents" | sort) ||
  fail "other files in the package than expected (< expected, > packaged)"
awk '$2 != "root/root" {print; bad=1} END {exit bad}' "$work/contents" || fail "files not owned by root"
dpkg-deb -x "$deb" "$work/unpacked"
file "$work/unpacked/usr/bin/ordalis" | grep -q ", stripped" || fail "ordalis is not stripped"
# A start in the terminal loads none of the window's and the printer targets' libraries.
needed=$(readelf -d "$work/unpacked/usr/bin/ordalis" | grep NEEDED)
grep -Eq "SDL|cups|cairo|fontconfig|ssl|crypto" <<<"$needed" && fail "ordalis itself needs what only its modules need: $needed"
readelf -d "$work/unpacked/usr/lib/ordalis/window.so" | grep -q "NEEDED.*libSDL2" || fail "window.so needs no SDL2"
readelf -d "$work/unpacked/usr/lib/ordalis/print.so" | grep -q "NEEDED.*libcups" || fail "print.so needs no libcups"
readelf -d "$work/unpacked/usr/lib/ordalis/web.so" | grep -q "NEEDED.*libssl" || fail "web.so needs no libssl"
echo "dpkg -c: ${#expected[@]} files, owned by root, the programs stripped, SDL2 and libcups only in the modules"
# Nothing to do on installing or removing: no ld.so path gets a library (the modules are
# loaded by file name).
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Ev '^\./(control|md5sums)?$' && fail "maintainer scripts in the package"

# --- lintian: no error, no warning, and at the pedantic level no other tag ---
if command -v lintian >/dev/null; then
  start=$SECONDS
  tags=$(lintian --pedantic --display-info --display-experimental --fail-on none "$deb" 2>"$work/lintian.err") ||
    { cat "$work/lintian.err"; fail "lintian failed"; }
  [ -z "$tags" ] || fail "lintian reports (mend it, or explain it in packaging/lintian-overrides):"$'\n'"$tags"
  echo "lintian --pedantic -I: no tag ($((SECONDS - start)) s)"
else
  echo "lintian: not checked, it is not installed"
fi

# --- dpkg -i on this machine: only in CI, as root, where no ordalis is installed ---
if [ -z "${ORDALIS_CI:-}${CI:-}" ]; then
  echo "dpkg -i: skipped, it changes the machine (runs in CI, with ORDALIS_CI=1 or CI set)"
  exit 0
fi
[ "$(id -u)" = 0 ] || { echo "dpkg -i: skipped, not root"; exit 0; }
# One package test at a time on a machine, whichever build it comes from.
exec 9>/tmp/ordalis-deb-test.lock
flock -w 120 9 || fail "another package test holds the lock"
if dpkg-query -W -f='${Status}' ordalis 2>/dev/null | grep -q "installed"; then
  echo "dpkg -i: skipped, an ordalis package is installed already and is left alone"
  exit 0
fi
package=$work
name=ordalis-deb-test
. "$(dirname "$0")/../../platform/testing/tmux_driver.sh"                       # a $work of its own for the run
trap 'cleanup; dpkg --purge ordalis >/dev/null 2>&1; rm -rf "$package"' EXIT
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
[ "$(command -v ordalis)" = /usr/bin/ordalis ] || fail "ordalis is not on the PATH: $(command -v ordalis)"
ordalis --version | grep -q "^ordalis $version " || fail "the installed ordalis --version: $(ordalis --version)"
[ "$(man -L C -w ordalis 2>/dev/null)" = /usr/share/man/man1/ordalis.1.gz ] || fail "man does not find ordalis(1)"
[ "$(man -L de -w ordalis 2>/dev/null)" = /usr/share/man/de/man1/ordalis.1.gz ] ||
  fail "man does not find the German ordalis(1) for a German locale"

mkdir -p "$work/anywhere"
tmux_start "$work/anywhere" ordalis
wait_for "Weiter mit der TAB-Taste"
for f in ordahlp.frm ordaref.idd; do
  cmp -s "$work/anywhere/$f" "/usr/share/ordalis/$f" || fail "$f not copied from /usr/share/ordalis"
done
keys F1
wait_for "↔  Willkommen"                                # the help from /usr/lib/ordalis/pictoaid.dle
keys Escape
wait_gone "↔  Willkommen"
keys Tab
wait_for " Anschrift "
end_ordalis "$work/anywhere"
tmux_stop

dpkg --purge ordalis >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge failed"; }
for left in /usr/bin/ordalis /usr/lib/ordalis /usr/share/ordalis /usr/share/doc/ordalis; do
  [ -e "$left" ] && fail "$left is still there after dpkg --purge"
done
echo "dpkg -i: ordalis started by name from a fresh folder; dpkg --purge left nothing"
exit 0
