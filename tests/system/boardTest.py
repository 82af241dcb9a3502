"""The real panel against the arm's firmware on the emulated board: the same
replies as from the simulated controller, over a UART at 9600 baud, and the
servo pulses that put the arm where the panel sent it. The default arm: every
joint 600 µs at 0° and 2400 µs at 180°."""

import os
import subprocess
import unittest

import harness
from layout import BASE_BOX, ELBOW_BOX, LOAD, NAME_BOX, PLAY, POLE, SEND, SHOULDER_BOX, ZERO

# A motion takes up to 2 s at 90°/s; the panel and the board share a busy machine.
MOTION_TIMEOUT_S = 30


def micros(base, shoulder, elbow, gripper):
    """The calibrated widths of a pose in degrees typed (the base as its angle)."""
    return tuple(600.0 + 10 * v for v in (base, shoulder, elbow, gripper))


class Board(harness.PanelTest):
    def setUp(self):
        self.x = harness.Xvfb(self)
        self.board = harness.Board(self, harness.temp_dir(self))
        self.panel = harness.Panel(self, self.x, device=self.board.device)

    def at_rest_in(self, widths):
        return lambda: self.board.widths() == widths

    def test_pole_send_and_zero_as_with_the_simulator(self):
        p = self.panel
        p.click(*POLE, until=p.said("Received data: 360097090160\n"))
        p.type(*BASE_BOX, "45")
        p.type(*SHOULDER_BOX, "90")
        p.type(*ELBOW_BOX, "5")
        p.click(*SEND)
        sent = micros(45, 90, 5, 160)
        harness.wait_for(lambda: sent in self.board.widths_over_time(), MOTION_TIMEOUT_S,
                         "the pulses of the sent pose")
        # The queue nothing clears, as against the simulator: the second Pole
        # reads the first one's "done" and the start of the Send's echo...
        p.click(*POLE, until=p.said("Received data: done40509000\n"))
        # ...and once the second Pole's motion is over (back where the first
        # one left the arm), Zero reads the rest.
        pole = micros(0, 97, 90, 160)
        harness.wait_for(lambda: self.board.widths_over_time()[-1:] == [pole] and
                         self.board.widths_over_time().count(sent) > 0, MOTION_TIMEOUT_S,
                         "the second Pole's motion")
        p.click(*ZERO, until=p.said("Received data: 5160done3600\n"))
        received = [l for l in p.stdout().splitlines() if l.startswith("Received data:")]
        self.assertEqual(received, ["Received data: 360097090160",
                                    "Received data: done40509000",
                                    "Received data: 5160done3600"])
        harness.wait_for(self.at_rest_in(micros(0, 0, 0, 160)), MOTION_TIMEOUT_S,
                         "the pulses of Zero")
        self.assertNotIn("Error", p.stderr())

    def test_play_ends_each_waypoint_at_its_calibrated_widths(self):
        p = self.panel
        waypoints = [(45, 90, 45, 120), (90, 30, 120, 90), (0, 60, 10, 170)]
        with open(os.path.join(p.programs, "arm.txt"), "w", newline="") as f:
            for base, shoulder, elbow, gripper in waypoints:
                f.write("%03d %03d %03d %03d\n" % (base + 360, shoulder, elbow, gripper))
        p.type(*NAME_BOX, "arm")
        p.click(*LOAD)
        p.click(*PLAY, until=lambda: self.board.widths() is not None)
        harness.wait_for(lambda: p.stdout().count("'done' received from serial device!") == 3,
                         MOTION_TIMEOUT_S, "three waypoints played")
        harness.wait_for(self.at_rest_in(micros(*waypoints[-1])), harness.EFFECT_TIMEOUT_S,
                         "the last waypoint's pulses")
        # Each waypoint reached in turn, pulses and all.
        states = self.board.widths_over_time()
        at = 0
        for waypoint in waypoints:
            widths = micros(*waypoint)
            self.assertIn(widths, states[at:], "waypoint %s never reached" % (waypoint,))
            at = states.index(widths, at) + 1
        self.assertEqual(p.stderr(), "")


class BoardConsole(harness.PanelTest):
    """What `make run-board` shows of the board: one line per motion."""

    def setUp(self):
        self.x = harness.Xvfb(self)
        self.board = harness.Board(self, harness.temp_dir(self), options=())
        self.panel = harness.Panel(self, self.x, device=self.board.device)

    def test_a_three_waypoint_program_is_three_motion_lines(self):
        p = self.panel
        waypoints = ["405 090 045 120", "450 030 120 090", "360 060 010 170"]
        with open(os.path.join(p.programs, "arm.txt"), "w", newline="") as f:
            f.write("".join(w + "\n" for w in waypoints))
        p.type(*NAME_BOX, "arm")
        p.click(*LOAD)
        p.click(*PLAY, until=lambda: self.board.motions())
        harness.wait_for(lambda: len(self.board.motions()) >= 3, MOTION_TIMEOUT_S,
                         "three motions")
        # The third motion's line comes a frame after its "done"; nothing
        # else follows it.
        harness.wait_for(lambda: p.stdout().count("'done' received from serial device!") == 3,
                         MOTION_TIMEOUT_S, "three waypoints played")
        motions = self.board.motions()
        self.assertEqual([m.split(" in ")[0] for m in motions], [
            "motion 0 0 0 160 -> 45 90 45 120",
            "motion 45 90 45 120 -> 90 30 120 90",
            "motion 90 30 120 90 -> 0 60 10 170",
        ])
        # The whole log: the device, then the motions alone.
        self.assertEqual(self.board.log().splitlines()[1:], motions)
        for motion, seconds in zip(motions, (1.0, 0.83, 1.22)):
            self.assertAlmostEqual(float(motion.split(" in ")[1].split()[0]), seconds,
                                   delta=0.05, msg=motion)


class BoardOptions(unittest.TestCase):
    """tallomir-board's command line: --help prints the table, a bad option
    is named in one line and nothing starts."""

    def run_board(self, *args):
        return subprocess.run([harness.BOARD] + list(args), capture_output=True, text=True,
                              timeout=30)

    def test_help_lists_every_option(self):
        done = self.run_board("--help")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        for option in ("--view", "--hex FIRMWARE.hex", "--pulses", "--help"):
            self.assertRegex(done.stdout, r"\n  %s +\S" % option)

    def test_a_bad_option_is_named(self):
        cases = [
            (["--speed", "5"], "tallomir-board: unknown option --speed; usage: tallomir-board "),
            (["--hex"], "tallomir-board: --hex needs a value (FIRMWARE.hex); usage: "),
            (["--view", "view"], "tallomir-board: unknown option view; usage: "),
        ]
        for args, start in cases:
            with self.subTest(args=args):
                done = self.run_board(*args)
                self.assertEqual((done.returncode, done.stdout), (2, ""))
                self.assertEqual(done.stderr.count("\n"), 1, done.stderr)
                self.assertTrue(done.stderr.startswith(start), done.stderr)


if __name__ == "__main__":
    unittest.main()
