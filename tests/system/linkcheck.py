"""tallomir-linkcheck run as a user runs it, and its table read back; and a
controller of the protocol played in Python on a pseudo-terminal, with the
faults a hand-written controller has."""

import os
import queue
import re
import select
import subprocess
import threading
import time
import tty

import harness
from scriptedArm import frame_length

LINKCHECK = os.path.join(harness.BUILD, "tallomir-linkcheck")
# The whole check with the default span takes about 15 s; a silent
# controller about 30 s; both cores busy may double that.
RUN_TIMEOUT_S = 120


class Result:
    def __init__(self, status, out, err):
        self.status, self.out, self.err = status, out, err
        self.rows = {}
        lines = out.splitlines()
        header = next((i for i, line in enumerate(lines) if line.startswith("check  ")), None)
        if header is None:
            return
        figure, verdict = lines[header].index("figure"), lines[header].index("verdict")
        for line in lines[header + 1:]:
            if not line.strip():
                break
            self.rows[line[:figure].strip()] = (line[figure:verdict].strip(),
                                               line[verdict:].strip())
        self.conclusion = lines[-1] if lines else ""

    def verdict(self, check):
        return self.rows[check][1]

    def figure(self, check):
        return self.rows[check][0]


def run(test, *arguments, stdin=None):
    """Runs the program to its end; stopped by its PID should the test fail
    first."""
    proc = subprocess.Popen([LINKCHECK] + list(arguments), stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    test.addCleanup(harness.stop, proc)
    try:
        out, err = proc.communicate(stdin, timeout=RUN_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        harness.stop(proc)
        test.fail("tallomir-linkcheck ran past %d s" % RUN_TIMEOUT_S)
    return Result(proc.returncode, out, err)


def speed(figure):
    """The deg/s figure of the motion time row."""
    found = re.search(r"([0-9.]+) deg/s", figure)
    return float(found.group(1)) if found else None


class ProtocolArm:
    """A controller of the protocol in Python on a pseudo-terminal: a frame
    is 12 digits (13 when the first is '1'), a non-digit spoils it and what
    follows until 20 ms of silence, each frame is echoed when its motion
    sets off and answered with "done" when the motion ends (90 deg/s, at
    least 100 ms), frames wait their turn. The faults change what it sends:
    echo(frame) gives the echo's bytes, done_first sends "done" before the
    echo, chatter sends bytes every 300 ms unasked."""

    def __init__(self, test, echo=lambda frame: frame, done_first=False, chatter=None):
        self.echo, self.done_first, self.chatter = echo, done_first, chatter
        self.master, self._held = os.openpty()
        tty.setraw(self.master)
        tty.setraw(self._held)
        self.device = os.ttyname(self._held)
        self.frames = []
        self._stop = threading.Event()
        self._lock = threading.Lock()
        # (monotonic time, bytes), in the order they go out.
        self._due = queue.Queue()
        self._threads = [threading.Thread(target=self._read, daemon=True),
                         threading.Thread(target=self._send, daemon=True)]
        if chatter:
            self._threads.append(threading.Thread(target=self._chatter, daemon=True))
        for thread in self._threads:
            thread.start()
        test.addCleanup(self.close)

    def close(self):
        self._stop.set()
        self._due.put(None)
        for thread in self._threads:
            thread.join(5)
        os.close(self.master)
        os.close(self._held)

    def _write(self, data):
        with self._lock:
            os.write(self.master, data.encode())

    def _chatter(self):
        while not self._stop.wait(0.3):
            self._write(self.chatter)

    def _send(self):
        while True:
            item = self._due.get()
            if item is None or self._stop.is_set():
                return
            at, data = item
            self._stop.wait(max(0.0, at - time.monotonic()))
            if self._stop.is_set():
                return
            self._write(data)

    def _read(self):
        pending, spoilt, last = "", False, time.monotonic()
        position, busy_until = None, time.monotonic()
        while not self._stop.is_set():
            ready, _, _ = select.select([self.master], [], [], 0.005)
            if time.monotonic() - last >= 0.020:
                pending, spoilt = "", False
            if not ready:
                continue
            data = os.read(self.master, 64).decode(errors="replace")
            last = time.monotonic()
            for c in data:
                if spoilt or not c.isdigit():
                    pending, spoilt = "", True
                    continue
                pending += c
                if len(pending) == frame_length(pending[0]):
                    frame, pending = pending, ""
                    self.frames.append(frame)
                    position, busy_until = self._answer(frame, position, busy_until)

    def _answer(self, frame, position, busy_until):
        fields = (frame[:-9], frame[-9:-6], frame[-6:-3], frame[-3:])
        values = [int(fields[0]) - 360] + [int(field) for field in fields[1:]]
        change = max(abs(a - b) for a, b in zip(values, position)) if position else 90
        motion = max(0.1, change / 90.0)
        start = max(time.monotonic(), busy_until)
        if self.done_first:
            self._due.put((start, "done" + frame))
        else:
            self._due.put((start, self.echo(frame)))
            self._due.put((start + motion, "done"))
        return values, start + motion
