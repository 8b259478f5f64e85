#!/usr/bin/env bash
# Runs each libFuzzer binary in DIR for SECONDS seconds, JOBS of them at once (default:
# one per processor), each on its corpus DIR/corpus-<name>. Their output is shown target
# by target once all have ended, the last lines of each, and the whole report of any that
# found a crash, a leak, a time-out or ran out of memory; then the script fails.
#
#   scripts/run-fuzzers.sh build-fuzz/fuzz 30 [JOBS]
set -euo pipefail
dir=$1
seconds=$2
jobs=${3:-$(nproc)}
shopt -s nullglob
targets=()
for f in "$dir"/fuzz_*; do
  [[ -x "$f" && -f "$f" ]] && targets+=("$f")
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "(no fuzz targets yet)"
  exit 0
fi

logs=$(mktemp -d "${TMPDIR:-/tmp}/ordalis-fuzz-XXXXXX")
trap 'rm -rf "$logs"' EXIT
echo "== ${#targets[@]} fuzz targets for ${seconds}s each, up to $jobs at once"
for f in "${targets[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
  name=$(basename "$f")
  mkdir -p "$dir/corpus-$name"
  (
    code=0
    "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$dir/corpus-$name" \
      >"$logs/$name.log" 2>&1 || code=$?
    echo "$code" >"$logs/$name.code"
  ) &
done
wait

failed=()
for f in "${targets[@]}"; do
  name=$(basename "$f")
  echo "== $name for ${seconds}s"
  if [[ "$(cat "$logs/$name.code" 2>/dev/null)" == 0 ]]; then
    tail -n 12 "$logs/$name.log"
  else
    cat "$logs/$name.log"  # the whole report: the input, the stack, the file written
    failed+=("$name")
  fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
