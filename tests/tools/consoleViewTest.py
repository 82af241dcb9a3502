"""The console view of `make run`: repeated lines folded as a system log
folds them, with made-up times; then the real script on a pipe."""

import os
import select
import signal
import subprocess
import sys
import time
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools")
sys.path.insert(0, TOOLS)
import consoleView  # noqa: E402

FLOOD = b"Error opening file for reading."
END = object()


def shown(events):
    """What the view shows for (time, line) events; a line None is a moment
    of silence, END the end of the input."""
    folder = consoleView.Folder()
    out = []
    for now, text in events:
        if text is END:
            out += folder.end()
        elif text is None:
            out += folder.tick(now)
        else:
            out += folder.line(text, now)
    return out


def viewed(events):
    """The same through the whole view: raylib's INFO lines, then repeats."""
    view = consoleView.View()
    out = []
    for now, text in events:
        if text is END:
            out += view.end(now)
        elif text is None:
            out += view.tick(now)
        else:
            out += view.line(text, now)
    return out


STARTUP = [b"INFO: Initializing raylib 6.0", b"INFO: Supported raylib modules:",
           b"INFO:     > Display size: 1280 x 720", b"INFO:     > Screen size:  1280 x 720",
           b"INFO:     > Version:  4.5 (Compatibility Profile) Mesa 22.3.6",
           b"INFO: TIMER: Target time per frame: 16.667 milliseconds"]
STARTUP_LINE = (b"raylib: 6 INFO lines (raylib 6.0, display 1280 x 720, "
                b"OpenGL 4.5 (Compatibility Profile) Mesa 22.3.6)")


class RaylibInfo(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("the start-up run is one line, before the panel's first",
             [(0, line) for line in STARTUP] + [(0.1, b"Error: Unable to open the port COM5")],
             [STARTUP_LINE, b"Error: Unable to open the port COM5"]),
            ("a run ended by a quiet moment",
             [(0, line) for line in STARTUP] + [(0.4, None), (0.5, None), (3, None)],
             [STARTUP_LINE]),
            ("the shutdown run ended by the input's end, without facts",
             [(0, b"Received data: done"), (1, b"INFO: TEXTURE: [ID 2] Unloaded texture data"),
              (1, b"INFO: Window closed successfully"), (1, END)],
             [b"Received data: done", b"raylib: 2 INFO lines"]),
            ("warnings and errors pass, and split the runs",
             [(0, b"INFO: a"), (0, b"WARNING: GLFW: Error: 65543"), (0, b"INFO: b"), (0, END)],
             [b"raylib: 1 INFO line", b"WARNING: GLFW: Error: 65543", b"raylib: 1 INFO line"]),
            ("a line that only holds INFO is the panel's",
             [(0, b"INFO"), (0, b" INFO: x")], [b"INFO", b" INFO: x"]),
            ("repeats after the run still fold",
             [(0, STARTUP[0])] + [(0.1, FLOOD)] * 4 + [(0.2, END)],
             [b"raylib: 1 INFO line (raylib 6.0)", FLOOD, b"(repeated 3 times)"]),
        ]
        for what, events, expected in cases:
            with self.subTest(what):
                self.assertEqual(viewed(events), expected)


class Folding(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("different lines pass as they are",
             [(0, b"a"), (0, b"b"), (0, b""), (0, b"a")], [b"a", b"b", b"", b"a"]),
            ("a run ended by another line",
             [(0, b"a"), (0.1, b"a"), (0.2, b"a"), (0.3, b"b")],
             [b"a", b"(repeated 2 times)", b"b"]),
            ("a single copy is shown as itself",
             [(0, b"a"), (0.1, b"a"), (0.2, b"b")], [b"a", b"a", b"b"]),
            ("a run ended by the input's end",
             [(0, b"a"), (0, b"a"), (0, b"a"), (0, END)], [b"a", b"(repeated 2 times)"]),
            ("a run ended by silence: its count a second after the first line",
             [(0, b"a"), (0.1, b"a"), (0.2, b"a"), (0.9, None), (1.0, None), (5, None)],
             [b"a", b"(repeated 2 times)"]),
            ("blank lines fold too",
             [(0, b""), (0, b""), (0, b""), (0, b"x")], [b"", b"(repeated 2 times)", b"x"]),
            ("copies after a count start a new one",
             [(0, b"a"), (0.5, b"a"), (0.7, b"a"), (1.0, None), (1.5, b"a"), (1.6, b"a"),
              (2.0, None), (2.1, b"b")],
             [b"a", b"(repeated 2 times)", b"(repeated 2 times)", b"b"]),
            ("nothing is due without copies", [(0, b"a"), (3, None), (0, END)], [b"a"]),
        ]
        for what, events, expected in cases:
            with self.subTest(what):
                self.assertEqual(shown(events), expected)

    def test_a_flood_is_counted_once_a_second_and_every_copy_is_counted(self):
        # 540 lines a second for 3.5 s, then a different line.
        events = [(i / 540, FLOOD) for i in range(int(3.5 * 540))]
        out = shown(events + [(3.6, b"Received data: ")])
        self.assertEqual(out[0], FLOOD)
        self.assertEqual(out[-1], b"Received data: ")
        counts = out[1:-1]
        self.assertEqual(len(counts), 4, counts)  # at 1 s, 2 s, 3 s and at the end
        total = sum(int(c.split()[1]) for c in counts)
        self.assertEqual(total, len(events) - 1)
        self.assertTrue(all(c.startswith(b"(repeated ") and c.endswith(b" times)")
                            for c in counts), counts)


class Script(unittest.TestCase):
    """The script between two pipes: its own clock, its silence deadline,
    and Ctrl-C, which it leaves to the panel."""

    def setUp(self):
        self.proc = subprocess.Popen([sys.executable, os.path.join(TOOLS, "consoleView.py")],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(self.stop)
        self.seen = b""

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        self.proc.stdin.close()
        self.proc.stdout.close()

    def wait_for_output(self, wanted, timeout=10):
        deadline = time.monotonic() + timeout
        fd = self.proc.stdout.fileno()
        while wanted not in self.seen and time.monotonic() < deadline:
            if select.select([fd], [], [], 0.05)[0]:
                chunk = os.read(fd, 4096)
                if not chunk:
                    break
                self.seen += chunk
        self.assertIn(wanted, self.seen)

    def send(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def test_the_count_comes_while_the_input_stays_open_and_survives_ctrl_c(self):
        self.send((FLOOD + b"\n") * 300)
        # No further input: the count comes from the script's own deadline.
        self.wait_for_output(FLOOD + b"\n(repeated 299 times)\n")
        self.proc.send_signal(signal.SIGINT)
        self.send(b"Received data: 3600970901\npartial")
        self.proc.stdin.close()
        self.assertEqual(self.proc.wait(10), 0)
        self.seen += self.proc.stdout.read()
        self.assertEqual(self.seen, FLOOD + b"\n(repeated 299 times)\n"
                         b"Received data: 3600970901\npartial\n")


if __name__ == "__main__":
    unittest.main()
