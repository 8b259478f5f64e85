#!/usr/bin/env bash
# The manual pages, in German and in English: each clean for mandoc -T lint and for
# man --warnings (groff, as man shows them), with the sections of its language, and
# describing every option its program's --help names; and the English page a translation
# of the German one paragraph for paragraph (the same sections, paragraphs, lists and
# examples in the same order), so that a change to one shows in the other.
#
#   manual_pages_test.sh MANDIR PROGRAM...      (the pages are MANDIR/de/NAME.1, MANDIR/en/NAME.1)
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

# The sections every page has, and the English name of each German section.
declare -A required=([de]="BEZEICHNUNG|ÜBERSICHT|BESCHREIBUNG|OPTIONEN|RÜCKGABEWERT|SIEHE AUCH"
                     [en]="NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|SEE ALSO")
declare -A english=([BEZEICHNUNG]=NAME [ÜBERSICHT]=SYNOPSIS [BESCHREIBUNG]=DESCRIPTION [BEFEHLE]=COMMANDS
                    [OPTIONEN]=OPTIONS [UMGEBUNG]=ENVIRONMENT [DATEIEN]=FILES [RÜCKGABEWERT]="EXIT STATUS"
                    [BEISPIELE]=EXAMPLES ["SIEHE AUCH"]="SEE ALSO")

# The outline of a page: its section headings and the macros that open paragraphs,
# lists, indents, synopses and examples, one a line.
outline() { grep -E '^\.(SH|SS|TP|IP|PP|RS|RE|SY|YS|EX|EE)( |$)' "$1" | sed -E 's/^\.(SY|TP|IP) .*/.\1/; s/"//g'; }

for program in "$@"; do
  name=$(basename "$program")
  options=$("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
  for language in de en; do
    page=$mandir/$language/$name.1
    [ -f "$page" ] || { fail "no manual page $page"; continue; }
    lint=$(mandoc -T lint -W style "$page" 2>&1) || fail "mandoc -T lint $language/$name.1: $lint"
    [ -z "$lint" ] || fail "mandoc -T lint $language/$name.1: $lint"
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings $language/$name.1: $warnings"
    shown=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null)
    IFS='|' read -ra sections <<<"${required[$language]}"
    for section in "${sections[@]}"; do
      grep -q "^$section\$" <<<"$shown" || fail "$language/$name.1 has no section $section"
    done
    for option in $options; do
      grep -qF -- "$option" <<<"$shown" || fail "$language/$name.1 does not describe $option"
    done
  done
  [ -f "$mandir/de/$name.1" ] && [ -f "$mandir/en/$name.1" ] || continue
  translated=$(outline "$mandir/de/$name.1" | while IFS= read -r line; do
    if [[ "$line" == ".SH "* ]]; then
      heading=${line#.SH }
      echo ".SH ${english[$heading]:-$heading}"
    else
      echo "$line"
    fi
  done)
  drift=$(diff <(echo "$translated") <(outline "$mandir/en/$name.1"))
  [ -z "$drift" ] || fail "en/$name.1 does not follow de/$name.1 paragraph for paragraph (< de, > en): $drift"
  echo "$name.1, de and en: clean for mandoc and groff; document $(echo $options)"
done
exit $((failures > 0))
