#!/usr/bin/env bash
# The program as a new user meets it outside the build tree:
# 1. installed with `cmake --install` into a temporary prefix and started from another folder with
#    an empty configuration folder, it greets (the greeting's samples are in the captured sound),
#    and a file given on the command line plays; --help and --version answer;
# 2. with its data folder missing, the failure is heard and the missing folder is written;
# 3. with no sound device, the warning is written and the program still takes keys and ends
#    with 0.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
source "$(dirname "$0")/common.bash"

prefix="$work/prefix with space"
cmake --install "$BIN" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(tail -5 "$work/install.log")"
for f in bin/sonateca share/teluva/TELUVA.INI share/teluva/som/sonateca/KTNICIAL.wav \
    share/teluva/som/difones/DIFONES3.IND share/applications/sonateca.desktop \
    share/man/man1/sonateca.1; do
    [[ -e "$prefix/$f" ]] || fail "not installed: $f"
done
! grep -q "$BIN" "$prefix/share/teluva/TELUVA.INI" || fail "the installed TELUVA.INI names the build tree"
grep -q '^Categories=.*AudioVideo.*Accessibility' "$prefix/share/applications/sonateca.desktop" ||
    fail "menu entry categories"
PROG="$prefix/bin/sonateca"
"$PROG" --help | grep -q -- '--version' || fail "--help"
[[ "$("$PROG" --version | head -1)" =~ ^sonateca\ [0-9] ]] || fail "--version"
code=0
"$PROG" --no-such-option 2>"$work/err" || code=$?
((code == 2)) && grep -q -- '--help' "$work/err" || fail "an unknown option (code $code)"

start_xvfb
# Sound: SDL's disk driver writes into a pipe drained into capture.raw.
mkfifo "$work/audio"
exec 4<>"$work/audio"
cat <&4 >"$work/capture.raw" &
pids+=($!)
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio" SDL_DISKAUDIODELAY=1
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"

wait_for() {  # command... : up to 30 s
    for _ in $(seq 300); do "$@" && return 0; sleep 0.1; done
    return 1
}
ended() {
    local code=0
    for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$prog" 2>/dev/null && fail "still running"
    wait "$prog" || code=$?
    prog=""
    [[ $code -eq 0 ]] || fail "exit code $code"
}

# 1. An empty configuration folder: the defaults installed beside the program speak.
export TELUVA_WINDIR="$work/win"
mkdir -p "$TELUVA_WINDIR"
"$PROG" 2>"$work/run.log" &
prog=$!
focus_window --class sonateca >/dev/null
wait_for heard "$prefix/share/teluva/som/sonateca/KTNICIAL.wav" || fail "no greeting: $(cat "$work/run.log")"
wait_for heard "$prefix/share/teluva/som/sonateca/KTQUALOP.wav" || fail "no prompt"
xdotool key f
ended
sox -q -n -r 44100 -b 16 -c 2 "$work/tom.wav" synth 1.5 sine 440 vol 0.5
SONATECA_MEDIA_OPTIONS="ao=pcm;ao-pcm-waveheader=no;vo=null;ao-pcm-file=$work/media.raw" \
    "$PROG" "$work/tom.wav" 2>>"$work/run.log" &
prog=$!
focus_window --class sonateca >/dev/null
played() { [[ -f "$work/media.raw" && $(stat -c %s "$work/media.raw") -ge 250000 ]]; }
wait_for played || fail "the file did not play: $(cat "$work/run.log")"
xdotool key Escape
ended

# 2. The data folder is missing: the failure is heard (not silence), and the folder is named on
# standard error (and on the screen). Enter ends the program.
: >"$work/capture.raw"
TELUVA_DATA="$work/nowhere/teluva" "$PROG" 2>"$work/fail.log" &
prog=$!
focus_window --class sonateca >/dev/null
named() { grep -q "$work/nowhere/teluva" "$work/fail.log"; }
wait_for named || fail "the missing folder is not named: $(cat "$work/fail.log")"
loud() {
    python3 - "$work/capture.raw" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
sys.exit(0 if sum(1 for b in data if abs(b - 128) > 16) > 2000 else 1)
PY
}
wait_for loud || fail "the failure was not heard"
sleep 1
xdotool key Return
ended

# 3. No sound device at all: a written warning, and the program still works and ends with 0.
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/no-alsa.conf" "$PROG" 2>"$work/mute.log" &
prog=$!
focus_window --class sonateca >/dev/null
warned() { grep -q "nenhum dispositivo de som" "$work/mute.log"; }
wait_for warned || fail "no warning: $(cat "$work/mute.log")"
sleep 1
xdotool key f
ended
echo ok
