#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and starts Sonateca.
source "$(dirname "$0")/scripts/setup.sh"
exec "$BUILD/sonateca" "$@"
