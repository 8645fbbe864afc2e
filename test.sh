#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs every test.
source "$(dirname "$0")/scripts/setup.sh"
cd "$BUILD"
ctest --output-on-failure --timeout 300 -j"$(nproc)" "$@"
