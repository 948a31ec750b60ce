#!/bin/sh
# run_fuzzer.sh <fuzzer> <seconds> <seed dir> <regression dir> <work dir>
# Replays the kept regression inputs, then fuzzes for a bounded time. A crash
# leaves its input in the work dir; keep it under regressions/ with a name
# that says what broke.
set -e
fuzzer=$1 seconds=$2 seeds=$3 regressions=$4 work=$5
mkdir -p "$work/corpus" "$work/artifacts"
set -- "$regressions"/*
if [ -e "$1" ]; then
  "$fuzzer" -artifact_prefix="$work/artifacts/" "$@"
fi
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
