#!/usr/bin/env bash
# The committed style, as make test checks it:
#  - the layers of the includes (scripts/check-includes.sh);
#  - clang-format (.clang-format) over every C++ file of the tree;
#  - clang-tidy (.clang-tidy) over the sources changed against main, and the sources that
#    include a changed header; over every source of the build when there is nothing to
#    compare with (on main itself, without a main branch, or when .clang-tidy changed).
# usage: scripts/check-style.sh BUILD_DIR JOBS   (the build must be configured, with its
# generated mask headers (make generated); its compile_commands.json says how to compile)
# ORDALIS_STYLE_BASE=REV compares with REV instead of main.
set -euo pipefail
build=$(realpath "${1:-build}")
jobs=${2:-4}
cd "$(dirname "$0")/.."
root=$(pwd)

# The layers of the includes first: it needs no build and answers at once.
"$root/scripts/check-includes.sh"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | while read -r f; do
    [[ -f "$f" ]] && echo "$f"
  done)
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||')
fi

echo "-- clang-format: ${#files[@]} files"
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "The format differs from .clang-format: 'make format' fixes it." >&2
  exit 1
fi

db="$build/compile_commands.json"
if [[ ! -f "$db" ]]; then
  echo "No $db: configure and build first." >&2
  exit 1
fi
# Every source the build compiles, outside the build tree (generated sources are not ours).
mapfile -t sources < <(sed -n 's/^ *"file": "\(.*\)",\?$/\1/p' "$db" | grep -v "^$build/" | sort -u)

base=""
for ref in ${ORDALIS_STYLE_BASE:-} main origin/main; do
  if git rev-parse --verify -q "$ref^{commit}" >/dev/null 2>&1; then
    base=$(git merge-base HEAD "$ref" 2>/dev/null || true)
    base_name=$ref
    break
  fi
done

# Headers whose text changes with the changed ones: those that include them, and so on.
including_headers() {
  local -A seen=()
  local frontier=("$@") h f next
  for h in "$@"; do seen[$h]=1; done
  while [[ ${#frontier[@]} -gt 0 ]]; do
    next=()
    for h in "${frontier[@]}"; do
      while read -r f; do
        [[ -n "$f" && -z "${seen[$f]:-}" ]] && seen[$f]=1 && next+=("$f")
      done < <(printf '%s\n' "${files[@]}" | grep '\.h$' | xargs grep -l -F "#include \"$h\"" 2>/dev/null || true)
    done
    frontier=("${next[@]}")
  done
  printf '%s\n' "${!seen[@]}"
}

selected=()
if [[ -n "$base" ]]; then
  mapfile -t changed < <({ git diff --name-only --diff-filter=d "$base" --; git ls-files --others --exclude-standard; } | sort -u)
  if [[ ${#changed[@]} -gt 0 ]] && ! printf '%s\n' "${changed[@]}" | grep -qx '.clang-tidy'; then
    mapfile -t changed_headers < <(printf '%s\n' "${changed[@]}" | grep '\.h$' || true)
    mapfile -t headers < <([[ ${#changed_headers[@]} -gt 0 ]] && including_headers "${changed_headers[@]}")
    for src in "${sources[@]}"; do
      rel=${src#"$root"/}
      if printf '%s\n' "${changed[@]}" | grep -qxF "$rel"; then
        selected+=("$src")
        continue
      fi
      for h in "${headers[@]}"; do
        if grep -q -F "#include \"$h\"" "$src"; then
          selected+=("$src")
          break
        fi
      done
    done
    scope="the ${#selected[@]} sources changed against $base_name or including a changed header"
  fi
fi
if [[ -z "${scope:-}" ]]; then
  selected=("${sources[@]}")
  scope="all ${#selected[@]} sources (nothing to compare with)"
fi

echo "-- clang-tidy: $scope"
[[ ${#selected[@]} -eq 0 ]] && exit 0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# clang-tidy's own counts of suppressed warnings go to the log, shown only on failure.
if ! printf '%s\n' "${selected[@]}" | xargs -P "$jobs" -n 2 clang-tidy -p "$build" --quiet 2>"$log"; then
  grep -v -e 'warnings\? generated' -e '^Suppressed' -e 'Use -header-filter' "$log" >&2 || true
  echo "clang-tidy found the above (.clang-tidy lists the checks)." >&2
  exit 1
fi
