#!/usr/bin/env bash
# The manual pages: clean for mandoc -T lint and for man --warnings (groff, as man shows
# them), and each documents every option its program's --help names.
#
#   manual_pages_test.sh MANDIR PROGRAM...      (the pages are MANDIR/NAME.1)
set -u
mandir=${1:?usage: manual_pages_test.sh MANDIR PROGRAM...}
shift
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
command -v mandoc >/dev/null || { echo "mandoc not installed: skipped"; exit 77; }
command -v man >/dev/null || { echo "man not installed: skipped"; exit 77; }

for program in "$@"; do
  name=$(basename "$program")
  page=$mandir/$name.1
  [ -f "$page" ] || { fail "no manual page $page"; continue; }
  lint=$(mandoc -T lint -W style "$page" 2>&1) || fail "mandoc -T lint $name.1: $lint"
  [ -z "$lint" ] || fail "mandoc -T lint $name.1: $lint"
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings $name.1: $warnings"
  shown=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null)
  for section in BEZEICHNUNG ÜBERSICHT BESCHREIBUNG OPTIONEN RÜCKGABEWERT "SIEHE AUCH"; do
    grep -q "^$section\$" <<<"$shown" || fail "$name.1 has no section $section"
  done
  options=$("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
  for option in $options; do
    grep -qF -- "$option" <<<"$shown" || fail "$name.1 does not describe $option"
  done
  echo "$name.1: clean for mandoc and groff; documents $(echo $options)"
done
exit $((failures > 0))
