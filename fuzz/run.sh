#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for the given number of seconds (default 60):
#   fuzz/run.sh [seconds] [fuzzer...]
# Fuzzers: comma_text numbers task_file settings_file export_template server_answer (all when
# none named).
# Inputs found go to build/fuzz/corpus/<fuzzer>, beside the seeds in fuzz/corpus/<fuzzer>;
# an input that breaks a property or trips a sanitizer is kept in build/fuzz/artifacts and the
# script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
fuzzers=("$@")
[ ${#fuzzers[@]} -eq 0 ] && fuzzers=(comma_text numbers task_file settings_file export_template server_answer)
dir=${KARVEL_FUZZ_BUILD_DIR:-${KARVEL_BUILD_DIR:-build}/fuzz}

CXX=clang++ cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target "${fuzzers[@]/#/fuzz_}"

mkdir -p "$dir/artifacts" "$dir/logs"
for name in "${fuzzers[@]}"; do
    mkdir -p "$dir/corpus/$name"
    # A server's answer may be megabytes: deep nesting and piles of namespace declarations
    # only show at that size.
    max_len=65536
    [ "$name" = server_answer ] && max_len=4194304
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len"
             -print_final_stats=1 -artifact_prefix="$dir/artifacts/$name-")
    [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
    echo "== $name for ${seconds}s (log: $dir/logs/$name.log)"
    status=0
    "$dir/fuzz_$name" "${options[@]}" "$dir/corpus/$name" "fuzz/corpus/$name" \
        >"$dir/logs/$name.log" 2>&1 || status=$?
    grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|Property failed)|^==[0-9]+==ERROR|runtime error|Test unit written' \
        "$dir/logs/$name.log" || true
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$name failed (exit $status); the input is in $dir/artifacts"
        exit 1
    fi
done
