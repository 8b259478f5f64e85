#!/usr/bin/env bash
# Removes what `make install` installed (`make uninstall`): the files of the list
# scripts/install.sh keeps, then the folders the install made, deepest first, as far as
# they are empty; then the list. Nothing else is touched.
#
#   scripts/uninstall.sh LIST
set -euo pipefail
list=${1:?usage: uninstall.sh LIST}
if [[ ! -f "$list" ]]; then
  echo "Nothing to uninstall: $list is missing (make install writes it)." >&2
  exit 1
fi
folders=()
while IFS= read -r entry || [[ -n "$entry" ]]; do
  [[ -n "$entry" ]] || continue
  if [[ "$entry" == */ ]]; then
    folders+=("${entry%/}")
  elif [[ -L "$entry" || -f "$entry" ]]; then
    rm -f -- "$entry"
    echo "Removed: $entry"
  elif [[ -e "$entry" ]]; then
    echo "Left alone, no longer a file: $entry" >&2
  fi
done <"$list"
# Deepest first; rmdir removes a folder only when it is empty.
while IFS= read -r folder; do
  [[ -n "$folder" ]] && rmdir -- "$folder" 2>/dev/null && echo "Removed: $folder/"
done < <(printf '%s\n' "${folders[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
rm -f -- "$list"
