#!/usr/bin/env python3
"""Types keys into the program and measures, for each, how long the user waits in silence.

The program's sound device writes into a named pipe (SDL's disk audio driver, paced in real
time: one device period of samples, then a sleep of that length in whole milliseconds, so a
little faster than the sample rate). The driver writes through a stdio buffer, so the samples
arrive in lumps of 4,096 bytes; the last byte of a lump was made when it arrived, and the bytes
before it were made evenly since the lump before it (the device never stops: it writes silence
when idle), or at the sample rate for a lump that follows a pause. A thread reads the pipe and
dates every sound sample that way. For each key: wait until the program has been quiet for a
while, note the time, press the key (through libxdo, as xdotool does, but from this process: the
moment noted is the moment the key is sent, not the start of a new xdotool), and find the first
sound made after it. Prints one line per key and exits 1 when a key was followed by more than the
limit of silence.

A press is only a measure of the program when the program had the CPU. With SILENCE_WATCH_PID
set, the run queue wait of the program's threads (/proc/<pid>/task/*/schedstat), of this watcher
and of the processes in SILENCE_WATCH_RIG (the X server) is read around each press: a press that
was too slow while they waited 20 ms or more for a CPU (the machine's other work, or the host of
a virtual machine holding its CPUs) is logged and measured again, up to four times. A press that
was too slow while they had the CPU fails at once (exit 1). When the only presses too slow were
held off at every try (a "once:" key is tried once), the run says so and exits 2: the caller
may run the whole session again.

Usage: silence_watch.py FIFO LIMIT_MS KEY...   (a KEY "sleep:S" waits S seconds instead,
"type:TEXT" types the text without measuring, "hold:KEYS" holds the keys down a while;
with SILENCE_WATCH_PID set, Esc is pressed at the end until that process has gone;
"quiet:KEY" presses KEY and expects silence to follow, for a key whose purpose is silence;
"KEY~UNDO~UNDO..." is a key that changes what the keys after it do (Esc, a toggle): before it is
pressed again, the UNDO keys (a key, "hold:KEYS" or "type:TEXT") put the program back as it was
before it; "once:KEY" is such a key that is never pressed again)
The program's own sounds are 8-bit mono at 11,025 samples per second: 11,025 bytes a second.
"""
import ctypes
import os
import select
import sys
import threading
import time

fifo, limit = sys.argv[1], int(sys.argv[2]) / 1000.0
HELD_MS = 20  # run queue wait during a press above which it does not measure the program
TRIES = 5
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


class Keys:
    """Key presses through the X server's test extension, as xdotool makes them (libxdo)."""

    def __init__(self):
        self.xdo = ctypes.CDLL("libxdo.so.3")
        self.xdo.xdo_new.restype = ctypes.c_void_p
        self.xdo.xdo_new.argtypes = [ctypes.c_char_p]
        for name in ("xdo_send_keysequence_window", "xdo_send_keysequence_window_down",
                     "xdo_send_keysequence_window_up", "xdo_enter_text_window"):
            getattr(self.xdo, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p,
                                                ctypes.c_uint]
        self.handle = self.xdo.xdo_new(None)
        if not self.handle:
            sys.exit("silence_watch: cannot open the X display")

    def send(self, how, keys, delay_ms=12):
        """how: "key", "keydown", "keyup" or "type", as the xdotool commands; delay as theirs."""
        fn = {"key": self.xdo.xdo_send_keysequence_window,
              "keydown": self.xdo.xdo_send_keysequence_window_down,
              "keyup": self.xdo.xdo_send_keysequence_window_up,
              "type": self.xdo.xdo_enter_text_window}[how]
        if fn(self.handle, 0, keys.encode(), delay_ms * 1000) != 0:
            sys.exit(f"silence_watch: xdo could not send {how} {keys}")


def run_queue_wait():
    """Milliseconds the watched processes' threads have spent ready to run without a CPU, per
    process: the program, this watcher, the X server."""
    pids = {"program": int(os.environ.get("SILENCE_WATCH_PID", "0")), "watcher": os.getpid()}
    for i, pid in enumerate(os.environ.get("SILENCE_WATCH_RIG", "").split()):
        pids[f"rig{i}" if i else "X"] = int(pid)
    waits = {}
    for name, pid in pids.items():
        total = 0
        try:
            for tid in os.listdir(f"/proc/{pid}/task"):
                try:
                    with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                        total += int(f.read().split()[1])
                except (FileNotFoundError, ProcessLookupError, IndexError):
                    pass
        except FileNotFoundError:
            pass
        waits[name] = total / 1e6
    return waits


def held_off(before, after):
    """The wait that grew between two readings, as "program 30, watcher 2, X 0", and its sum."""
    grown = {k: after[k] - before.get(k, after[k]) for k in after}
    return sum(grown.values()), ", ".join(f"{k} {v:.0f}" for k, v in grown.items())


def measure(keys, key, held):
    """One press: the silence after it (inf for none) and the run queue wait from the press to
    the moment its first sound was seen."""
    wait_quiet()
    waited = run_queue_wait()
    t0 = time.monotonic()
    keys.send("keydown" if held else "key", key)
    if held:
        time.sleep(limit + 0.2)
        keys.send("keyup", key)
    heard = first_sound_after(t0)
    while heard is None and time.monotonic() < t0 + limit + 2.2:
        time.sleep(0.01)
        heard = first_sound_after(t0)
    wait_ms, detail = held_off(waited, run_queue_wait())
    return (heard - t0) if heard is not None else float("inf"), wait_ms, detail


def unmeasured(keys, step):
    """A key, "hold:KEYS" or "type:TEXT" that puts the program back before a key is measured
    again; pressed once the program is quiet."""
    wait_quiet()
    if step.startswith("type:"):
        keys.send("type", step[5:], delay_ms=60)
    elif step.startswith("hold:"):
        keys.send("keydown", step[5:])
        time.sleep(limit + 0.2)
        keys.send("keyup", step[5:])
    else:
        keys.send("key", step)


reader = threading.Thread(target=drain, daemon=True)
reader.start()
keys = Keys()
watching = int(os.environ.get("SILENCE_WATCH_PID", "0")) != 0
worst, failed, unsure = 0.0, [], []
for key in sys.argv[3:]:
    if key.startswith("sleep:"):
        time.sleep(float(key[6:]))
        continue
    if key.startswith("type:"):  # typed text, each character echoed: not measured
        wait_quiet()
        keys.send("type", key[5:], delay_ms=60)
        continue
    if key.startswith("quiet:"):
        # Pressed while the program speaks: nothing may be heard from the limit on.
        key = key[6:]
        waited = run_queue_wait()
        t0 = time.monotonic()
        keys.send("key", key)
        time.sleep(limit + 0.6)
        later = first_sound_after(t0 + limit)
        spoke = first_sound_after(t0 - 0.5) is not None and first_sound_after(t0 - 0.5) < t0
        note = "" if later is None else " (held off the CPU: %s ms)" % held_off(waited, run_queue_wait())[1]
        print(f"{key:>14}: {'silent' if later is None else 'STILL SPEAKING'} after {limit * 1000:.0f} ms"
              f"{'' if spoke else ' (nothing was being said)'}{note}")
        if later is not None or not spoke:
            failed.append(key)
        continue
    # "hold:KEYS": pressed and held while the program reads them (a command that looks at
    # the modifiers still held, as the screen review's key does), then released.
    key, *undo = key.split("~")
    once = key.startswith("once:")
    held = key.startswith("hold:")
    key = key.split(":", 1)[1] if held or once else key
    once = once or (held and not undo)
    for attempt in range(1, TRIES + 1):
        gap, wait_ms, detail = measure(keys, key, held)
        line = f"{key:>14}: first sound after {gap * 1000:.0f} ms"
        if gap <= limit:
            print(line)
            break
        line += f", held off the CPU {wait_ms:.0f} ms ({detail})"
        if not watching or wait_ms < HELD_MS:
            print(line)
            failed.append(key)
            break
        if once or attempt == TRIES:
            print(line + ": not measured")
            unsure.append(key)
            break
        print(line + ": measured again" + (" after " + " ".join(undo) if undo else ""))
        for step in undo:
            unmeasured(keys, step)
    worst = max(worst, gap)
# The program is ended with Esc (not measured) while the pipe is still read: with nobody
# reading it, the program's last sound would block its writer.
pid = int(os.environ.get("SILENCE_WATCH_PID", "0"))
for _ in range(8 if pid else 0):
    try:
        os.kill(pid, 0)
    except OSError:
        break
    keys.send("key", "Escape")
    time.sleep(1.5)
stop = True
print(f"worst {worst * 1000:.0f} ms over {len(sys.argv) - 3} steps")
if failed:
    print("silent too long after: " + " ".join(failed))
    sys.exit(1)
if unsure:
    print("held off the CPU at every press, not measured: " + " ".join(unsure))
    sys.exit(2)
