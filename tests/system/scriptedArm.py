"""A controller played from a table inside the test, on a pseudo-terminal of
its own: for each frame it receives it sends the replies the table gives,
each after its delay, and records when every frame came and every reply
went out. The panel opens the pseudo-terminal as COM5."""

import os
import queue
import select
import threading
import time
import tty


def frame_length(first_digit):
    """A frame has 13 digits when the base field is 1000 or more."""
    return 13 if first_digit == "1" else 12


class ScriptedArm:
    def __init__(self, test, replies):
        """replies: frame -> [(delay_s, bytes), ...], each delay counted
        from the reply before it (the first from the frame's arrival)."""
        self.replies = replies
        self.master, self._held = os.openpty()
        # Raw both ways, and our own hold on the far end, so that the panel
        # closing its port is no hang-up for us.
        tty.setraw(self._held)
        tty.setraw(self.master)
        self.device = os.ttyname(self._held)
        self.received = []  # (monotonic time, frame)
        self.sent = []      # (monotonic time, frame it answers, bytes)
        self.problems = []
        self._lock = threading.Lock()
        self._stop_read, self._stop_write = os.pipe()
        # Frames are answered in order by one thread while the other keeps
        # taking what the panel writes, so a frame sent early is seen early.
        self._to_answer = queue.Queue()
        self._threads = [threading.Thread(target=self._read, daemon=True),
                         threading.Thread(target=self._answer, daemon=True)]
        for thread in self._threads:
            thread.start()
        test.addCleanup(self.close)

    def queue(self, data):
        """Bytes left in the line before the panel reads, as an earlier
        command's reply."""
        os.write(self.master, data.encode())

    def frames(self):
        with self._lock:
            return [frame for _, frame in self.received]

    def received_at(self, frame):
        with self._lock:
            return next(at for at, got in self.received if got == frame)

    def last_sent_at(self, frame):
        with self._lock:
            return max(at for at, answered, _ in self.sent if answered == frame)

    def close(self):
        os.write(self._stop_write, b"x")
        self._to_answer.put(None)
        for thread in self._threads:
            thread.join(10)
        for fd in (self.master, self._held, self._stop_read, self._stop_write):
            os.close(fd)

    def _read(self):
        pending = ""
        while True:
            ready, _, _ = select.select([self.master, self._stop_read], [], [])
            if self._stop_read in ready:
                return
            try:
                pending += os.read(self.master, 256).decode(errors="replace")
            except OSError:
                return
            while pending and len(pending) >= frame_length(pending[0]):
                length = frame_length(pending[0])
                frame, pending = pending[:length], pending[length:]
                with self._lock:
                    self.received.append((time.monotonic(), frame))
                self._to_answer.put(frame)

    def _answer(self):
        while True:
            frame = self._to_answer.get()
            if frame is None:
                return
            if frame not in self.replies:
                self.problems.append("an unexpected frame " + frame)
                continue
            for delay, data in self.replies[frame]:
                time.sleep(delay)
                os.write(self.master, data.encode())
                with self._lock:
                    self.sent.append((time.monotonic(), frame, data))
