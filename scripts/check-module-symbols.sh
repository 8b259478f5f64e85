#!/usr/bin/env bash
# A module that the program loads at run time takes the platform from the program: every
# symbol that neither the module nor its libraries define must be one the program
# exports. Lists those it does not and fails, so that the build stops instead of the
# module's load in the middle of a run.
#
#   check-module-symbols.sh MODULE PROGRAM STAMP
set -u
module=${1:?usage: check-module-symbols.sh MODULE PROGRAM STAMP}
program=${2:?usage: check-module-symbols.sh MODULE PROGRAM STAMP}
stamp=${3:?usage: check-module-symbols.sh MODULE PROGRAM STAMP}
wanted=$(LC_ALL=C ldd -r "$module" 2>&1 | sed -n 's/^undefined symbol: \([^[:space:]]*\).*/\1/p' | sort -u)
exported=$(nm -D --defined-only "$program" | awk '{print $3}' | sed 's/@.*//' | sort -u)
missing=$(comm -23 <(printf '%s\n' "$wanted" | sed '/^$/d') <(printf '%s\n' "$exported"))
if [ -n "$missing" ]; then
  echo "$(basename "$module") needs what $(basename "$program") does not export:" >&2
  printf '%s\n' "$missing" | c++filt >&2
  exit 1
fi
touch "$stamp"
