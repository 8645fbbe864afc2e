#!/usr/bin/env bash
# The program under X as a user meets it: greeting and prompt heard and shown, an unknown key
# brings the help, F1 brings it once, "f" says goodbye and ends with 0; closing the window from
# its frame ends with 0 and no goodbye.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
DATA="$BIN/share/teluva"
work="$(mktemp -d /tmp/sonateca-e2e-XXXXXX)"
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a command until it succeeds; fails after about 60 s.
until_true() {
    local i
    for i in $(seq 600); do "$@" && return 0; sleep 0.1; done
    fail "gave up waiting for: $*"
}

# An X server on a free display of its own choosing (a display number picked here could be
# taken by another test's server in the moment between the look and the start).
start_x() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    pids+=($!)
    exec 3>&-
    until_true test -s "$work/display"
    export DISPLAY=":$(head -1 "$work/display")"
    until_true x_answers
}
x_answers() { xset q >/dev/null 2>&1; }

# How many times the samples of a recorded message were heard after a byte offset.
heard_count() {
    python3 - "$work/capture.raw" "$1" "${2:-0}" <<'PY'
import sys
capture = open(sys.argv[1], 'rb').read()[int(sys.argv[3]):]
wav = open(sys.argv[2], 'rb').read()
at = wav.index(b'data') + 8
samples = wav[at:]
piece = samples[len(samples) // 4: len(samples) // 4 + 1500]
print(capture.count(piece))
PY
}
heard_at_least() { (($(heard_count "$DATA/som/sonateca/$1.wav" "${3:-0}") >= $2)); }
captured() { stat -c %s "$work/capture.raw"; }

window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1; }
has_window() { [[ -n "$(window_of "$1")" ]]; }

# A picture of a window as it is on the screen (the window itself reads back black).
shot() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}

# Compares the top rows of two pictures of the console, and the first columns of the row below.
same_screen() {
    local got=$1 want=$2 rows=$3 cols=$4 w h cw ch geo diff
    read -r w h < <(identify -format "%w %h" "$got")
    cw=$((w / 80)) ch=$((h / 12))
    for geo in "${w}x$((rows * ch))+0+0" "$((cols * cw))x${ch}+0+$((rows * ch))"; do
        convert "$got" -crop "$geo" +repage "$work/got-part.png"
        convert "$want" -crop "$geo" +repage "$work/want-part.png"
        diff=$(compare -metric AE "$work/got-part.png" "$work/want-part.png" null: 2>&1 || true)
        [[ "$diff" == 0 ]] || { cp "$got" "/tmp/sonateca-e2e-got-$$.png"; cp "$want" "/tmp/sonateca-e2e-want-$$.png"; return 1; }
    done
}

# Whether the program's window shows what the expected window shows (both may still be painting
# on a busy machine, so callers ask again until it does or time runs out).
shows_expected() {
    shot "$win" "$work/got.png" && shot "$want" "$work/want.png" &&
        same_screen "$work/got.png" "$work/want.png" "$1" "$2"
}
eventually() {
    local i
    for i in $(seq 300); do "$@" && return 0; sleep 0.2; done
    return 1
}

# Shows the expected screen in a window of its own: sets want (the window) and wantpid.
expected_window() {
    "$BIN/tests/e2e/launcher_screen" "$1" &
    wantpid=$!
    pids+=("$wantpid")
    until_true has_window "$wantpid"
    want=$(window_of "$wantpid")
    # Let it paint.
    sleep 0.5
}

start_program() {
    "$BIN/sonateca" "$@" &
    prog=$!
    pids+=("$prog")
    until_true has_window "$prog"
    win=$(window_of "$prog")
}

# The WM_DELETE_WINDOW message a window manager sends for the frame's close button.
close_from_frame() {
    python3 - "$1" <<'PY'
import ctypes, sys
from ctypes import c_int, c_long, c_ulong, c_void_p, c_char_p
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = c_void_p
x.XInternAtom.restype = c_ulong
x.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
x.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, c_void_p]
x.XFlush.argtypes = [c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int),
                ("display", c_void_p), ("window", c_ulong), ("message_type", c_ulong),
                ("format", c_int), ("data", c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", c_long * 24)]
d = x.XOpenDisplay(None)
e = Event()
e.xclient.type = 33
e.xclient.window = int(sys.argv[1])
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, e.xclient.window, 0, 0, ctypes.byref(e))
x.XFlush(d)
PY
}

press() {
    xdotool windowfocus "$win"
    xdotool key "$1"
}

# Waits for the program to end: sets rc to its exit code.
wait_end() {
    rc=0
    wait "$prog" || rc=$?
}

start_x
setxkbmap br
xset r off
mkdir -p "$work/win"
cp "$DATA/TELUVA.INI" "$work/win/TELUVA.INI"
mkfifo "$work/sound"
# Held open for reading and writing, so each opening of the sound device appends.
exec 4<>"$work/sound"
cat <&4 >"$work/capture.raw" &
pids+=("$!")
export TELUVA_WINDIR="$work/win" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound" \
    SDL_DISKAUDIODELAY=1

# Greeting, prompt, the title and the question on the screen.
start_program
until_true heard_at_least KTQUALOP 1
heard_at_least KTNICIAL 1 || fail "no greeting"
[[ "$(xdotool getwindowname "$win")" == Sonateca ]] || fail "caption"
expected_window prompt
eventually shows_expected 2 26 || fail "the title and the question are not on the screen"
kill "$wantpid"

# An unknown key: its letter on the screen, the help written and said, the question again.
press x
until_true heard_at_least KTQUALOP 2
heard_at_least KTASOPC 1 && heard_at_least KTAJUDA 1 || fail "no spoken help"
expected_window help
eventually shows_expected 10 26 || fail "the help is not on the screen"
kill "$wantpid"

# F1: the help once more, then the question.
press F1
until_true heard_at_least KTQUALOP 3
(($(heard_count "$DATA/som/sonateca/KTASOPC.wav") == 2)) || fail "F1 did not bring the help once"

# f: goodbye and exit code 0.
press f
wait_end
((rc == 0)) || fail "exit code $rc after f"
heard_at_least KTFINAL 1 || fail "no goodbye"

# Closing the window from its frame: exit code 0 and no goodbye.
from=$(captured)
start_program
until_true heard_at_least KTQUALOP 1 "$from"
close_from_frame "$win"
wait_end
((rc == 0)) || fail "exit code $rc after closing the window"
heard_at_least KTFINAL 1 "$from" && fail "goodbye after closing the window"
echo "launcher menu: ok"
