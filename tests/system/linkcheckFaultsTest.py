"""tallomir-linkcheck against each of the simulator's faults: the check
that catches it fails with the right first thing to fix, and the others
still report."""

import unittest

import harness
import linkcheck

CHECKS = ["start-up", "echo, 12 digits", "echo, 13 digits", "'done'", "motion time",
          "frames during a motion", "garbage, then a frame", "pause inside a frame",
          "quiet line", "beyond a limit"]
BREAKS = "The panel's playback will not work with this controller. First fix: "
BENDS = ("The panel's playback will work with this controller, but it does not keep to the "
         "protocol. First fix: ")


class SimulatorFaults(unittest.TestCase):
    def check(self, options, failing, verdict, conclusion, passing):
        sim = harness.ArmSim(self, harness.temp_dir(self), options)
        result = linkcheck.run(self, sim.device, "--around", "90 90 90 120", "--yes")
        self.assertEqual(list(result.rows), CHECKS, result.out + result.err)
        self.assertEqual(result.verdict(failing), verdict, result.out)
        self.assertTrue(result.conclusion.startswith(conclusion), result.conclusion)
        for check in passing:
            self.assertEqual(result.verdict(check), "pass", check + "\n" + result.out)
        self.assertEqual(result.status, 1)
        return result

    def test_silent(self):
        result = self.check(["--silent"], "start-up", "FAIL: no answer",
                            BREAKS + "no answer at all to 450090090120: check the device, the "
                            "wiring, and that the controller reads at 9600 baud, 8N1.",
                            ["quiet line"])
        self.assertEqual(result.verdict("echo, 12 digits"), "FAIL: no answer")

    def test_no_done(self):
        self.check(["--no-done"], "'done'", "FAIL: no 'done'",
                   BREAKS + "no 'done': send 'done' when each motion ends; the panel's playback "
                   "waits 30 s and stops with \"no 'done' came\".",
                   ["start-up", "echo, 12 digits", "quiet line"])

    def test_split_done(self):
        result = self.check(["--split-done"], "'done'", "FAIL: 'done' split",
                            BENDS + "'done' came in pieces ",
                            ["echo, 12 digits", "frames during a motion",
                             "garbage, then a frame", "pause inside a frame", "quiet line"])
        self.assertIn("ms apart: send it in one piece", result.conclusion)

    def test_ack_delay(self):
        result = self.check(["--ack-delay", "1200"], "echo, 12 digits", "FAIL: slow echo",
                            BENDS + "slow echo: it began ",
                            ["'done'", "motion time", "frames during a motion",
                             "garbage, then a frame", "pause inside a frame", "quiet line"])
        self.assertAlmostEqual(linkcheck.speed(result.figure("motion time")), 90, delta=1.8)

    def test_extra(self):
        self.check(["--extra", "XY"], "echo, 12 digits", "FAIL: extra bytes 'XY' before the echo",
                   BENDS + "extra bytes 'XY' came before the echo",
                   ["'done'", "motion time", "frames during a motion", "garbage, then a frame",
                    "pause inside a frame", "quiet line"])

    def test_hangup_after(self):
        # The fifth frame is the first sent during a motion.
        result = self.check(["--hangup-after", "5"], "frames during a motion",
                            "FAIL: the line closed",
                            BREAKS + "the line closed: the controller hung up",
                            ["start-up", "echo, 12 digits", "'done'", "motion time"])
        for check in ["garbage, then a frame", "pause inside a frame", "quiet line"]:
            self.assertEqual(result.verdict(check), "not run: the line closed before")


if __name__ == "__main__":
    unittest.main()
