#!/usr/bin/env bash
# The input field and the file chooser in the real window under Xvfb: a selection copied to the
# clipboard, and a file chosen from the spoken list (its name spelled with the recorded letters).
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}/tests/e2e/review_e2e"
tmp="$(mktemp -d /tmp/review-e2e-XXXXXX)"
xvfb_pid=""
prog_pid=""
cleanup() {
    [[ -n "$prog_pid" ]] && kill "$prog_pid" 2>/dev/null || true
    [[ -n "${cat_pid:-}" ]] && kill "$cat_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Our own X server. Other tests may start theirs at the same moment and take the display number
# this one chose, which then ends at once: try again with a fresh one. It never resets: a server
# that resets when its last client leaves (after xset and setxkbmap) drops their settings and
# refuses a client that connects during the reset, such as the program's window.
start_x() {
    : >"$tmp/display"
    exec 5>"$tmp/display"
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    exec 5>&-
    for _ in $(seq 600); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
    export DISPLAY=":$(head -1 "$tmp/display")"
    for _ in $(seq 100); do
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        xset q >/dev/null 2>&1 && setxkbmap br && xset r off && return 0
        sleep 0.1
    done
    return 1
}
for attempt in 1 2 3 4 5; do
    start_x && break
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    ((attempt < 5)) || fail "no X server"
done

# Settings, recorded letters (one sample value per character) and the sound capture: SDL's disk
# driver writes into a pipe that is drained for the whole run.
export TELUVA_WINDIR="$tmp/win"
mkdir -p "$TELUVA_WINDIR" "$tmp/letras" "$tmp/pasta"
ini="${SONATECA_BINARY_DIR}/share/teluva/TELUVA.INI"
if [[ -f "$ini" ]]; then
    sed "s|^DIRLETRAS=.*|DIRLETRAS=$tmp/letras|" "$ini" >"$TELUVA_WINDIR/TELUVA.INI"
else
    printf '[TRADUTOR]\nDIRLETRAS=%s\n' "$tmp/letras" >"$TELUVA_WINDIR/TELUVA.INI"
fi
printf '[VIDEO]\nFONTE=DejaVu Sans Mono\n' >>"$TELUVA_WINDIR/TELUVA.INI"
# Without built voice data, the built-in voice starts on empty diphone sets and the data rules.
if [[ ! -f "${SONATECA_BINARY_DIR}/share/teluva/som/difones/DIFONES3.IND" ]]; then
    mkdir -p "$tmp/difones"
    cp "${SONATECA_SOURCE_DIR:?}/data/regras.rgr" "${SONATECA_SOURCE_DIR}/data/portug.exc" "$tmp/difones/"
    for n in 1 2 3 4 5; do : >"$tmp/difones/DIFONES$n.IND"; : >"$tmp/difones/DIFONES$n.DIF"; done
    sed -i "/^DIRDIFONES=/d; s|^\[TRADUTOR\]|[TRADUTOR]\nDIRDIFONES=$tmp/difones|" "$TELUVA_WINDIR/TELUVA.INI"
    grep -q '^DIFONES3=' "$TELUVA_WINDIR/TELUVA.INI" ||
        printf '[SINTETIZADOR]\nDIFONES3=DIFONES3\n' >>"$TELUVA_WINDIR/TELUVA.INI"
fi
python3 - "$tmp/letras" <<'PY'
import sys, wave
for c in range(33, 127):
    with wave.open(f"{sys.argv[1]}/_{c}.wav", "wb") as w:
        w.setnchannels(1); w.setsampwidth(1); w.setframerate(11025)
        w.writeframes(bytes([c]) * 600)
PY
mkfifo "$tmp/audio"
exec 4<>"$tmp/audio"
cat <&4 >"$tmp/capture.raw" &
cat_pid=$!
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio" SDL_DISKAUDIODELAY=1

# The characters spelled so far, in order.
heard() {
    python3 - "$tmp/capture.raw" <<'PY'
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
wait_for() {  # command... : up to 60 s (a busy machine is slow to paint and play)
    for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
    return 1
}
start() {
    (cd "$1" && exec "$BIN" "$2" "$tmp/result" 2>>"$tmp/prog.log") &
    prog_pid=$!
    wid=""
    for _ in $(seq 1200); do
        wid="$(xdotool search --name 'review_e2e' 2>/dev/null | head -1)" && [[ -n "$wid" ]] && break
        kill -0 "$prog_pid" 2>/dev/null || break  # ended without a window: say why at once
        sleep 0.1
    done
    [[ -n "$wid" ]] || fail "no window: $(grep -v CRITICAL "$tmp/prog.log" | tail -5)"
    # The window is created hidden: focus it once it is shown.
    for _ in $(seq 100); do
        xdotool windowfocus "$wid" 2>/dev/null && [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$wid" ]] && return 0
        sleep 0.1
    done
    fail "window not focused"
}

# 1. A field: abc, Ctrl+Left, Shift+End, Ctrl+C puts the selection on the clipboard.
rm -f "$tmp/result"
start "$tmp" field
for k in a b c; do
    xdotool key "$k"
    echoed() { [[ "$(heard)" == *"$k" ]]; }
    wait_for echoed || fail "echo of $k: '$(heard)'"
done
# Shift is held until the copy has arrived, as a person holds it: the field looks at Shift when
# it takes the key.
xdotool key ctrl+Left keydown Shift_L key End key ctrl+c
clip_is_abc() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "abc" ]]; }
wait_for clip_is_abc || fail "clipboard: $(xclip -o -selection clipboard 2>/dev/null | od -c | head -2)"
xdotool keyup Shift_L
xdotool key Return
wait_for test -s "$tmp/result" || fail "no result from the field"
[[ "$(cat "$tmp/result")" == "abc" ]] || fail "field returned '$(cat "$tmp/result")'"
xdotool key Escape
wait "$prog_pid" || fail "field program ended badly"
prog_pid=""

# 2. The chooser: Down on the empty line lists the files, Down moves, Right spells, Enter takes.
touch "$tmp/pasta/alfa.mid" "$tmp/pasta/beta.mid" "$tmp/pasta/gama.mid"
: >"$tmp/capture.raw"
rm -f "$tmp/result"
start "$tmp/pasta" chooser
xdotool key Down Down Right
spelled() { [[ "$(heard)" == *beta.mid* ]]; }
wait_for spelled || fail "spelled: '$(heard)'"
xdotool key Return
wait_for test -s "$tmp/result" || fail "no result from the chooser"
[[ "$(cat "$tmp/result")" == "beta.mid" ]] || fail "chooser returned '$(cat "$tmp/result")'"
wait "$prog_pid" || fail "chooser program ended badly"
prog_pid=""
echo "ok"
