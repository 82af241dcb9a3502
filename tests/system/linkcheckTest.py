"""tallomir-linkcheck against the simulated controller, the real firmware on
the emulated board, and controllers played in Python with the faults of a
hand-written one; and its answers to bad input."""

import fcntl
import os
import unittest

import harness
import linkcheck
from linkcheck import ProtocolArm

AROUND = "90 90 90 120"
CHECKS = ["start-up", "echo, 12 digits", "echo, 13 digits", "'done'", "motion time",
          "frames during a motion", "garbage, then a frame", "pause inside a frame",
          "quiet line", "beyond a limit"]
WORKS = "The panel's playback will work with this controller."


class Controllers(unittest.TestCase):
    def assertAllPass(self, result):
        self.assertEqual(list(result.rows), CHECKS, result.out + result.err)
        for check in CHECKS:
            self.assertEqual(result.verdict(check), "pass", check + "\n" + result.out)
        self.assertEqual(result.conclusion, WORKS)
        self.assertEqual(result.status, 0)

    def test_the_simulator_passes_every_check(self):
        # A base beyond 640 is a 13-digit frame; with the simulator's base
        # stopping at 180 it stays within the span of the pose.
        sim = harness.ArmSim(self, harness.temp_dir(self), ["--limits", "base=0-180"])
        result = linkcheck.run(self, sim.device, "--around", "175 90 90 120", "--beyond",
                               "base=640", "--yes")
        self.assertAllPass(result)
        self.assertIn("1000090090120", sim.frames())
        self.assertIn("limit base 640 outside 0-180, stopped at 180", sim.log())
        self.assertAlmostEqual(linkcheck.speed(result.figure("motion time")), 90, delta=1.8)
        # It ends where it began.
        self.assertEqual(sim.frames()[-1], "535090090120")

    def test_the_firmware_on_the_emulated_board_passes_at_its_speed(self):
        board = harness.Board(self, harness.temp_dir(self))
        # Motions of 45 and 90 degrees, 500 and 1000 ms, whole servo frames:
        # a moment the busy machine holds the emulation back is a small part
        # of them. The base stops at its limit, 180.
        result = linkcheck.run(self, board.device, "--around", "135 90 90 120", "--span", "45",
                               "--beyond", "base=640", "--yes")
        self.assertAllPass(result)
        measured = linkcheck.speed(result.figure("motion time"))
        self.assertLess(abs(measured - 90) / 90, 0.02, result.figure("motion time"))

    def test_it_waits_for_enter_and_says_what_it_will_do(self):
        arm = ProtocolArm(self)
        result = linkcheck.run(self, arm.device, "--around", AROUND, "--span", "5",
                               "--speed", "90", stdin="\n")
        self.assertIn("to base 90, shoulder 90, elbow 90, gripper 120 (--around), then every "
                      "joint up to 5 degrees either side of it", result.out)
        self.assertIn("Press Enter to start", result.out)
        self.assertEqual(arm.frames[0], "450090090120")
        self.assertEqual(result.verdict("frames during a motion"), "pass")
        # No Enter: nothing is sent.
        quiet = ProtocolArm(self)
        result = linkcheck.run(self, quiet.device, "--around", AROUND, stdin="")
        self.assertEqual(result.status, 2)
        self.assertIn("no Enter came: nothing was sent", result.err)
        self.assertEqual(quiet.frames, [])

    def test_a_hand_written_controllers_faults_are_named(self):
        cases = [
            ("a wrong echo", dict(echo=lambda frame: frame[:-1]), "echo, 12 digits",
             "FAIL: wrong echo: '46010010013'", "First fix: wrong echo"),
            ("done before the echo", dict(done_first=True), "'done'",
             "FAIL: 'done' before the echo", "First fix: 'done' came before the echo"),
            # Bytes unasked come between the answers too, where the echo
            # check sees them first.
            ("chatter", dict(chatter="ready\r\n"), "quiet line", "FAIL: chatter '",
             "First fix: extra bytes '"),
        ]
        for name, faults, check, verdict, fix in cases:
            with self.subTest(name):
                arm = ProtocolArm(self, **faults)
                result = linkcheck.run(self, arm.device, "--around", AROUND, "--yes")
                self.assertTrue(result.verdict(check).startswith(verdict),
                                result.verdict(check) + "\n" + result.out)
                self.assertIn(fix, result.conclusion)
                self.assertEqual(result.status, 1)
                self.assertEqual(list(result.rows), CHECKS)

    def test_a_wrong_echo_of_a_13_digit_frame(self):
        arm = ProtocolArm(self, echo=lambda frame: frame[:12])
        result = linkcheck.run(self, arm.device, "--around", "175 90 90 120", "--beyond",
                               "base=640", "--yes")
        self.assertEqual(result.verdict("echo, 13 digits"), "FAIL: wrong echo: '100009009012'")
        self.assertEqual(result.verdict("echo, 12 digits"), "pass")


class BadInput(unittest.TestCase):
    def test_each_mistake_gets_one_plain_line(self):
        missing = "/dev/tallomir-no-such-device"
        busy = ProtocolArm(self)
        # Another program holding the port, as the panel does.
        holder = os.open(busy.device, os.O_RDWR | os.O_NOCTTY)
        self.addCleanup(os.close, holder)
        fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
        cases = [
            ([missing, "--around", AROUND],
             "cannot open %s: no such device. Is the board plugged in?" % missing),
            ([busy.device, "--around", AROUND],
             "cannot open %s: the port is busy: another program has it open" % busy.device),
            (["/dev/null", "--around", AROUND], "cannot open /dev/null: not a serial device"),
            ([missing, "--around", "90 90 90"], "--around wants 4 joints"),
            ([missing, "--around", "90 90 ninety 120"],
             "--around: the elbow \"ninety\" is not a whole number of degrees"),
            ([missing, "--around", AROUND, "--span", "60"], "--span 60 is beyond 45 degrees"),
        ]
        for arguments, line in cases:
            with self.subTest(line):
                result = linkcheck.run(self, *arguments)
                self.assertEqual(result.status, 2)
                self.assertTrue(result.err.startswith("tallomir-linkcheck: " + line), result.err)
                self.assertEqual(result.err.count("\n"), 1, result.err)
                self.assertEqual(result.out, "")
        self.assertEqual(busy.frames, [])


if __name__ == "__main__":
    unittest.main()
