#!/usr/bin/env bash
# End to end with an external speech engine, as a user would meet it: the program under its own
# Xvfb, configured in TELUVA.INI. A, a name that does not exist and Enter make the program read
# the media error aloud with the engine:
#   TIPOSAPI=4: espeak-ng in the program; its speech is captured from the program's sound output.
#   TIPOSAPI=5: a private speech-dispatcher server speaks it (its log shows the text); f ends
#     with exit code 0.
#   TIPOSAPI=5 and no server: the program keeps the built-in voice and still talks.
set -euo pipefail
BIN="${SONATECA_BINARY_DIR:?}"
source "$(dirname "$0")/common.bash"

export TELUVA_WINDIR="$work/win"
mkdir -p "$TELUVA_WINDIR"
# The built configuration with an engine of kind $1.
configure() {
    sed -e 's/^SAPI=.*/SAPI=S/' -e "s/^TIPOSAPI=.*/TIPOSAPI=$1/" "$BIN/share/teluva/TELUVA.INI" \
        >"$TELUVA_WINDIR/TELUVA.INI"
}

# A private speech-dispatcher: own configuration, socket and logs, sound into libao's null driver.
spd="$work/spd"
mkdir -p "$spd/conf/modules" "$spd/home" "$spd/log" "$spd/run"
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$spd/conf/modules/"
cat >"$spd/conf/speechd.conf" <<CONF
LogLevel 5
LogDir "$spd/log"
AudioOutputMethod "libao"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultLanguage "pt-BR"
CONF
echo "default_driver=null" >"$spd/home/.libao"
start_server() {
    HOME="$spd/home" XDG_RUNTIME_DIR="$spd/run" XDG_CONFIG_HOME="$spd/home" setsid \
        speech-dispatcher -s -t 0 -c unix_socket -S "$spd/sock" -C "$spd/conf" -L "$spd/log" \
        -P "$spd/pid" >/dev/null 2>&1 &
    server=$!
    pids+=("$server")
    for _ in $(seq 200); do [[ -S "$spd/sock" ]] && return 0; sleep 0.1; done
    fail "speech-dispatcher did not start"
}
stop_server() {
    kill -- "-$server" 2>/dev/null || kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
}

start_xvfb
# Every opening of the sound device appends to one capture.
mkfifo "$work/sound"
exec 4<>"$work/sound"
cat <&4 >"$work/capture.raw" &
pids+=("$!")
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound" SDL_DISKAUDIODELAY=1
captured() { stat -c %s "$work/capture.raw"; }

# Blocks of 4,096 bytes after byte $1 that sound like 16-bit speech (the engine's); the
# program's own 8-bit sounds read as 16 bits are near full scale, its silence too.
engine_blocks() {
    python3 - "$work/capture.raw" "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]):]
n = 0
for at in range(0, len(data) - 4096, 4096):
    s = struct.unpack('<2048h', data[at:at + 4096])
    mean = sum(abs(x) for x in s) / len(s)
    n += 300 < mean < 10000
print(n)
PY
}
grew_by() {
    local from=$1 bytes=$2
    for _ in $(seq 300); do (($(captured) - from >= bytes)) && return 0; sleep 0.1; done
    return 1
}

start() {
    "$BIN/sonateca" &
    prog=$!
    win=$(focus_window --class sonateca)
}
ask_for_missing_file() {
    xdotool windowfocus "$win"
    xdotool key a
    sleep 1.5
    xdotool type --delay 30 "nada.mp3"
    xdotool key Return
}
quit() {
    xdotool windowfocus "$win"
    xdotool key f
    local code=0
    for _ in $(seq 300); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    wait "$prog" || code=$?
    prog=""
    [[ $code -eq 0 ]] || fail "exit code $code after f ($1)"
}

# SAPI 4 over espeak-ng: the error text is heard through the program's own sound output.
configure 4
start
sleep 2
from=$(captured)
ask_for_missing_file
grew_by "$from" 200000 || fail "SAPI 4: nothing heard after the missing file"
sleep 3
blocks=$(engine_blocks "$from")
((blocks >= 10)) || fail "SAPI 4: no engine speech in the capture ($blocks blocks)"
quit "SAPI 4"
echo "SAPI 4: $blocks blocks of engine speech heard"

# SAPI 5 over the private server: the server is asked to say the error text.
configure 5
start_server
export SPEECHD_ADDRESS="unix_socket:$spd/sock"
start
sleep 2
ask_for_missing_file
said=""
for _ in $(seq 150); do
    said=$(grep -h -i -o "arquivo[^|]*" "$spd"/log/*.log 2>/dev/null | head -1 || true)
    [[ -n "$said" ]] && break
    sleep 0.1
done
[[ -n "$said" ]] || fail "SAPI 5: the server was not asked to speak the error"
sleep 2
quit "SAPI 5"
stop_server
echo "SAPI 5: the server said \"$said\""

# SAPI 5 with no server: the built-in voice speaks the error; no engine speech in the capture.
export SPEECHD_ADDRESS="unix_socket:$work/no-server.sock"
start
sleep 2
from=$(captured)
ask_for_missing_file
grew_by "$from" 60000 || fail "no server: the program said nothing"
sleep 3
blocks=$(engine_blocks "$from")
((blocks == 0)) || fail "no server: engine speech heard ($blocks blocks)"
quit "no server"
echo "speech engines: ok"
