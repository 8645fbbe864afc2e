#!/usr/bin/env bash
# The program with the second voice (TRADUTOR SAPI=Sim, SERVFALA TIPOSAPI=3): it greets, echoes a
# key, reads a text aloud with the voice package (its 16-bit 16 kHz samples, exactly as the voice
# renders them, reach the sound device), a key stops the reading, and "f" ends with 0.
set -euo pipefail
source "$(dirname "$0")/common.bash"
BIN="${SONATECA_BINARY_DIR:?}"
DATA="$BIN/share/teluva"

start_xvfb
mkdir -p "$work/win"
sed -e 's/^SAPI=N/SAPI=Sim/' -e 's/^TIPOSAPI=0/TIPOSAPI=3/' "$DATA/TELUVA.INI" >"$work/win/TELUVA.INI"
grep -q '^TIPOSAPI=3' "$work/win/TELUVA.INI" || fail "no TIPOSAPI key to set"

# What the voice says for the text the program reads aloud when a file is not found.
text="$(printf 'O arquivo n\xe3o foi encontrado.')"
"$BIN/voice_say" "$DATA/voz" "$work/said.wav" "$text" || fail "voice_say"

# The device is reopened at every change of format, and the disk driver truncates its file at
# each open: a pipe read into one capture keeps all of it.
mkfifo "$work/sound"
: >"$work/capture.raw"
exec 4<>"$work/sound"
cat <&4 >>"$work/capture.raw" &
pids+=($!)
export TELUVA_WINDIR="$work/win" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound"

# Whether the voice's rendering was heard from the first loud stretch after this fraction of it
# (a silent stretch would be found anywhere).
heard_voice() {
    python3 - "$work/capture.raw" "$work/said.wav" "$1" <<'PY'
import struct, sys
capture = open(sys.argv[1], 'rb').read()
said = open(sys.argv[2], 'rb').read()[44:]
at = int(len(said) * float(sys.argv[3])) // 2 * 2
while at + 1200 <= len(said):
    piece = said[at:at + 1200]
    if max(abs(v) for v in struct.unpack('<600h', piece)) > 3000:
        sys.exit(0 if piece in capture else 1)
    at += 200
sys.exit(2)
PY
}
heard_file() {
    python3 - "$work/capture.raw" "$1" <<'PY'
import sys
capture = open(sys.argv[1], 'rb').read()
wav = open(sys.argv[2], 'rb').read()
samples = wav[wav.index(b'data') + 8:]
sys.exit(0 if samples[len(samples) // 4:len(samples) // 4 + 1500] in capture else 1)
PY
}
wait_for() {
    local i
    for i in $(seq 300); do "$@" && return 0; sleep 0.1; done
    fail "gave up waiting for: $*"
}

"$BIN/sonateca" >"$work/out.txt" 2>&1 &
prog=$!
win=$(focus_window --pid "$prog")
wait_for heard_file "$DATA/som/sonateca/KTQUALOP.wav"
xdotool key --window "$win" a
wait_for heard_file "$DATA/som/letras/_97.wav"
wait_for heard_file "$DATA/som/sonateca/KTDIGNOM.wav"
xdotool type --window "$win" "zz.xyz"
xdotool key --window "$win" Return
# The beginning of the text is heard from the voice package; "f" stops it there and, left in the
# queue, ends the program at the menu.
wait_for heard_voice 0.15
xdotool key --window "$win" f
code=0
for _ in $(seq 200); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
wait "$prog" || code=$?
prog=""
((code == 0)) || fail "exit code $code"
sleep 0.5
heard_voice 0.15 || fail "the voice package's text was not heard"
late=0
heard_voice 0.7 || late=$?
((late != 0)) || fail "the key did not stop the voice package"
((late == 1)) || fail "the voice's rendering has no loud stretch after 70 %"
echo "ok"
