#!/usr/bin/env bash
# The layers, one way only: the code of each folder below includes its own headers and
# those of the folders it builds on, nothing else. `make style` runs this check.
#
#   platform/runtime <- platform/printing <- platform/pc <- platform/frontends
#     <- forms/engine <- forms/maskc, forms/access <- the programs <- tools, bench
#
# A test or fuzz target (a file below a tests/ or fuzz/ folder) may also include the
# whole platform (the headless front end, the printer targets, platform/testing) and the
# mask fixtures (forms/maskc, forms/engine/fuzz). Nothing else includes a test's header.
# A file in a folder the table does not know is reported too: a new folder gets its line.
# usage: scripts/check-includes.sh   (exit 1 and one line per wrong include)
set -euo pipefail
cd "$(dirname "$0")/.."

# folder                       what it builds on (a folder, or a single header)
layers='
platform/runtime
platform/printing              platform/runtime
platform/pc                    platform/printing platform/runtime
platform/frontends/headless    platform/pc platform/printing platform/runtime
platform/frontends/terminal    platform/pc platform/printing platform/runtime
platform/frontends/window      platform/pc platform/runtime
platform/frontends/web         platform/frontends/terminal/session.h platform/frontends/window/layout.h platform/pc platform/printing platform/runtime
platform/frontends             platform/frontends/terminal platform/frontends/window platform/frontends/web platform/pc platform/printing platform/runtime
platform/testing               platform
forms/engine                   platform/pc platform/runtime
forms/maskc                    forms/engine platform/runtime
forms/access                   forms/engine platform/pc platform/runtime masks
utilities/duzezore             platform/pc platform/printing platform/runtime
utilities/rudavuvu             forms/engine platform/pc platform/runtime
calculator                     forms/access forms/engine platform/pc platform/runtime masks
help                           forms/access forms/engine platform/pc platform/runtime masks
contract/logic                 platform/pc platform/printing platform/runtime
contract                       contract/logic calculator utilities forms/access forms/engine platform/frontends/display.h platform/pc platform/printing platform/runtime masks
tools                          *
bench                          *
'
tests_may='platform forms/maskc forms/engine/fuzz'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z --cached --others --exclude-standard -- '*.h' '*.cpp'; }
else
  list() { find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0 | sed -z 's|^\./||'; }
fi

{ list | xargs -0 grep -H -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true; } | awk -v layers="$layers" -v tests_may="$tests_may" '
  BEGIN {
    n = split(layers, rows, "\n")
    for (i = 1; i <= n; i++) {
      k = split(rows[i], w, /[ \t]+/)
      if (k == 0 || w[1] == "") continue
      comps[++ncomps] = w[1]
      may[w[1]] = ""
      for (j = 2; j <= k; j++) if (w[j] != "") may[w[1]] = may[w[1]] " " w[j]
    }
    split(tests_may, extra, " ")
    bad = 0
  }
  # The folder of the table that holds `path` (the longest that does), or "".
  function layer_of(path,    i, best) {
    if (path ~ /^masks\//) return "masks"
    best = ""
    for (i = 1; i <= ncomps; i++)
      if ((path == comps[i] || index(path, comps[i] "/") == 1) && length(comps[i]) > length(best)) best = comps[i]
    return best
  }
  function within(path, place) { return path == place || index(path, place "/") == 1 }
  function is_test(path) { return path ~ /(^|\/)(tests|fuzz)\// }
  {
    file = $0; sub(/:.*/, "", file)
    line = $0; sub(/^[^:]*:/, "", line); sub(/:.*/, "", line)
    header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
    from = layer_of(file)
    if (from == "") {
      if (!(file in unplaced)) print file ": its folder has no line in the layer table of scripts/check-includes.sh"
      unplaced[file] = 1; bad = 1; next
    }
    to = layer_of(header)
    if (is_test(header) && !is_test(file)) {
      print file ":" line ": includes \"" header "\", a test'"'"'s header, from code that is not a test"; bad = 1; next
    }
    if (to == from || may[from] ~ /(^| )\*( |$)/) next
    k = split(may[from], allowed, " ")
    for (i = 1; i <= k; i++) if (within(header, allowed[i])) next
    if (is_test(file)) for (i in extra) if (within(header, extra[i])) next
    print file ":" line ": includes \"" header "\" (" (to == "" ? "no layer" : to) "), which " from " may not: it builds on" (may[from] == "" ? " nothing else" : may[from])
    bad = 1
  }
  END { exit bad }
' || {
  echo "Includes that go against the layers (scripts/check-includes.sh lists what builds on what)." >&2
  exit 1
}
echo "-- includes: every folder includes only the layers it builds on"
