#!/usr/bin/env bash
# End to end, as a user would: the program under its own Xvfb with the Brazilian keyboard, keys
# typed with xdotool, the sound the media player makes captured as raw PCM and its tone checked.
# A file on the command line plays and Esc ends with exit code 0, and its end is said without a
# key; A, a typed name and Enter play from the menu; C plays the CD image mapped to drive D, and V
# goes back a track.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
source "$(dirname "$0")/common.bash"

export TELUVA_WINDIR="$work/win"
mkdir -p "$TELUVA_WINDIR"
sox -q -n -r 44100 -b 16 -c 2 "$work/tom.wav" synth 2 sine 440 vol 0.5
for hz in 440 880 1320; do
    sox -q -n -r 44100 -b 16 -c 2 -e signed-integer -L -t raw "$work/t$hz.raw" synth 3 sine $hz vol 0.5
done
cat "$work/t440.raw" "$work/t880.raw" "$work/t1320.raw" >"$work/disc.bin"
printf 'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n  TRACK 03 AUDIO\n    INDEX 01 00:06:00\n' >"$work/disc.cue"
# The built configuration, with the CD drive D mapped to the image.
sed 's/^CD=.*/CD=D/' "$BIN/share/teluva/TELUVA.INI" >"$TELUVA_WINDIR/TELUVA.INI"
printf '\r\n[CDAUDIO]\r\nD=%s\r\n' "$work/disc.cue" >>"$TELUVA_WINDIR/TELUVA.INI"

start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speech.raw"

# Starts the program with its media output captured in $1; the rest are its arguments.
start() {
    local capture="$1"
    shift
    SONATECA_MEDIA_OPTIONS="ao=pcm;ao-pcm-waveheader=no;vo=null;ao-pcm-file=$capture" \
        "$BIN/sonateca" "$@" &
    prog=$!
    focus_window --class sonateca >/dev/null
}
# Waits for the program to end and checks its exit code.
ended() {
    local code=0
    for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    wait "$prog" || code=$?
    prog=""
    [[ $code -eq 0 ]] || fail "exit code $code"
}
# Waits until the capture holds at least $2 bytes.
sounded() {
    for _ in $(seq 150); do
        [[ -f "$1" && $(stat -c %s "$1") -ge $2 ]] && return 0
        sleep 0.1
    done
    fail "no sound in $1"
}
# The tone at second $2 of a capture, in Hz, within 3%.
tone_at() {
    local f
    f=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -n remix 1 trim "$2" 0.4 stat 2>&1 |
        awk '/Rough/ {print $3}')
    [[ -n "$f" ]] || fail "no tone at $2 s in $1"
    (( f * 100 > $3 * 97 && f * 100 < $3 * 103 )) || fail "tone at $2 s is $f Hz, not $3"
}

# The command line: the whole file is heard, Esc ends the program.
start "$work/arg.raw" "$work/tom.wav"
sounded "$work/arg.raw" 350000
tone_at "$work/arg.raw" 0.5 440
xdotool key Escape
ended

# A file that plays to its end is said to have ended ("fim do arquivo") with no key pressed.
# mpv's null output keeps time as a device would: the file takes its 2 s.
SONATECA_MEDIA_OPTIONS="ao=null;vo=null" "$BIN/sonateca" "$work/tom.wav" &
prog=$!
focus_window --class sonateca >/dev/null
said_end=""
for _ in $(seq 300); do
    heard "$BIN/share/teluva/som/sonateca/KTFIMARQ.wav" "$work/speech.raw" && said_end=1 && break
    sleep 0.1
done
[[ -n "$said_end" ]] || fail "the end of the file was not said within 30 s"
xdotool key Escape
ended

# The menu: A, the name typed, Enter; Esc leaves the player, F the program.
start "$work/menu.raw"
xdotool key a
sleep 0.5
xdotool type --delay 20 "$work/tom.wav"
xdotool key Return
sounded "$work/menu.raw" 350000
tone_at "$work/menu.raw" 1 440
xdotool key Escape
sleep 0.5
xdotool key f
ended

# The CD player: L plays track 1 (the image is read at once: all three tracks come out), V
# then goes back from the last track to track 2.
start "$work/cd.raw"
xdotool key c
sleep 1
xdotool key l
sounded "$work/cd.raw" $((9 * 176400))
tone_at "$work/cd.raw" 0.5 440
tone_at "$work/cd.raw" 3.5 880
xdotool key v
sounded "$work/cd.raw" $((15 * 176400))
tone_at "$work/cd.raw" 9.5 880
tone_at "$work/cd.raw" 12.5 1320
xdotool key Escape
sleep 0.5
xdotool key Escape
ended
echo "media player end to end: ok"
