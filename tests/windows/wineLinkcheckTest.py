"""tallomir-linkcheck.exe under Wine, as a Windows user runs it, against
the simulator on COM5: every check passes; and a port that is not there."""

import subprocess
import unittest

import harness
import linkcheck
import wine

CHECKS = ["start-up", "echo, 12 digits", "echo, 13 digits", "'done'", "motion time",
          "frames during a motion", "garbage, then a frame", "pause inside a frame",
          "quiet line", "beyond a limit"]


class WineLinkcheck(unittest.TestCase):
    def run_exe(self, device, *arguments):
        command, env = wine.shared_prefix().start(self, wine.no_display_env(), device,
                                                  program=wine.LINKCHECK_EXE)
        proc = subprocess.Popen(command + list(arguments), env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(harness.stop, proc)
        try:
            out, err = proc.communicate(timeout=linkcheck.RUN_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            harness.stop(proc)
            self.fail("tallomir-linkcheck.exe ran past %d s" % linkcheck.RUN_TIMEOUT_S)
        return linkcheck.Result(proc.returncode, wine.console_text(out), wine.console_text(err))

    def test_the_simulator_on_com5_passes_every_check(self):
        sim = harness.ArmSim(self, harness.temp_dir(self), ["--limits", "base=0-180"])
        result = self.run_exe(sim.device, "COM5", "--around", "175 90 90 120", "--beyond",
                              "base=640", "--yes")
        self.assertEqual(list(result.rows), CHECKS, result.out + result.err)
        for check in CHECKS:
            self.assertEqual(result.verdict(check), "pass", check + "\n" + result.out)
        self.assertEqual(result.conclusion, "The panel's playback will work with this controller.")
        self.assertEqual(result.status, 0)
        self.assertIn("1000090090120", sim.frames())

    def test_a_port_that_is_not_there(self):
        result = self.run_exe(None, "COM5", "--around", "90 90 90 120", "--yes")
        self.assertEqual(result.status, 2)
        self.assertTrue(result.err.startswith(
            "tallomir-linkcheck: cannot open COM5: no such device. Is the board plugged in?"),
            result.err)


if __name__ == "__main__":
    unittest.main()
