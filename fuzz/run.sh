#!/usr/bin/env bash
# Builds the fuzz targets when needed (clang, build-fuzz/) and runs each for SECONDS, two at a
# time (FUZZ_JOBS), starting from the seeds the build made and the corpus earlier runs kept
# (build-fuzz/fuzz/work/). Fails on any crash, sanitizer report, leak, hang (an input taking
# more than FUZZ_TIMEOUT seconds, default 10) or out-of-memory (over 2 GB).
#
#   fuzz/run.sh 20                 every target for 20 s (what ./test.sh does under CI)
#   fuzz/run.sh 3600               the long run: an hour each
#   fuzz/run.sh 60 midi cue        only these targets
#   FUZZ_RUNS=10000000 fuzz/run.sh 0   ten million inputs each instead of a time
# Findings are kept in build-fuzz/fuzz/findings/; replay one with
#   build-fuzz/fuzz/fuzz_TARGET FILE
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SONATECA_FUZZ_BUILD:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:?usage: fuzz/run.sh SECONDS [target...]}"
shift
JOBS="${FUZZ_JOBS:-$(nproc)}"
TIMEOUT="${FUZZ_TIMEOUT:-10}"

if [[ ! -f "$BUILD/CMakeCache.txt" ]]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache
                                              -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONATECA_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null || exit 1
fi
cmake --build "$BUILD" -j"$(nproc)" --target fuzz_all >/dev/null || {
    echo "fuzz build failed" >&2
    exit 1
}

FUZZ="$BUILD/fuzz"
targets=("$@")
if ((${#targets[@]} == 0)); then
    for exe in "$FUZZ"/fuzz_*; do
        name="${exe##*/fuzz_}"
        [[ "$name" == seeds ]] || targets+=("$name")
    done
fi

SUPP="$FUZZ/lsan.supp"
cat "$ROOT/tests/lsan.supp" "$ROOT/fuzz/lsan.supp" >"$SUPP" 2>/dev/null
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$SUPP:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
limit=(-max_total_time="$SECONDS_EACH")
[[ -n "${FUZZ_RUNS:-}" ]] && limit=(-runs="$FUZZ_RUNS")

run_one() {
    local t="$1" work="$FUZZ/work/$t" found="$FUZZ/findings/$t/" log="$FUZZ/logs/$t.log"
    mkdir -p "$work" "$found" "$FUZZ/logs"
    local start=$SECONDS
    (cd "$FUZZ/findings/$t" && "$FUZZ/fuzz_$t" "${limit[@]}" -timeout="$TIMEOUT" \
        -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -artifact_prefix="$found" \
        "$work" "$FUZZ/corpus/$t") >"$log" 2>&1
    local rc=$? runs
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    printf '%-18s %12s runs %6s s  %s\n' "$t" "${runs:-?}" "$((SECONDS - start))" \
        "$([[ $rc == 0 ]] && echo ok || echo "FAILED (see $log)")"
    return $rc
}

failed=0
running=0
declare -A pids
for t in "${targets[@]}"; do
    if [[ ! -x "$FUZZ/fuzz_$t" ]]; then
        echo "no fuzz target $t" >&2
        failed=1
        continue
    fi
    run_one "$t" &
    pids[$t]=$!
    running=$((running + 1))
    if ((running >= JOBS)); then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
done

if ((failed)); then
    echo "fuzzing found problems: inputs are in $FUZZ/findings/, logs in $FUZZ/logs/" >&2
    grep -l -E 'ERROR|SUMMARY|timeout|out-of-memory' "$FUZZ"/logs/*.log 2>/dev/null |
        while read -r f; do
            echo "== $f"
            grep -m3 -E 'ERROR|SUMMARY|ALARM|out-of-memory' "$f"
        done
    exit 1
fi
echo "fuzzing: no findings"
