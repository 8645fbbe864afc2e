#!/usr/bin/env bash
# End to end, on bad data the user may have: a TELUVA.INI that is garbage, empty, cut short or
# huge, and voice data files that are missing, empty or random. Each case either greets (the
# greeting's samples are in the captured sound) and ends with F, or says its start-up error
# (written on standard error with what is missing, heard as a loud signal) and ends with Enter;
# the exit code is 0 either way, and neither TELUVA.INI nor any data file has changed.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
source "$(dirname "$0")/common.bash"

start_xvfb
export TELUVA_WINDIR="$work/win" SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=1
mkdir -p "$TELUVA_WINDIR"
ini="$TELUVA_WINDIR/TELUVA.INI"
built="$BIN/share/teluva/TELUVA.INI"
greeting="$BIN/share/teluva/som/sonateca/KTNICIAL.wav"
# Bytes that are the same on every run.
random_bytes() { python3 -c "import random,sys; random.seed($2); sys.stdout.buffer.write(random.randbytes($1))"; }

# Whether the middle of the greeting is in the capture.
greeted() {
    python3 - "$capture" "$greeting" <<'PY'
import sys
capture = open(sys.argv[1], 'rb').read() if __import__('os').path.exists(sys.argv[1]) else b''
wav = open(sys.argv[2], 'rb').read()
samples = wav[wav.index(b'data') + 8:]
sys.exit(0 if samples[len(samples) // 4: len(samples) // 4 + 1500] in capture else 1)
PY
}
loud() {
    python3 - "$capture" <<'PY'
import os, sys
data = open(sys.argv[1], 'rb').read() if os.path.exists(sys.argv[1]) else b''
sys.exit(0 if sum(1 for b in data if abs(b - 128) > 16) > 2000 else 1)
PY
}
wait_for() {  # command... : up to 60 s
    for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
    return 1
}
said() { grep -q "$1" "$work/err"; }
# Everything the program may read, with its bytes: nothing of it may change.
snapshot() { (cd "$work" && { find win data -type f -exec md5sum {} + 2>/dev/null || true; } | sort); }

# attempt NAME EXPECTED: runs the program on what is in place now. EXPECTED is "greets" or the
# start of the written start-up error.
attempt() {
    local name="$1" expected="$2" code=0 before
    before="$(snapshot)"
    capture="$work/$name.raw"
    SDL_DISKAUDIOFILE="$capture" "$BIN/sonateca" 2>"$work/err" &
    prog=$!
    focus_window --class sonateca >/dev/null
    if [[ "$expected" == greets ]]; then
        wait_for greeted || fail "$name: no greeting: $(cat "$work/err")"
        xdotool key f
    else
        wait_for said "$expected" || fail "$name: not written \"$expected\": $(cat "$work/err")"
        wait_for loud || fail "$name: the start-up error was not heard"
        sleep 0.5
        xdotool key Return
    fi
    for _ in $(seq 150); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$prog" 2>/dev/null && fail "$name: the program did not end"
    wait "$prog" || code=$?
    prog=""
    ((code == 0)) || fail "$name: exit code $code"
    [[ "$(snapshot)" == "$before" ]] || fail "$name: a file the program read has changed"
    echo "$name: ok $(grep -m1 -v CRITICAL "$work/err" || true)"
}

# 1. TELUVA.INI. Without the voice's keys the database has no name: start-up error 1, naming it.
missing_db="erro de inicializa.* 1, banco de dados de voz"
random_bytes 4000 19 >"$ini"
attempt ini-garbage "$missing_db"
: >"$ini"
attempt ini-empty "$missing_db"
# Cut in the middle of the database name the speed in use (3) asks for.
head -c "$(($(grep -b -o '^DIFONES3=' "$built" | cut -d: -f1) + 12))" "$built" >"$ini"
attempt ini-truncated "$missing_db"
# Ten megabytes: the settings at its start are read, the rest is not.
{
    cat "$built"
    for _ in $(seq 10000); do printf '; %01021d\n' 0; done
} >"$ini"
attempt ini-huge greets

# 2. The voice's data files, in a copy of the data folder the configuration leads to.
cp -r "$BIN/share/teluva" "$work/data"
sed "s|^PGMTELUVA=.*|PGMTELUVA=$work/data|" "$built" >"$ini"
greeting="$work/data/som/sonateca/KTNICIAL.wav"
dif="$work/data/som/difones"
mv "$dif/DIFONES3.IND" "$work/kept.IND"
attempt data-index-missing "erro de inicializa.* 1, .*DIFONES3"
mv "$work/kept.IND" "$dif/DIFONES3.IND"
mv "$dif/regras.rgr" "$work/kept.rgr"
attempt data-rules-missing "erro de inicializa.* 2"
mv "$work/kept.rgr" "$dif/regras.rgr"
for f in DIFONES3.IND DIFONES3.DIF regras.rgr portug.exc; do : >"$dif/$f"; done
attempt data-empty greets
seed=1
for f in DIFONES3.IND DIFONES3.DIF regras.rgr portug.exc; do
    random_bytes 20000 $((seed++)) >"$dif/$f"
done
attempt data-random greets
echo "bad data end to end: ok"
