#!/usr/bin/env python3
"""Performance as users feel it: the real program, timed from outside.

The built `sonateca` runs as a process of its own under a private Xvfb, with the built
TELUVA.INI and voice data in a Windows folder of its own. Keys go through the X server (XTest,
as xdotool sends them) and are timed the moment before they are sent. Sound goes through SDL's
disk audio driver at its own pace (one chunk per chunk length, as a device plays it, from the
first open) and media through mpv's pcm output, paced by the preloaded sound_clock shim; the
shim notes when each loud sample is heard (see sound_clock.cpp). Both write to files in memory
(/dev/shm), as a device never waits for a disk. Memory is the process's RSS and PSS from
/proc/<pid>/smaps_rollup.

Typing: a file name is typed one key at a time, each key once the echo of the one before has been
heard to its end and 0.1 s more, as a blind user checks each letter by ear; Enter 0.25 s after the
last letter's echo has ended. Each timed key press also notes how long the program's threads
were ready to run without a CPU (the machine's other work, or the host of a virtual machine
holding its processors); the presses held 20 ms or more that way are shown apart as well.

Usage: bench/feel/run.py [build folder]      (prints one table; about four minutes)
FEEL_RUNS=n runs the program n times for the start-up, echo, silence, menu A and memory rows
(5 by default); FEEL_PARTS=menu,lists,text picks which groups of rows run (all by default).
"""
import ctypes
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import wave

MS = 1_000_000  # nanoseconds
# A key press in which the program's threads waited this long for a CPU is shown apart: the
# machine's other work (or the host of a virtual machine) held the program, not its own code.
CPU_WAIT_MS = 20


def now():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC)


class Keys:
    """Key presses through the X server, as xdotool makes them (XTest)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit("cannot open the X display " + display)

    def code(self, keysym):
        """The key of a keysym name ("a", "period", "Return"); an unknown name stops the run,
        as a key that is never typed would time something else."""
        sym = self.x11.XStringToKeysym(keysym.encode())
        code = self.x11.XKeysymToKeycode(self.dpy, sym) if sym else 0
        if not code:
            sys.exit("no key types the keysym " + keysym)
        return code

    def press(self, keysym, shift=False):
        """Presses and releases a key, with Shift held when asked ("asterisk" is Shift+8 on the
        br layout); returns the moment the key itself was sent."""
        code = self.code(keysym)
        shift_code = self.code("Shift_L") if shift else 0
        if shift:
            self.xtst.XTestFakeKeyEvent(self.dpy, shift_code, 1, 0)
        t = now()
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.x11.XFlush(self.dpy)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        if shift:
            self.xtst.XTestFakeKeyEvent(self.dpy, shift_code, 0, 0)
        self.x11.XFlush(self.dpy)
        return t


class Program:
    """One run of the real program with its sound clock log."""

    def __init__(self, bench, cwd=None, args=()):
        self.bench = bench
        self.log = os.path.join(bench.sound, "clock-%d.log" % len(bench.runs))
        bench.runs.append(self)
        env = dict(bench.env, FEEL_LOG=self.log)
        self.started = now()
        self.proc = subprocess.Popen([bench.exe, *args], env=env, cwd=cwd or bench.work,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.read = 0
        self.loud = []    # (kind, write time, first heard, end heard)
        self.queues = []  # times sound was queued on the device
        self.queue_bytes = []  # (time, bytes) of each of those
        self.speech_end = 0  # end of the last loud sample of the program's own sound
        self.chunk_ms = 0.0
        self.pending = ""

    def poll(self):
        try:
            with open(self.log) as f:
                f.seek(self.read)
                text = f.read()
                self.read = f.tell()
        except FileNotFoundError:
            return
        text = self.pending + text
        lines = text.split("\n")
        self.pending = lines.pop()
        for line in lines:
            p = line.split()
            if p[0] == "loud":
                self.loud.append((p[1], int(p[2]), int(p[3]), int(p[4])))
                if p[1] == "S":
                    self.speech_end = max(self.speech_end, int(p[4]))
            elif p[0] == "queue":
                self.queues.append(int(p[1]))
                self.queue_bytes.append((int(p[1]), int(p[2])))
            elif p[0] == "open" and int(p[2]) > 0:
                self.chunk_ms = int(p[6]) * 1000 / int(p[2])  # of the device opened last

    def focus(self):
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                              str(self.proc.pid)], capture_output=True, text=True, timeout=30,
                             env=self.bench.env).stdout.split()
        if not out:
            sys.exit("the program's window did not appear")
        subprocess.run(["xdotool", "windowfocus", "--sync", out[0]], timeout=10,
                       env=self.bench.env)

    def wait_for(self, test, timeout_s):
        """Polls the log until test() gives a value; None after the timeout. The runner shares
        the machine with the program: each look costs only what arrived since the last."""
        end = time.monotonic() + timeout_s
        while time.monotonic() < end:
            self.poll()
            v = test()
            if v is not None:
                return v
            time.sleep(0.005)
        return None

    def quiet(self, quiet_ms=1200, timeout_s=30):
        """Waits until nothing has been heard for quiet_ms."""
        def test():
            return True if now() - max(self.speech_end, self.started) > quiet_ms * MS else None
        return self.wait_for(test, timeout_s)

    @staticmethod
    def scan(items, test):
        """A look for wait_for: the first item passing test, going on where the last look
        stopped (items only grow)."""
        at = [0]

        def look():
            while at[0] < len(items):
                item = items[at[0]]
                at[0] += 1
                if test(item):
                    return item
            return None
        return look

    def first_loud(self, kind, after, timeout_s=10):
        """The first sample heard from a write made after `after`."""
        e = self.wait_for(self.scan(self.loud, lambda e: e[0] == kind and e[1] >= after),
                          timeout_s)
        return e[2] if e is not None else None

    def echo_end(self, key_at, gap_ms=100, timeout_s=10):
        """The end of what a key started, once gap_ms have passed with nothing more heard."""
        if self.first_loud("S", key_at, timeout_s) is None:
            return None
        def test():
            return self.speech_end if now() - self.speech_end > gap_ms * MS else None
        return self.wait_for(test, timeout_s)

    def cpu_wait(self):
        """Nanoseconds the program's threads have spent ready to run without a CPU (the run
        queue wait of /proc/<pid>/task/*/schedstat): the machine's other work, or the host
        of a virtual machine holding its CPUs."""
        total = 0
        base = "/proc/%d/task" % self.proc.pid
        try:
            for tid in os.listdir(base):
                try:
                    with open("%s/%s/schedstat" % (base, tid)) as f:
                        total += int(f.read().split()[1])
                except (FileNotFoundError, ProcessLookupError, IndexError):
                    pass
        except FileNotFoundError:
            pass
        return total

    def answer_to(self, key_at, timeout_s=10):
        """For a key sent at key_at: (first sample of what it started, end of the last sample
        heard of what was playing before it). The answer is the first sound queued after the
        key; what the device wrote before that still belonged to the sound it cut."""
        q = self.wait_for(self.scan(self.queues, lambda t: t >= key_at), timeout_s)
        if q is None:
            return None, None
        first = self.first_loud("S", q, timeout_s)
        before = max((e[3] for e in self.loud if e[0] == "S" and e[1] < q), default=0)
        return first, before

    def memory(self):
        fields = {}
        with open("/proc/%d/smaps_rollup" % self.proc.pid) as f:
            for line in f:
                p = line.split()
                if p[0] in ("Rss:", "Pss:"):
                    fields[p[0][:-1]] = int(p[1]) / 1024
        return fields["Rss"], fields["Pss"]

    def type(self, keys, pause_s=0.1):
        """Types as a blind user does: each key once the echo of the key before has been
        heard to its end, and a short pause after it."""
        for keysym in keys:
            self.echo_end(self.bench.keys.press(keysym))
            time.sleep(pause_s)

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Bench:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.exe = os.path.join(self.build, "sonateca")
        shim = os.path.join(self.build, "bench", "libfeel_sound_clock.so")
        for f in (self.exe, shim, os.path.join(self.build, "share/teluva/TELUVA.INI"),
                  os.path.join(self.build, "share/teluva/som/sounds.stamp")):
            if not os.path.exists(f):
                sys.exit("not built: " + f)
        self.work = tempfile.mkdtemp(prefix="sonateca-feel-")
        # The device stand-ins write their sound, and the shim its log, from the program's
        # sound threads: in memory, so that a disk busy with other work does not hold them (a
        # sound device never waits for a disk; on a disk, writes were seen held 40 ms).
        shm = "/dev/shm"
        self.sound = tempfile.mkdtemp(prefix="sonateca-feel-sound-",
                                      dir=shm if os.access(shm, os.W_OK) else None)
        self.runs = []
        self.xvfb = None
        self.figures = {}  # name -> list of values
        self.chunk_ms = 0.0  # the longest chunk of a device that a key silenced, in ms
        win = os.path.join(self.work, "win")
        os.makedirs(win)
        shutil.copy(os.path.join(self.build, "share/teluva/TELUVA.INI"), win)
        # The sound of "desistiu" (an empty name given up), as it is queued on the device.
        with wave.open(os.path.join(self.build, "share/teluva/som/sonateca/KTDESIST.wav")) as w:
            self.gave_up_bytes = w.getnframes() * w.getsampwidth() * w.getnchannels()
        self.media = os.path.join(self.work, "t.wav")
        subprocess.run(["sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "2", self.media,
                        "synth", "30", "sine", "440", "vol", "0.5"], check=True)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("SDL_") and k not in ("LD_PRELOAD", "DISPLAY")}
        env.update(TELUVA_WINDIR=win, SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=os.path.join(self.sound, "speech.raw"),
                   FEEL_MEDIA_FILE=os.path.join(self.sound, "media.raw"),
                   FEEL_MEDIA_BYTES_PER_SEC="176400",
                   # Only the sound output is changed: the video output stays as users have
                   # it, so the open goes through the same steps (the wait for a video track).
                   SONATECA_MEDIA_OPTIONS="ao=pcm;ao-pcm-waveheader=no;ao-pcm-file="
                   + os.path.join(self.sound, "media.raw"))
        self.env = env
        self.start_x()
        self.env["LD_PRELOAD"] = shim

    def start_x(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):  # Xvfb dies if the pipe closes before its newline
            part = os.read(r, 16)
            if not part:
                break
            number += part
        os.close(r)
        number = number.decode().strip()
        self.env["DISPLAY"] = ":" + number
        subprocess.run(["setxkbmap", "br", "-option", "srvrkeys:none"], env=self.env)
        subprocess.run(["xset", "r", "off"], env=self.env)
        self.keys = Keys(self.env["DISPLAY"])

    def add(self, name, value):
        self.figures.setdefault(name, []).append(value)

    def add_press(self, name, value, cpu_wait_ms):
        """A timed key press, with how long the program's threads waited for a CPU in it."""
        self.add(name, value)
        self.add("cpu wait", cpu_wait_ms)
        if cpu_wait_ms < CPU_WAIT_MS:
            self.add(name + " ran", value)
        else:
            self.add(name + " waited", value)

    def close(self):
        for p in self.runs:
            p.end()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        # The disk driver keeps writing to its file; keep the tree small.
        shutil.rmtree(self.work, ignore_errors=True)
        shutil.rmtree(self.sound, ignore_errors=True)


# --- the measurements ---------------------------------------------------------------------

def start_and_menu(b):
    """Start-up, idle memory, key echoes and silence, then menu A with a media file."""
    p = Program(b)
    first = p.first_loud("S", p.started, timeout_s=20)
    if first is None:
        p.end()
        return
    b.add("start", (first - p.started) / MS)
    p.focus()
    p.quiet()
    time.sleep(1)
    rss, pss = p.memory()
    b.add("rss idle", rss)
    b.add("pss idle", pss)
    for _ in range(4):
        # Idle: X at the menu, nothing playing.
        waited = p.cpu_wait()
        t = b.keys.press("x")
        echo, _ = p.answer_to(t)
        if echo is not None:
            b.add_press("echo idle", (echo - t) / MS, (p.cpu_wait() - waited) / MS)
            # While speaking: X again while its echo and the prompt after it are heard.
            time.sleep(random.uniform(0.08, 0.3) + max(0, echo - now()) / 1e9)
            waited = p.cpu_wait()
            t = b.keys.press("x")
            echo, cut = p.answer_to(t)
            if echo is not None and cut > t:
                waited = (p.cpu_wait() - waited) / MS
                b.add_press("echo speaking", (echo - t) / MS, waited)
                b.add_press("silence", (cut - t) / MS, waited)
                b.chunk_ms = max(b.chunk_ms, p.chunk_ms)
            # The help this X started lasts half a minute; T with no file open cuts it and
            # answers in four seconds, and changes nothing. Pressed once the help is under
            # way: a key during the echo would only cut the echo.
            time.sleep(0.5)
            b.keys.press("t")
        p.quiet()
    # The prompt is heard out before the name is typed, as a user would; Enter a quarter of a
    # second after the last letter's echo has ended.
    p.first_loud("S", b.keys.press("a"))
    p.quiet()
    p.type(["t", "period", "w", "a", "v"])
    time.sleep(0.15)
    t = b.keys.press("Return")
    ok = p.first_loud("S", t)
    media = p.first_loud("M", t, timeout_s=15)
    if ok is not None:
        b.add("enter ok", (ok - t) / MS)
        queued = next((q for q in p.queues if q >= t), None)
        if queued is not None and queued <= ok:
            b.add("enter queued", (queued - t) / MS)
    if media is not None:
        ok_end = max(e[3] for e in p.loud if e[0] == "S" and t <= e[1] < media)
        b.add("ok media", (media - ok_end) / MS)
        time.sleep(2)
        rss, pss = p.memory()
        b.add("rss playing", rss)
        b.add("pss playing", pss)
    b.keys.press("Escape")
    p.quiet(timeout_s=10)
    p.end()


def file_list(b, count, timeout_s):
    """Menu A, '*' and Enter in a folder of `count` names that share their first 20 letters:
    Enter to the first sample of the list's first name (after the Enter key's own echo)."""
    folder = os.path.join(b.work, "list%d" % count)
    os.makedirs(folder)
    for i in range(count):
        open(os.path.join(folder, "musica gravada em casa %06d.mp3" % i), "w").close()
    p = Program(b, cwd=folder)
    p.first_loud("S", p.started, timeout_s=20)
    p.focus()
    p.quiet()
    p.first_loud("S", b.keys.press("a"))
    p.quiet()
    p.echo_end(b.keys.press("asterisk", shift=True))
    p.quiet()
    t = b.keys.press("Return")
    # Enter itself is not spoken: the first sound after it is the list's first name. An empty
    # line would be given up instead ("desistiu"), which must never pass for a name.
    queued = p.wait_for(lambda: next((q for q in p.queue_bytes if q[0] >= t), None), timeout_s)
    if queued is not None and queued[1] == b.gave_up_bytes:
        sys.exit("the list did not open: the program gave up the empty name")
    heard = p.first_loud("S", queued[0], timeout_s=timeout_s) if queued is not None else None
    name = "list %d" % count
    b.add(name, (heard - t) / MS if heard is not None else float("inf"))
    p.end()
    shutil.rmtree(folder, ignore_errors=True)


def long_text(b):
    """The reading loop over a 0.5 MB and a 10 MB text (bench_read_long_text, see there).
    Linear time: the 10 MB text takes twenty times the 0.5 MB one."""
    exe = os.path.join(b.build, "bench", "bench_read_long_text")
    if not os.path.exists(exe):
        return
    env = {k: v for k, v in b.env.items() if k != "LD_PRELOAD"}
    found = {}
    for kb in (512, 10240):
        out = subprocess.run([exe, str(kb)], capture_output=True, text=True, env=env,
                             timeout=180).stdout
        for line in out.splitlines():
            p = line.split()
            if len(p) == 2:
                found[(p[0], kb)] = float(p[1])
    if ("text_ms", 10240) in found:
        b.add("text_ms", found[("text_ms", 10240)])
        b.add("text_ratio", found[("text_ratio", 10240)])
    if ("text_ms", 512) in found and ("text_ms", 10240) in found:
        b.add("text_linear", found[("text_ms", 10240)] / (20 * found[("text_ms", 512)]))


# name, label, unit, goal for the median, goal for the max (None: no goal), what it includes
ROWS = [
    ("echo idle", "key -> first echo sample, idle", "ms", 30, 50,
     "X at the menu; from XTest sending the key to the first loud sample of its echo heard"),
    ("echo speaking", "key -> first echo sample, while speaking", "ms", 30, 50,
     "X again 80-300 ms into the last echo or the prompt after it"),
    ("silence", "key -> silence heard", "ms", "chunk", None,
     "same presses: to the end of the last loud sample of the sound the key cut; goal: one "
     "device chunk, as granted to the program"),
    ("cpu wait", "  the program's threads waiting for a CPU", "ms", None, None,
     "per timed press above, from the key to the moment the runner saw the answer: run queue "
     "wait of all its threads (/proc/<pid>/task/*/schedstat)"),
    ("echo idle ran", "  echo, idle: presses with CPU wait < %d ms" % CPU_WAIT_MS, "ms", 30, 50,
     "the program's own latency: the rows above without the presses held by the machine"),
    ("echo speaking ran", "  echo, speaking: the same", "ms", 30, 50, ""),
    ("silence ran", "  silence: the same", "ms", "chunk", None, ""),
    ("echo idle waited", "  echo, idle: presses with CPU wait >= %d ms" % CPU_WAIT_MS, "ms",
     None, None, "shown apart, never dropped"),
    ("echo speaking waited", "  echo, speaking: the same", "ms", None, None, ""),
    ("silence waited", "  silence: the same", "ms", None, None, ""),
    ("start", "process start -> first greeting sample", "ms", 150, None,
     "fork+exec to the first loud sample heard; includes library loading, window, voice"),
    ("enter ok", "menu A: Enter -> first sample of \"ok\"", "ms", 30, None,
     "t.wav typed as a blind user types: each key once the echo of the key before has ended, "
     "plus 0.1 s; Enter 0.25 s after the last echo ended; to the first loud sample after it "
     "(the open comes first)"),
    ("enter queued", "menu A: Enter -> \"ok\" queued on the device", "ms", None, None,
     "the part of the row above spent in the program (the open); the rest is the device"),
    ("ok media", "menu A: end of \"ok\" -> first media sample", "ms", 60, None,
     "end of the last loud sample of \"ok\" to the first loud media sample heard"),
    ("rss idle", "RSS idle at the menu", "MB", 30, None, "1 s after the menu prompt ends"),
    ("pss idle", "PSS idle at the menu", "MB", None, None, "shared pages divided among users"),
    ("rss playing", "RSS while playing", "MB", 60, None, "2 s into a 44.1 kHz WAV via menu A"),
    ("pss playing", "PSS while playing", "MB", None, None, ""),
    ("list 10000", "file list, 10,000 names -> first name heard", "ms", 100, None,
     "menu A, '*' (Shift+8), Enter; names share their first 23 letters; to the first loud "
     "sample of the first name; bench_folder_list times the list's opening alone"),
    ("list 100000", "file list, 100,000 names -> first name heard", "ms", 1000, None,
     "the same; 'inf': nothing heard within 30 s"),
    ("text_ms", "reading a 10 MB text: the whole walk", "ms", None, None,
     "bench/read_long_text.cpp: the loop and its speech calls, no device, no pauses; inf > 120 s"),
    ("text_linear", "reading: 10 MB time / (20 x 0.5 MB time)", "x", 1.5, None,
     "about 1 when the time is linear in the text's length"),
    ("text_ratio", "reading a 10 MB text: peak memory / text", "x", 2, None,
     "growth of the peak RSS during the read, over the text's size"),
]


def fmt(v):
    return "inf" if v == float("inf") else ("%.1f" % v)


def table(b):
    print("%-46s %9s %9s %9s  %-4s %s" % ("figure", "median", "max", "goal", "met", "n"))
    for key, label, unit, goal, goal_max, _ in ROWS:
        values = b.figures.get(key, [])
        if not values:
            print("%-46s %9s %9s %9s  %-4s" % (label, "-", "-", "-", "n/a"))
            continue
        med, top = statistics.median(values), max(values)
        met = "-"
        goal_text = "-"
        if goal == "chunk":
            goal = round(b.chunk_ms, 1) if b.chunk_ms else None
        if goal is not None:
            ok = med <= goal and (goal_max is None or top <= goal_max)
            met = "yes" if ok else "NO"
            goal_text = "%g%s" % (goal, "/%g" % goal_max if goal_max else "")
        print("%-46s %9s %9s %9s  %-4s %d  %s" % (label, fmt(med), fmt(top), goal_text + unit,
                                                met, len(values), ""))
    print()
    for key, label, unit, goal, goal_max, note in ROWS:
        if note:
            print("  %s: %s" % (label, note))


def main():
    b = Bench(sys.argv[1] if len(sys.argv) > 1 else "build")
    parts = os.environ.get("FEEL_PARTS", "menu,lists,text").split(",")
    began = time.monotonic()
    took = []  # (part, seconds)

    def timed(part, run, *args):
        t = time.monotonic()
        run(*args)
        took.append((part, time.monotonic() - t))

    try:
        for i in range(int(os.environ.get("FEEL_RUNS", "5")) if "menu" in parts else 0):
            timed("program run %d" % (i + 1), start_and_menu, b)
        if "lists" in parts:
            timed("list 10000", file_list, b, 10000, 30)
            if b.figures["list 10000"][-1] == float("inf"):
                b.add("list 100000", float("inf"))  # not tried: it could only take longer
            else:
                timed("list 100000", file_list, b, 100000, 30)
        if "text" in parts:
            timed("long text", long_text, b)
    finally:
        b.close()
    table(b)
    print("\n(%d s: %s)" % (time.monotonic() - began,
                             ", ".join("%s %.0f s" % (part, s) for part, s in took)))
    if os.environ.get("FEEL_VERBOSE"):
        for key, values in b.figures.items():
            print(key, " ".join(fmt(v) for v in values))


if __name__ == "__main__":
    main()
