#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and starts Sonateca. Only the program and its voice
# data are built; when nothing changed since the last build, it starts at once.
SETUP_TARGETS="sonateca voicedata"
source "$(dirname "$0")/scripts/setup.sh"
exec "$BUILD/sonateca" "$@"
