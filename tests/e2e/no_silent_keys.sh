#!/usr/bin/env bash
# End to end, as a user would: every key in the media player and the CD player is followed by
# sound within 300 ms, measured on the program's own sound output in real time (a named pipe
# behind SDL's disk driver). Ctrl alone, whose purpose is silence, cuts the help short.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
source "$(dirname "$0")/common.bash"

export TELUVA_WINDIR="$work/win"
mkdir -p "$TELUVA_WINDIR"
sox -q -n -r 44100 -b 16 -c 2 "$work/tom.wav" synth 20 sine 440 vol 0.5
for hz in 440 880 1320; do
    sox -q -n -r 44100 -b 16 -c 2 -e signed-integer -L -t raw "$work/t$hz.raw" synth 4 sine $hz vol 0.5
done
cat "$work/t440.raw" "$work/t880.raw" "$work/t1320.raw" >"$work/disc.bin"
printf 'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n  TRACK 03 AUDIO\n    INDEX 01 00:08:00\n' >"$work/disc.cue"
sed 's/^CD=.*/CD=D/' "$BIN/share/teluva/TELUVA.INI" >"$TELUVA_WINDIR/TELUVA.INI"
printf '\r\n[CDAUDIO]\r\nD=%s\r\n' "$work/disc.cue" >>"$TELUVA_WINDIR/TELUVA.INI"

start_xvfb
mkfifo "$work/speech.pipe"
# Real-time pacing: no SDL_DISKAUDIODELAY. The media go to a file, so only the program's own
# voice, clicks and beeps reach the pipe.
unset SDL_DISKAUDIODELAY
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speech.pipe"
export SONATECA_MEDIA_OPTIONS="ao=pcm;ao-pcm-waveheader=no;vo=null;ao-pcm-file=$work/media.raw"
watch="$(dirname "$0")/silence_watch.py"

# The player (A, the file's name) and then the CD player (C), from the menu; the program's
# last key (Esc at the menu, its goodbye) is not measured, as the capture ends with the program:
# the watcher presses it while it still reads the pipe. A key that changes what the keys after
# it do carries the keys that undo it (after ~), pressed before it is measured again; when the
# machine held up every try of a key (the watcher exits 2), the whole session is run again, at
# most three times.
session() {
    "$BIN/sonateca" &
    prog=$!
    focus_window --class sonateca >/dev/null
    local rc=0
    SILENCE_WATCH_PID=$prog SILENCE_WATCH_RIG=$xvfb_pid python3 "$watch" "$work/speech.pipe" \
        "${SONATECA_SILENCE_LIMIT_MS:-300}" sleep:1 \
        a~Escape "type:$work/tom.wav" "Return~Escape~a~type:$work/tom.wav" \
        space~space space~space Down Up Right Left Home Left End Right Page_Down minus Page_Up \
        plus plus ctrl+k ctrl+l ctrl+r x F2 Tab F1 sleep:1 quiet:Control_L \
        hold:ctrl+alt+F9~Escape Escape~hold:ctrl+alt+F9 Escape~t \
        c~Escape l a v ctrl+k ctrl+l ctrl+r p d x sleep:1 quiet:Control_L e f i s F1 sleep:1 \
        quiet:Control_R hold:ctrl+alt+F9~Escape Escape~hold:ctrl+alt+F9 Escape~c || rc=$?
    ((rc != 1)) || fail "a key was followed by silence"
    kill -0 "$prog" 2>/dev/null &&
        fail "the program did not end on Esc (window: $(xdotool search --class sonateca getwindowname 2>&1 | head -1))"
    wait "$prog" || fail "the program did not end with exit code 0"
    prog=""
    return "$rc"
}
for try in 1 2 3; do
    rc=0
    session || rc=$?
    ((rc == 0)) && break
    ((try < 3)) || fail "the machine held the program off the CPU in every session"
    echo "session $try: some presses were held off the CPU; the session again"
done
echo "no silent keys end to end: ok"
