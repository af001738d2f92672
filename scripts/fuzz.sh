#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz build for the given number of seconds each,
# on its seed corpus (<folder>/fuzz/corpus/<target>) copied into a scratch folder.
set -euo pipefail
build=$1; seconds=$2
top=$(cd "$(dirname "$0")/.." && pwd)
status=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work=$build/fuzz-work/$name
  mkdir -p "$work"
  for seed in "$top"/*/fuzz/corpus/"$name"; do [ -d "$seed" ] && cp -n "$seed"/* "$work"/ 2>/dev/null; done; true
  echo "== $name: ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work" 2>"$build/$name.log"; then
    echo "$name FAILED, see $build/$name.log"; status=1
  fi
  grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$build/$name.log" | tail -2 || true
done
exit $status
