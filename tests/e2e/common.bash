# Shared by the end-to-end scripts: a work folder cleaned up at exit, a private Xvfb with the
# Brazilian keyboard, and finding and focusing the program's window. Source it after `set -euo
# pipefail`; `prog` and the processes in `pids` are ended at exit.
work="$(mktemp -d)"
pids=()
prog=""  # the program under test, while it runs
cleanup() {
    local p
    [[ -n "$prog" ]] && kill "$prog" 2>/dev/null || true
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Whether the middle of a recorded message (a WAVE file, $1) is in a raw capture of the program's
# sound ($2, by default $work/capture.raw): the program played that message.
heard() {
    python3 - "${2:-$work/capture.raw}" "$1" <<'PY'
import sys
try:
    capture = open(sys.argv[1], 'rb').read()
except FileNotFoundError:
    sys.exit(1)
wav = open(sys.argv[2], 'rb').read()
samples = wav[wav.index(b'data') + 8:]
piece = samples[len(samples) // 4: len(samples) // 4 + 1500]
sys.exit(0 if piece in capture else 1)
PY
}

# Starts Xvfb on a free display of its own choosing and makes it this script's display; its
# process is $xvfb_pid. With "standard", the keymap keeps the server's own keys
# (Ctrl+Alt+F1..F12), as on a real desktop.
start_xvfb() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    pids+=($xvfb_pid)
    exec 3>&-
    for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    [[ -s "$work/display" ]] || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/display")"
    unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
    if [[ "${1:-}" == standard ]]; then
        setxkbmap br
    else
        # srvrkeys:none: Ctrl+Alt+F11 (braille mode) reaches the program instead of switching
        # consoles.
        setxkbmap br -option srvrkeys:none
    fi
    xset r off
}

# Waits for a visible window matching the xdotool search arguments (at most a minute: a busy
# machine may take seconds to start a program), gives it the input focus (there is no window
# manager to do it) and prints its id.
focus_window() {
    local win=""
    for _ in $(seq 600); do
        win="$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1 || true)"
        [[ -n "$win" ]] && break
        sleep 0.1
    done
    [[ -n "$win" ]] || fail "no window ($*)"
    for _ in $(seq 50); do xdotool windowfocus "$win" 2>/dev/null && break; sleep 0.1; done
    sleep 0.3
    echo "$win"
}

# Starts openbox, the window manager of the real-desktop tests, and waits until it manages.
start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "openbox did not start"
}
