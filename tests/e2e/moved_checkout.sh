#!/usr/bin/env bash
# A checkout moved after its first build: ./run.sh configures again for the new place (the old
# CMake cache names the old folder), builds, and the program greets from there, with a
# configuration made for the new place that names no folder of the old one.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
SRC="${SONATECA_SOURCE_DIR:?}"
source "$(dirname "$0")/common.bash"

# The sources as they are now, and the build made for the old place, side by side.
moved="$work/moved checkout"
mkdir -p "$moved"
tar -C "$SRC" --exclude=./build --exclude=./.git --exclude='./build-*' -cf - . | tar -C "$moved" -xf -
cp -a "$BIN" "$moved/build"
grep -q "^CMAKE_HOME_DIRECTORY:INTERNAL=$SRC\$" "$moved/build/CMakeCache.txt" ||
    fail "the copied cache does not name the old folder"

start_xvfb
mkfifo "$work/audio"
exec 4<>"$work/audio"
cat <&4 >"$work/capture.raw" &
pids+=($!)
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio" SDL_DISKAUDIODELAY=1
export TELUVA_WINDIR="$work/win"
unset SONATECA_BUILD

"$moved/run.sh" >"$work/run.out" 2>"$work/run.err" &
prog=$!
greeted=""
for _ in $(seq 9000); do  # the build may take minutes on a busy machine
    kill -0 "$prog" 2>/dev/null || fail "run.sh ended: $(tail -20 "$work/run.err")"
    if heard "$moved/build/share/teluva/som/sonateca/KTNICIAL.wav" 2>/dev/null; then
        greeted=1
        break
    fi
    sleep 0.1
done
[[ -n "$greeted" ]] || fail "no greeting: $(tail -20 "$work/run.err")"
grep -q "moved" "$work/run.err" || fail "run.sh did not say the checkout moved"
# The build spoke in one progress line, not in pages of compiler output (SDL's disk driver adds
# its own two lines).
lines=$(grep -vc '^CRITICAL' "$work/run.err" || true)
((lines <= 4)) || fail "run.sh printed $lines lines: $(grep -v '^CRITICAL' "$work/run.err")"
! grep -q "$SRC" "$TELUVA_WINDIR/TELUVA.INI" || fail "the configuration names the old folder"
focus_window --class sonateca >/dev/null
xdotool key f
for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
code=0
wait "$prog" || code=$?
prog=""
((code == 0)) || fail "exit code $code"

# Started again with nothing changed, run.sh does not build.
start=$(date +%s%N)
"$moved/run.sh" --version >"$work/again.out" 2>"$work/again.err"
ms=$((($(date +%s%N) - start) / 1000000))
grep -q '^sonateca ' "$work/again.out" || fail "--version through run.sh"
[[ ! -s "$work/again.err" ]] || fail "run.sh built again: $(cat "$work/again.err")"
echo "ok (second start of run.sh --version: $ms ms)"
