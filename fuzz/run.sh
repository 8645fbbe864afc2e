#!/usr/bin/env bash
# Builds the fuzz targets when needed (clang, build-fuzz/) and runs each for SECONDS, two at a
# time (FUZZ_JOBS), starting from the seeds the build made and the corpus earlier runs kept
# (build-fuzz/fuzz/work/). Fails on any crash, sanitizer report, leak, hang (an input taking
# more than FUZZ_TIMEOUT seconds, default 10) or out-of-memory (over 2 GB).
#
#   fuzz/run.sh 20                 every target for 20 s (what ./test.sh does under CI)
#   fuzz/run.sh 60 midi cue        only these targets, in this order
#   FUZZ_RUNS=10000000 fuzz/run.sh 3600
#                                  the long run: ten million inputs or an hour each, whichever
#                                  comes first (SECONDS 0 means no time bound)
#   FUZZ_TABLE=FILE                also appends a row per target to FILE as each one ends:
#                                  target, inputs run, seconds, crashes, leaks, hangs, OOMs, result
# Findings are kept in build-fuzz/fuzz/findings/; replay one with
#   build-fuzz/fuzz/fuzz_TARGET FILE
# Stopped by SIGINT or SIGTERM, it stops the fuzzers it runs and still writes their rows.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SONATECA_FUZZ_BUILD:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:?usage: fuzz/run.sh SECONDS [target...]}"
shift
JOBS="${FUZZ_JOBS:-$(nproc)}"
TIMEOUT="${FUZZ_TIMEOUT:-10}"
TABLE="${FUZZ_TABLE:-}"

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
[[ -n "${FUZZ_RUNS:-}" ]] && limit+=(-runs="$FUZZ_RUNS")
# libFuzzer's exit status when it is stopped by a signal: not a finding.
STOPPED=72

if [[ -n "$TABLE" ]]; then
    mkdir -p "$(dirname "$TABLE")"
    [[ -s "$TABLE" ]] || printf '%-18s %12s %7s %7s %5s %5s %4s  %s\n' target inputs seconds \
        crashes leaks hangs OOMs result >"$TABLE"
fi

# One row: how many inputs ran, and what kind of finding ended the run, read from its log.
row() {
    local t="$1" log="$2" rc="$3" secs="$4" runs crash=0 leak=0 hang=0 oom=0 result=ok
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    if grep -q 'LeakSanitizer: detected memory leaks' "$log"; then
        leak=1
    elif grep -q 'SUMMARY: libFuzzer: timeout' "$log"; then
        hang=1
    elif grep -q -E 'SUMMARY: libFuzzer: out-of-memory|out-of-memory \(' "$log"; then
        oom=1
    elif ((rc != 0 && rc != STOPPED)); then
        crash=1
    fi
    ((rc == STOPPED)) && result="stopped before its bound"
    ((crash + leak + hang + oom > 0)) && result="FAILED (see $log)"
    printf '%-18s %12s %7s %7s %5s %5s %4s  %s\n' "$t" "${runs:-?}" "$secs" "$crash" "$leak" \
        "$hang" "$oom" "$result"
}

run_one() {
    local t="$1" work="$FUZZ/work/$t" found="$FUZZ/findings/$t/" log="$FUZZ/logs/$t.log"
    mkdir -p "$work" "$found" "$FUZZ/logs"
    local start=$SECONDS
    # A signal to this shell waits for the fuzzer, which prints its figures as it stops.
    trap 'kill -TERM $fuzzer 2>/dev/null' TERM INT
    (cd "$FUZZ/findings/$t" && exec "$FUZZ/fuzz_$t" "${limit[@]}" -timeout="$TIMEOUT" \
        -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -artifact_prefix="$found" \
        "$work" "$FUZZ/corpus/$t") >"$log" 2>&1 &
    local fuzzer=$!
    local rc
    while :; do
        wait "$fuzzer"
        rc=$?
        kill -0 "$fuzzer" 2>/dev/null || break
    done
    local line
    line=$(row "$t" "$log" "$rc" "$((SECONDS - start))")
    echo "$line"
    [[ -n "$TABLE" ]] && echo "$line" >>"$TABLE"
    ((rc == 0))
}

failed=0
running=0
stopping=0
pids=()
trap 'stopping=1; kill -TERM "${pids[@]}" 2>/dev/null' TERM INT
for t in "${targets[@]}"; do
    ((stopping)) && break
    if [[ ! -x "$FUZZ/fuzz_$t" ]]; then
        echo "no fuzz target $t" >&2
        failed=1
        continue
    fi
    run_one "$t" &
    pids+=($!)
    running=$((running + 1))
    while ((running >= JOBS)); do
        wait -n
        rc=$?
        ((rc > 128 && stopping)) && continue
        ((rc == 0)) || failed=1
        running=$((running - 1))
    done
done
for p in "${pids[@]}"; do
    while kill -0 "$p" 2>/dev/null; do wait "$p" || failed=1; done
done
((stopping)) && failed=1

if ((failed)); then
    echo "fuzzing found problems or was stopped: inputs are in $FUZZ/findings/, logs in" \
        "$FUZZ/logs/" >&2
    grep -l -E 'ERROR|SUMMARY|timeout|out-of-memory' "$FUZZ"/logs/*.log 2>/dev/null |
        while read -r f; do
            echo "== $f"
            grep -m3 -E 'ERROR|SUMMARY|ALARM|out-of-memory' "$f"
        done
    exit 1
fi
echo "fuzzing: no findings"
