#!/usr/bin/env python3
"""consoleView.py: the panel's console as `make run` shows it.

Copies the lines of standard input to standard output, folding a run of
identical lines as a system log does: the first line is shown, then one
"(repeated N times)" line for the N copies not shown, when a different line
comes, when the input ends, and once a second while the run goes on or has
stopped. A single copy is shown as itself. A run of raylib's "INFO: " lines
(some forty as the window opens, a few as it closes) is shown as one line
that counts them and names raylib's version, the display size and the
OpenGL version when the run holds them; its "WARNING: " and "ERROR: " lines
pass as they are. The panel's own output is untouched; only this view of it
is folded."""

import os
import select
import signal
import time

REPORT_EVERY_S = 1.0


class Folder:
    """The folding, with the time passed in. Each call returns the lines
    (bytes, without their line break) to show at that time."""

    def __init__(self, every=REPORT_EVERY_S):
        self.every = every
        self.last = None
        self.copies = 0  # of the last line, since it or their count was shown
        self.shown_at = 0.0

    def line(self, text, now):
        if text == self.last:
            self.copies += 1
            return self.tick(now)
        shown = self._report()
        self.last, self.shown_at = text, now
        return shown + [text]

    def tick(self, now):
        """What is due by now without a new line."""
        if self.copies and now - self.shown_at >= self.every:
            self.shown_at = now
            return self._report()
        return []

    def deadline(self):
        """When tick will next have something to show; None: nothing waits."""
        return self.shown_at + self.every if self.copies else None

    def end(self):
        return self._report()

    def _report(self):
        if self.copies == 0:
            return []
        shown = [self.last] if self.copies == 1 else [b"(repeated %d times)" % self.copies]
        self.copies = 0
        return shown


class InfoFold:
    """raylib's INFO lines, a run of them as one line; with the time passed
    in. A run ends with another line, with the input, or after a moment
    without lines, so that the summary comes before what follows."""

    PREFIX = b"INFO: "
    FACTS = ((b"Initializing raylib ", b"raylib %s"), (b"> Display size: ", b"display %s"),
             (b"> Version: ", b"OpenGL %s"))

    def __init__(self, quiet=0.5):
        self.quiet = quiet
        self.count = 0
        self.facts = []
        self.last_at = 0.0

    def line(self, text, now):
        """The lines to pass on for this one."""
        if text.startswith(self.PREFIX):
            self.count += 1
            self.last_at = now
            body = text[len(self.PREFIX):].strip()
            for start, fact in self.FACTS:
                if body.startswith(start):
                    self.facts.append(fact % body[len(start):].strip())
            return []
        return self.end() + [text]

    def tick(self, now):
        return self.end() if self.count and now - self.last_at >= self.quiet else []

    def deadline(self):
        return self.last_at + self.quiet if self.count else None

    def end(self):
        if not self.count:
            return []
        summary = b"raylib: %d INFO line%s" % (self.count, b"" if self.count == 1 else b"s")
        if self.facts:
            summary += b" (" + b", ".join(self.facts) + b")"
        self.count, self.facts = 0, []
        return [summary]


class Output:
    """Standard output; once it is gone the lines are dropped, and the input
    is still read to its end, so that the panel never blocks or dies on a
    full or broken pipe."""

    def __init__(self, fd):
        self.fd = fd
        self.gone = False

    def show(self, lines):
        data = b"".join(line + b"\n" for line in lines)
        while data and not self.gone:
            try:
                data = data[os.write(self.fd, data):]
            except BrokenPipeError:
                self.gone = True


class View:
    """The INFO fold, then the repeat fold: the lines to show, time passed in."""

    def __init__(self):
        self.info = InfoFold()
        self.folder = Folder()

    def line(self, text, now):
        return [shown for passed in self.info.line(text, now)
                for shown in self.folder.line(passed, now)]

    def tick(self, now):
        return [shown for passed in self.info.tick(now)
                for shown in self.folder.line(passed, now)] + self.folder.tick(now)

    def deadline(self):
        due = [d for d in (self.info.deadline(), self.folder.deadline()) if d is not None]
        return min(due) if due else None

    def end(self, now):
        return [shown for passed in self.info.end()
                for shown in self.folder.line(passed, now)] + self.folder.end()


def run(source=0, target=1, clock=time.monotonic):
    view = View()
    output = Output(target)
    partial = b""
    while True:
        due = view.deadline()
        wait = None if due is None else max(0.0, due - clock())
        if not select.select([source], [], [], wait)[0]:
            output.show(view.tick(clock()))
            continue
        chunk = os.read(source, 65536)
        if not chunk:
            break
        now = clock()
        *lines, partial = (partial + chunk).split(b"\n")
        for text in lines:
            output.show(view.line(text, now))
    if partial:
        output.show(view.line(partial, clock()))
    output.show(view.end(clock()))


if __name__ == "__main__":
    # Ctrl-C goes to the whole terminal's group: the panel ends on it, and
    # this view shows the rest of its output, then ends with the input.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    run()
