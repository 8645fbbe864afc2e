#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs every test.
# Under CI (CI=true) or with SONATECA_RELIABILITY=1 it then also runs the whole suite once under
# AddressSanitizer and UBSan (scripts/sanitize.sh) and every fuzz target for a short smoke time
# (fuzz/run.sh, FUZZ_SECONDS each, default 20).
source "$(dirname "$0")/scripts/setup.sh"
cd "$BUILD"
status=0
ctest --output-on-failure --timeout 300 -j"$(nproc)" "$@" || status=$?
if [[ "${CI:-}" == true || -n "${SONATECA_RELIABILITY:-}" ]]; then
    "$ROOT/scripts/sanitize.sh" || status=1
    "$ROOT/fuzz/run.sh" "${FUZZ_SECONDS:-20}" || status=1
fi
exit $status
