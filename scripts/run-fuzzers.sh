#!/usr/bin/env bash
# Runs each libFuzzer binary in DIR for SECONDS seconds; fails on the first crash.
set -euo pipefail
dir=$1; seconds=$2
shopt -s nullglob
found=0
for f in "$dir"/fuzz_*; do
  [[ -x "$f" && -f "$f" ]] || continue
  found=1
  name=$(basename "$f")
  corpus="$dir/corpus-$name"; mkdir -p "$corpus"
  echo "== $name for ${seconds}s"
  "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
done
[[ $found -eq 1 ]] || echo "(no fuzz targets yet)"
