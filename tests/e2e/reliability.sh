#!/usr/bin/env bash
# End to end, as a user would, on the faults of a reliability audit: the data under a folder with
# accents (the configuration in UTF-8 and in Windows-1252) still speaks; a CD sheet whose data
# file has another name plays track 2's tone; names with double quotes play from the command line
# and from menu A.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
source "$(dirname "$0")/common.bash"

start_xvfb
export TELUVA_WINDIR="$work/win" SDL_AUDIODRIVER=disk
mkdir -p "$TELUVA_WINDIR"

# Runs the program with its arguments; the program's own sound goes to $speech, the media
# player's to $media.
run() {
    SDL_DISKAUDIOFILE="$speech" \
        SONATECA_MEDIA_OPTIONS="ao=pcm;ao-pcm-waveheader=no;vo=null;ao-pcm-file=$media" \
        "$BIN/sonateca" "$@" &
    prog=$!
    focus_window --class sonateca >/dev/null
}
# Waits for the program, or whatever the test waits for, at most a minute: a busy machine may
# take many seconds, and only a program that never gets there is at fault.
finish() {
    xdotool key f 2>/dev/null || true
    for _ in $(seq 600); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$prog" 2>/dev/null && fail "the program did not end"
    prog=""
}
# Bytes of a capture that are not 8-bit silence.
heard() { [[ -f "$1" ]] && tr -d '\200\000' <"$1" | wc -c || echo 0; }
wait_heard() {
    for _ in $(seq 600); do (($(heard "$1") > $2)) && return 0; sleep 0.1; done
    fail "nothing heard in $1"
}
# The tone at second $2 of the media capture, in Hz, within 3%.
tone_at() {
    local f
    f=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$media" -n remix 1 trim "$1" 0.4 stat 2>&1 |
        awk '/Rough/ {print $3}')
    [[ -n "$f" ]] || fail "no tone at $1 s"
    ((f * 100 > $2 * 97 && f * 100 < $2 * 103)) || fail "tone at $1 s is $f Hz, not $2"
}
fresh() { speech="$work/speech-$1.raw" media="$work/media-$1.raw"; }

# 1. The data under a folder with accents: named by PGMTELUVA in the configuration, written in
# UTF-8 and in Windows-1252; and found beside the program itself, installed under such a folder.
# Each time the greeting is heard.
data="$work/Área de Trabalho/dados-ção"
mkdir -p "$data/bin" "$data/share"
cp -r "$BIN/share/teluva" "$data/share/"
cp "$BIN/sonateca" "$data/bin/"
sed "s|^PGMTELUVA=.*|PGMTELUVA=$data/share/teluva|" "$BIN/share/teluva/TELUVA.INI" >"$work/utf8.ini"
grep -q "dados-ção" "$work/utf8.ini" || fail "the configuration does not name the folder"
iconv -f UTF-8 -t WINDOWS-1252 "$work/utf8.ini" >"$work/cp1252.ini"
for enc in utf8 cp1252; do
    cp "$work/$enc.ini" "$TELUVA_WINDIR/TELUVA.INI"
    fresh "$enc"
    TELUVA_DATA="$work/nowhere" run  # only the configuration leads to the data
    wait_heard "$speech" 10000
    finish
done
cp "$BIN/share/teluva/TELUVA.INI" "$TELUVA_WINDIR/TELUVA.INI"
fresh beside
installed="$data/bin/sonateca"
SDL_DISKAUDIOFILE="$speech" "$installed" &
prog=$!
focus_window --class sonateca >/dev/null
wait_heard "$speech" 10000
finish

# 2. A sheet whose FILE line names a data file of another name, under the accented folder too.
img="$data/Meus Discos"
mkdir -p "$img"
for hz in 440 880 1320; do
    sox -q -n -r 44100 -b 16 -c 2 -e signed-integer -L -t raw "$work/t$hz.raw" synth 3 sine $hz vol 0.5
done
cat "$work/t440.raw" "$work/t880.raw" "$work/t1320.raw" >"$img/Rip do disco (2003).bin"
printf 'FILE "Rip do disco (2003).bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n  TRACK 03 AUDIO\n    INDEX 01 00:06:00\n' >"$img/disco.cue"
sed 's/^CD=.*/CD=D/' "$work/utf8.ini" >"$TELUVA_WINDIR/TELUVA.INI"
printf '\n[CDAUDIO]\nD=%s\n' "$img/disco.cue" >>"$TELUVA_WINDIR/TELUVA.INI"
fresh cd
run
xdotool key c
sleep 1
xdotool key n
sleep 1
xdotool type --delay 20 2
xdotool key Return
for _ in $(seq 600); do [[ -f "$media" && $(stat -c %s "$media") -ge $((2 * 176400)) ]] && break; sleep 0.1; done
tone_at 0.5 880
xdotool key Escape
sleep 0.5
finish

# 3. Names with double quotes: from the command line (Esc ends the program) and typed after A.
cp "$work/utf8.ini" "$TELUVA_WINDIR/TELUVA.INI"
cd "$work"
sox -q -n -r 44100 -b 16 -c 2 'x y".wav' synth 2 sine 660 vol 0.5
cp 'x y".wav' '"inicio.wav'
fresh arg
run 'x y".wav'
for _ in $(seq 600); do [[ -f "$media" && $(stat -c %s "$media") -ge 300000 ]] && break; sleep 0.1; done
tone_at 0.5 660
xdotool key Escape
finish
fresh menu
run
xdotool key a
sleep 0.5
xdotool type --delay 20 '"inicio.wav'
xdotool key Return
for _ in $(seq 600); do [[ -f "$media" && $(stat -c %s "$media") -ge 300000 ]] && break; sleep 0.1; done
tone_at 0.5 660
xdotool key Escape
sleep 0.5
finish
echo "reliability end to end: ok"
