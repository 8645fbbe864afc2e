#!/usr/bin/env bash
# End to end, as a user would: the console test program under its own Xvfb with the Brazilian
# keyboard, real keys typed with xdotool, the screen checked, the window closed from its frame.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
SRC="${SONATECA_SOURCE_DIR:?}"
source "$(dirname "$0")/common.bash"
# The real ImageMagick (a stand-in named convert may come first in PATH).
CONVERT=/usr/bin/convert
[[ -x "$CONVERT" ]] || CONVERT=convert

export TELUVA_WINDIR="$work/win"
mkdir -p "$TELUVA_WINDIR"
printf '[VIDEO]\r\nFONTE=DejaVu Sans Mono\r\nLARGURALETRA=10\r\nALTURALETRA=20\r\nCORLETRA=14\r\nCORFUNDO=1\r\n' \
    >"$TELUVA_WINDIR/TELUVA.INI"

start_xvfb

log="$work/keys.log"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$BIN/tests/e2e/console_echo" "$log" &
prog=$!

win="$(focus_window --name console_echo)"

# Waits until the log holds n codes.
wait_codes() {
    for _ in $(seq 100); do
        [[ -f "$log" && $(wc -l <"$log") -ge $1 ]] && return 0
        sleep 0.1
    done
    fail "expected $1 codes, got: $(tr '\n' ' ' <"$log" 2>/dev/null)"
}

xdotool key a
xdotool key ccedilla
xdotool key shift+b
xdotool key Up
xdotool key F1
xdotool key alt+a
xdotool key ctrl+Return
xdotool key Escape
wait_codes 11
# Braille mode 1 (Ctrl+Alt+F11 sounds its two tones), then the chord F+D.
xdotool key ctrl+alt+F11
sleep 1
xdotool keydown f keydown d
sleep 0.1
xdotool keyup f
sleep 0.1
xdotool keyup d
xdotool keydown space keyup space
wait_codes 13
want="97 231 66 0 72 0 59 0 30 10 27 98 32"
got="$(head -13 "$log" | tr '\n' ' ' | sed 's/ $//')"
[[ "$got" == "$want" ]] || fail "codes: got '$got', want '$want'"
echo "codes ok: $got"

# Back to plain keys, then F2: the program saves what it shows.
xdotool key ctrl+alt+F12
sleep 0.5
rm -f "$log.saved"
xdotool key F2
for _ in $(seq 100); do [[ -f "$log.saved" ]] && break; sleep 0.1; done
[[ -f "$log.saved" ]] || fail "the program did not save its picture"
sleep 0.3
import -window "$win" "$work/shot.png"
# What X shows is exactly what the program drew, but for the caret: the program saved its picture
# between two keys, and X shows it waiting for the next one, with the 10 x 2 caret.
diff="$(compare -metric AE "$work/shot.png" "$log.bmp" null: 2>&1 || true)"
if [[ "$diff" != "0" ]]; then
    compare "$work/shot.png" "$log.bmp" -compose src -highlight-color white -lowlight-color black \
        "$work/diff.png" 2>/dev/null || true
    box="$("$CONVERT" "$work/diff.png" -trim -format '%w x %h' info:)"
    [[ "$diff" -le 20 && "$box" == "10 x 2" ]] ||
        fail "screenshot differs from the program's picture in $diff pixels ($box)"
fi
cp "$work/shot.png" "$BIN/e2e_console_keys.png" 2>/dev/null || true
# ... and it has the title in yellow on blue (CORLETRA 14, CORFUNDO 1), then red and blue rows.
count() { "$CONVERT" "$work/shot.png" -crop "$1" +repage -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:int(mean*w*h+0.5)]' info:; }
yellow="$(count 800x20+0+0 'rgb(255,255,0)')"
blue="$(count 800x20+0+0 'rgb(0,0,255)')"
red="$(count 80x20+0+20 'rgb(255,0,0)')"
echo "title row: $yellow yellow and $blue blue pixels; $red red pixels below"
[[ "$yellow" -gt 100 && "$blue" -gt 5000 && "$red" -gt 100 ]] || fail "colours not as configured"

# Close from the frame: the program ends with exit code 0.
python3 "$(dirname "$0")/close_window.py" "$win"
rc=0
wait "$prog" || rc=$?
prog=""
[[ "$rc" == 0 ]] || fail "exit code $rc after closing the window"
echo "closed from the frame, exit code 0"
echo "1 passed, 0 failed"
