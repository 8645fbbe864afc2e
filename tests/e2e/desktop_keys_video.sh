#!/usr/bin/env bash
# On a desktop as users have it: openbox manages the windows and the standard Brazilian keymap
# keeps Ctrl+Alt+F1..F12 for the server. The second review key (Ctrl+Shift+F9) still reaches the
# input field and runs the screen review; a video plays in a window that does not take the
# keyboard, and Esc still stops it and ends the program. The braille keys' second keys reach it
# too.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
source "$(dirname "$0")/common.bash"

start_xvfb standard
start_openbox

# The built configuration, with recorded letters of one sample value per character, so that what
# is spelled can be read back from the captured sound.
export TELUVA_WINDIR="$work/win"
mkdir -p "$TELUVA_WINDIR" "$work/letras"
sed "s|^DIRLETRAS=.*|DIRLETRAS=$work/letras|" "$BIN/share/teluva/TELUVA.INI" >"$TELUVA_WINDIR/TELUVA.INI"
python3 - "$work/letras" <<'PY'
import sys, wave
for c in range(33, 127):
    with wave.open(f"{sys.argv[1]}/_{c}.wav", "wb") as w:
        w.setnchannels(1); w.setsampwidth(1); w.setframerate(11025)
        w.writeframes(bytes([c]) * 600)
PY
mkfifo "$work/audio"
exec 4<>"$work/audio"
cat <&4 >"$work/capture.raw" &
pids+=($!)
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio" SDL_DISKAUDIODELAY=1

heard() {
    python3 - "$work/capture.raw" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
out, i = [], 0
while i < len(data):
    j = i
    while j < len(data) and data[j] == data[i]:
        j += 1
    if 33 <= data[i] < 127 and j - i >= 100:
        out.append(chr(data[i]))
    i = j
print("".join(out))
PY
}
wait_for() {  # command... : up to 20 s
    for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
    return 1
}
ended() {
    local code=0
    for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    wait "$prog" || code=$?
    prog=""
    [[ $code -eq 0 ]] || fail "exit code $code"
}

# 1. The field "Texto: ", then abc (the a in braille). Ctrl+Shift+F9 enters the review at the cursor; Home and Right
# spell the first cell of the row, the "T" of the prompt (in the field they would say "a").
(cd "$work" && exec "$BIN/tests/e2e/review_e2e" field "$work/result") &
prog=$!
win="$(focus_window --name review_e2e)"
# The braille keyboard on with Ctrl+Shift+F11: F alone is dot 1, the letter a; Ctrl+Shift+F12
# turns it off again, and b and c are typed as they are.
xdotool key ctrl+shift+F11
sleep 0.8
xdotool key f
echoed() { [[ "$(heard)" == *a ]]; }
wait_for echoed || fail "braille f did not give a: '$(heard)'"
xdotool key ctrl+shift+F12
sleep 0.5
for k in b c; do
    xdotool key "$k"
    echoed() { [[ "$(heard)" == *"$k" ]]; }
    wait_for echoed || fail "echo of $k: '$(heard)'"
done
xdotool key ctrl+shift+F9
sleep 0.5
[[ ! -s "$work/result" ]] || fail "Ctrl+Shift+F9 ended the field instead of starting the review"
xdotool key Home Right
reviewed() { [[ "$(heard)" == *abcT ]]; }
wait_for reviewed || fail "the review did not read the row: '$(heard)'"
# Esc leaves the review, Enter the field, which still holds abc.
xdotool key Escape
sleep 0.3
xdotool key Return
wait_for test -s "$work/result" || fail "no result from the field"
[[ "$(cat "$work/result")" == abc ]] || fail "field returned '$(cat "$work/result")'"
xdotool key Escape
ended

# 2. A video (YUV4MPEG: light grey frames, 8 s) given on the command line.
python3 - "$work/video.y4m" <<'PY'
import sys
w, h, frames = 160, 120, 200
with open(sys.argv[1], "wb") as f:
    f.write(b"YUV4MPEG2 W%d H%d F25:1 Ip A1:1 C420jpeg\n" % (w, h))
    for _ in range(frames):
        f.write(b"FRAME\n" + bytes([200]) * (w * h) + bytes([128]) * (w * h // 2))
PY
"$BIN/sonateca" "$work/video.y4m" 2>"$work/video.log" &
prog=$!
console="$(focus_window --name 'Sonateca - ')"
video=""
for _ in $(seq 100); do
    video="$(xdotool search --onlyvisible --name '^Sonateca$' 2>/dev/null | head -1 || true)"
    [[ -n "$video" ]] && break
    sleep 0.1
done
[[ -n "$video" ]] || fail "no video window: $(tail -5 "$work/video.log")"
sleep 1
# The window manager left the keyboard with the console, and the video is drawn.
[[ "$(xdotool getwindowfocus)" == "$console" ]] ||
    fail "the video window took the focus ($(xdotool getwindowfocus) is not $console)"
eval "$(xdotool getwindowgeometry --shell "$video")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/video.png"
mean="$(convert "$work/video.png" -colorspace gray -format '%[fx:int(mean*100)]' info:)"
((mean > 30)) || fail "the video window is dark (mean $mean%)"
xdotool key Escape
ended
echo ok
