#!/usr/bin/env python3
"""Types keys into the program and measures, for each, how long the user waits in silence.

The program's sound device writes into a named pipe (SDL's disk audio driver, paced in real
time: one device period of samples, then a sleep of that length in whole milliseconds, so a
little faster than the sample rate). The driver writes through a stdio buffer, so the samples
arrive in lumps of 4,096 bytes; the last byte of a lump was made when it arrived, and the bytes
before it were made evenly since the lump before it (the device never stops: it writes silence
when idle), or at the sample rate for a lump that follows a pause. A thread reads the pipe and
dates every sound sample that way. For each key: wait until the program has been quiet for a
while, note the time, press the key with xdotool, and find the first sound made after it.
Prints one line per key and exits 1 when a key was followed by more than the limit of silence.

Usage: silence_watch.py FIFO LIMIT_MS KEY...   (a KEY "sleep:S" waits S seconds instead,
"type:TEXT" types the text without measuring, "hold:KEYS" holds the keys down a while;
with SILENCE_WATCH_PID set, Esc is pressed at the end until that process has gone;
"quiet:KEY" presses KEY and expects silence to follow, for a key whose purpose is silence)
The program's own sounds are 8-bit mono at 11,025 samples per second: 11,025 bytes a second.
"""
import os
import select
import subprocess
import sys
import threading
import time

fifo, limit = sys.argv[1], int(sys.argv[2]) / 1000.0
fd = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)  # never blocks the writer's open, never ends
BYTES_PER_SECOND = 11025.0
sounds = []  # times at which the samples holding sound were made, in order
last_lump = None  # when the lump before arrived
lock = threading.Lock()
stop = False


def drain():
    global last_lump
    while not stop:
        ready, _, _ = select.select([fd], [], [], 0.005)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except BlockingIOError:
            continue
        now = time.monotonic()
        span = len(chunk) / BYTES_PER_SECOND
        if last_lump is not None and now - last_lump < 1.5 * span:
            span = now - last_lump
        last_lump = now
        # 8-bit silence is 128 (and the neighbouring values of a quiet start): anything else
        # is sound, dated back from the end of the lump.
        made = [now - span * (len(chunk) - i - 1) / len(chunk)
                for i, b in enumerate(chunk) if abs(b - 128) > 2]
        if made:
            with lock:
                sounds.extend(made[:1] + made[-1:])


def last_sound():
    with lock:
        return sounds[-1] if sounds else 0.0


def first_sound_after(t):
    with lock:
        return next((s for s in sounds if s > t), None)


def wait_quiet(quiet=0.5, most=40.0):
    end = time.monotonic() + most
    while time.monotonic() < end:
        if time.monotonic() - last_sound() >= quiet:
            return
        time.sleep(0.02)


reader = threading.Thread(target=drain, daemon=True)
reader.start()
worst, failed = 0.0, []
for key in sys.argv[3:]:
    if key.startswith("sleep:"):
        time.sleep(float(key[6:]))
        continue
    if key.startswith("type:"):  # typed text, each character echoed: not measured
        wait_quiet()
        subprocess.run(["xdotool", "type", "--delay", "60", key[5:]], check=True)
        continue
    if key.startswith("quiet:"):
        # Pressed while the program speaks: nothing may be heard from the limit on.
        key = key[6:]
        t0 = time.monotonic()
        subprocess.run(["xdotool", "key", key], check=True)
        time.sleep(limit + 0.6)
        later = first_sound_after(t0 + limit)
        spoke = first_sound_after(t0 - 0.5) is not None and first_sound_after(t0 - 0.5) < t0
        print(f"{key:>14}: {'silent' if later is None else 'STILL SPEAKING'} after {limit * 1000:.0f} ms"
              f"{'' if spoke else ' (nothing was being said)'}")
        if later is not None or not spoke:
            failed.append(key)
        continue
    # "hold:KEYS": pressed and held while the program reads them (a command that looks at
    # the modifiers still held, as the screen review's key does), then released.
    held = key.startswith("hold:")
    if held:
        key = key[5:]
    wait_quiet()
    t0 = time.monotonic()
    subprocess.run(["xdotool", "keydown" if held else "key", key], check=True)
    time.sleep(limit + 0.2)
    if held:
        subprocess.run(["xdotool", "keyup", key], check=True)
    heard = first_sound_after(t0)
    if heard is None:
        time.sleep(2)
        heard = first_sound_after(t0)
    gap = (heard - t0) if heard is not None else float("inf")
    worst = max(worst, gap)
    print(f"{key:>14}: first sound after {gap * 1000:.0f} ms")
    if gap > limit:
        failed.append(key)
# The program is ended with Esc (not measured) while the pipe is still read: with nobody
# reading it, the program's last sound would block its writer.
pid = int(os.environ.get("SILENCE_WATCH_PID", "0"))
for _ in range(8 if pid else 0):
    try:
        os.kill(pid, 0)
    except OSError:
        break
    subprocess.run(["xdotool", "key", "Escape"], check=False)
    time.sleep(1.5)
stop = True
print(f"worst {worst * 1000:.0f} ms over {len(sys.argv) - 3} steps")
if failed:
    print("silent too long after: " + " ".join(failed))
    sys.exit(1)
