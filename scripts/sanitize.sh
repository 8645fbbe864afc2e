#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of its
# own (build-asan/) and runs the whole test suite there once. Any sanitizer report fails the test
# it happens in: UBSan stops at the first finding, ASan at every error, LeakSanitizer at exit.
# Leaks inside system libraries are suppressed (tests/lsan.supp and fuzz/lsan.supp, each entry
# says why). Extra arguments go to ctest, e.g. scripts/sanitize.sh -R test_synth.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SONATECA_ASAN_BUILD:-$ROOT/build-asan}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache
                                          -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONATECA_SANITIZE=ON \
    "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

cat "$ROOT/tests/lsan.supp" "$ROOT/fuzz/lsan.supp" >"$BUILD/lsan.supp"
# intercept_strstr=0: ASan's strstr measures the whole string it searches on every call, and
# libspeechd reads a voice list (over 13,000 lines from espeak-ng, one per variant) with a strstr
# from each line onwards: minutes instead of the 3 s the plain build takes, far past the speech
# bridges' 10 s bound. Nothing of ours calls strstr.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:intercept_strstr=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$BUILD/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
# The instrumented program is several times slower: this run looks for memory and undefined
# behaviour, while the plain suite holds the end-to-end silence limit to its real 300 ms.
export SONATECA_SILENCE_LIMIT_MS="${SONATECA_SILENCE_LIMIT_MS:-1500}"
cd "$BUILD"
# A test that fails is run once more: the instrumented program is slow enough that a private
# speech server or an X server can miss a test's time bound on a loaded machine, while a
# sanitizer finding fails both runs. The plain suite gets no second chance.
ctest --output-on-failure --timeout 600 -j"$(nproc)" --repeat until-pass:2 "$@"
