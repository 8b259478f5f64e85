#!/usr/bin/env bash
# Installs a build under PREFIX, below DESTDIR when one is given (`make install`), the
# programs stripped of their debug information (the build keeps it), and adds
# what it installed to the list `make uninstall` removes: every file, with the DESTDIR,
# and every folder the install made (marked by a trailing "/"), so that uninstalling
# leaves the machine as it was.
#
#   scripts/install.sh BUILD PREFIX [DESTDIR] [LIST]      LIST: BUILD/installed-files.txt
#
# CMake's own manifest (BUILD/install_manifest.txt) is not kept for this: it lacks the
# DESTDIR, and packaging the build (cpack) writes it anew.
set -euo pipefail
build=${1:?usage: install.sh BUILD PREFIX [DESTDIR] [LIST]}
prefix=${2:?usage: install.sh BUILD PREFIX [DESTDIR] [LIST]}
destdir=${3:-}
list=${4:-$build/installed-files.txt}
[[ -n "$destdir" ]] && destdir=$(realpath -m -- "$destdir")
manifest=$build/install_manifest.txt

# A trial install into a folder of its own names the files; the folders they need that
# are not there yet are the ones the install makes.
stage=$(mktemp -d "${TMPDIR:-/tmp}/ordalis-install-XXXXXX")
trap 'rm -rf -- "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --strip >/dev/null
declare -A made=()
while IFS= read -r file || [[ -n "$file" ]]; do
  folder=$(dirname -- "$destdir$file")
  while [[ "$folder" != / && ! -e "$folder" && -z "${made[$folder]:-}" ]]; do
    made[$folder]=1
    folder=$(dirname -- "$folder")
  done
done <"$manifest"

DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" --strip
{
  [[ -f "$list" ]] && cat -- "$list"
  while IFS= read -r file || [[ -n "$file" ]]; do
    [[ -n "$file" ]] && printf '%s%s\n' "$destdir" "$file"
  done <"$manifest"
  for folder in "${!made[@]}"; do printf '%s/\n' "$folder"; done
} | sort -u >"$list.new"
mv -- "$list.new" "$list"
