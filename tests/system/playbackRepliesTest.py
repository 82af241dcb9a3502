"""Playback against a controller whose replies come in every shape the
acknowledgement read can catch: "done" soon after the echo, "done" left over
from an earlier command, "done" split across reads, bytes before "done", and
no echo at all. Each waypoint is sent only once its own "done" has come."""

import os
import unittest

import harness
from layout import LOAD, NAME_BOX, PLAY, rows_shown
from scriptedArm import ScriptedArm

DONE = "'done' received from serial device!"
QUICK_S = 0.02  # a move shorter than the read's 50 ms interval
MOVE_S = 0.3    # a move that outlasts it

# (waypoint line, replies to its frame, what the case is)
CASES = [
    ("405 090 005 160", [(0, "405090005160"), (MOVE_S, "done")],
     "a stale reply queued before Play"),
    ("360 097 090 160", [(0, "360097090160"), (QUICK_S, "done")], "done 20 ms after the echo"),
    ("370 090 045 160", [(0, "370090045160"), (QUICK_S, "done")], "and again"),
    ("380 090 045 160", [(0, "380090045160"), (QUICK_S, "done")], "and a third time"),
    ("390 090 045 160", [(0, "390090045160do"), (MOVE_S, "ne")], "done split after the echo"),
    ("400 090 045 160", [(0, "400090045160xy"), (QUICK_S, "zdone")],
     "bytes between the echo and done"),
    ("410 090 045 160", [(0, "ok"), (MOVE_S, "done")], "a controller that does not echo"),
]
FRAMES = [line.replace(" ", "") for line, _, _ in CASES]
# What an earlier Send of another posture left in the line.
STALE = "360000000160done"


class PlaybackReplies(harness.PanelTest):
    def test_each_waypoint_waits_for_its_own_done(self):
        arm = ScriptedArm(self, {frame: replies for frame, (_, replies, _) in zip(FRAMES, CASES)})
        p = harness.Panel(self, harness.Xvfb(self), device=arm.device)
        with open(os.path.join(p.programs, "r.txt"), "w") as f:
            f.write("".join(line + "\n" for line, _, _ in CASES))
        p.type(*NAME_BOX, "r")
        p.click(*LOAD, until=lambda: rows_shown(p.screenshot())[:len(CASES)] == [True] * len(CASES))
        arm.queue(STALE)
        p.click(*PLAY, until=lambda: arm.frames())
        harness.wait_for(lambda: p.stdout().count(DONE) == len(CASES) or p.stderr(), 60,
                         "every waypoint played")
        self.assertEqual(p.stderr(), "")
        self.assertEqual(arm.frames(), FRAMES)
        self.assertEqual(arm.problems, [])
        for (line, _, what), frame, following in zip(CASES, FRAMES, FRAMES[1:]):
            self.assertGreaterEqual(arm.received_at(following), arm.last_sent_at(frame),
                                    "%s: the next waypoint went before its done" % what)
        out = p.stdout()
        for frame in FRAMES:
            self.assertIn("lineRead = %s\n\n" % frame, out)
        # The stale reply is printed where it was read: first.
        self.assertIn("lineRead = 405090005160\n\n" + STALE, out)
        p.key("Escape", until=p.ended)
        self.assertEqual(p.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
