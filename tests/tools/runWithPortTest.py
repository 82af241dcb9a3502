"""`make run PORT=DEVICE` (tools/runWithArm.sh --port) with a pseudo-terminal
standing in for the arm's controller: the panel's frames reach the device
through COM5 in the private /dev, no simulator starts, and a missing device,
one the user may not open, one another program holds and one that is no
serial device are each refused in one line, with nothing started."""

import fcntl
import os
import pty
import select
import shutil
import tempfile
import termios
import tty
import unittest

from scriptRun import marks_made, plain_env, run_command, script

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../..")
RUN = os.path.join(ROOT, "tools/runWithArm.sh")
NOBODY = 65534

# The panel, as far as the script can tell: a frame to COM5, a line on
# standard output, an exit status of its own.
FAKE_PANEL = """\
#!/bin/sh
echo "started in $(pwd)" >>"$MARKS"
[ -e /dev/ttyS4 ] || echo "no /dev/ttyS4"
printf 360097090160 >/dev/ttyS4
echo "Received data: 360097090160"
exit 7
"""
FAKE_CONTROLLER = """\
#!/bin/sh
echo "a controller started" >>"$MARKS"
"""


class RunWithPort(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tallomir-port-")
        self.addCleanup(shutil.rmtree, self.work, True)
        os.chmod(self.work, 0o777)  # the test as another user writes its marks here
        self.build = os.path.join(self.work, "build")
        self.demo = os.path.join(self.work, "demo")
        self.marks = os.path.join(self.work, "marks")
        os.makedirs(self.build)
        script(os.path.join(self.build, "tallomir"), FAKE_PANEL)
        for controller in ("tallomir-armsim", "tallomir-board"):
            script(os.path.join(self.build, controller), FAKE_CONTROLLER)
        self.master, self.slave = pty.openpty()
        self.addCleanup(os.close, self.master)
        self.addCleanup(os.close, self.slave)
        tty.setraw(self.slave)
        self.device = os.ttyname(self.slave)

    def run_command(self, command, as_user=None):
        """Output (standard output and error together) and status; the
        command's whole process group is ended should it overrun."""
        env = plain_env(TALLOMIR_BUILD=self.build, TALLOMIR_DEMO=self.demo, MARKS=self.marks)
        if as_user is not None:
            command = ["setpriv", "--reuid=%d" % as_user, "--regid=%d" % as_user,
                       "--clear-groups"] + command
            env.update(USER="nobody", HOME=self.work)
        return run_command(command, env)

    def marks_made(self):
        return marks_made(self.marks)

    def received(self):
        got = b""
        while select.select([self.master], [], [], 0)[0]:
            got += os.read(self.master, 4096)
        return got

    def test_the_panels_frames_reach_the_device_through_com5(self):
        out, status = self.run_command([RUN, "--port", self.device])
        self.assertEqual(status, 7, out)  # the panel's own
        self.assertEqual(self.received(), b"360097090160")
        self.assertEqual(self.marks_made(), "started in %s\n" % os.path.join(self.demo, "bin"))
        self.assertEqual(out.splitlines(), [
            "runWithArm.sh: COM5 is %s; an Uno restarts as the panel opens it, so give it two "
            "seconds before the first command" % self.device,
            "runWithArm.sh: the panel's programs are kept in %s/"
            % os.path.join(self.demo, "Programs"),
            "Received data: 360097090160",
        ])

    def test_port_none_is_the_panel_alone(self):
        out, status = self.run_command([RUN, "--port", "none"])
        self.assertEqual(status, 7, out)
        self.assertEqual(self.marks_made(), "started in %s\n" % os.path.join(self.demo, "bin"))
        lines = out.splitlines()
        self.assertEqual(lines[0], "runWithArm.sh: the panel alone, with no COM5")
        self.assertIn("no /dev/ttyS4", lines)
        self.assertIn("Received data: 360097090160", lines)
        self.assertEqual(self.received(), b"")

    def test_only_a_port_given_to_make_leaves_the_simulator(self):
        # A PORT in the environment (a web server's, say) is not the arm's.
        goal = ["make", "-s", "-n", "-o", "build", "-C", ROOT, "run"]
        for extra, env_port, expected in [
            ([], "3000", "tools/runWithArm.sh"),
            (["PORT=" + self.device], "3000", "tools/runWithArm.sh --port " + self.device),
            (["PORT=" + self.device], None, "tools/runWithArm.sh --port " + self.device),
        ]:
            env = plain_env()
            env.pop("PORT", None)
            if env_port is not None:
                env["PORT"] = env_port
            out, status = run_command(goal + extra, env)
            self.assertEqual(status, 0, out)
            self.assertEqual(out.strip(), expected, (extra, env_port))

    def refusal(self, device, why, as_user=None):
        out, status = self.run_command([RUN, "--port", device], as_user)
        self.assertEqual(status, 2, out)
        self.assertEqual(out.count("\n"), 1, out)
        self.assertTrue(out.startswith("make run PORT=%s: " % device), out)
        self.assertIn(why, out)
        self.assertTrue(out.endswith("; nothing started.\n"), out)
        self.assertEqual(self.marks_made(), "")
        self.assertFalse(os.path.exists(self.demo))
        self.assertEqual(self.received(), b"")

    def test_a_missing_device_is_refused(self):
        self.refusal(os.path.join(self.work, "ttyACM9"),
                     "no device %s: is the arm plugged in?" % os.path.join(self.work, "ttyACM9"))

    def test_a_device_the_user_may_not_open_is_refused_naming_dialout(self):
        if os.getuid() == 0:
            # Root opens anything: the script runs as nobody, the device
            # root's alone.
            os.chmod(self.device, 0o600)
            self.refusal(self.device, "no permission to open %s: add yourself to the dialout "
                         "group (sudo adduser nobody dialout)" % self.device, as_user=NOBODY)
        else:
            os.chmod(self.device, 0)
            self.refusal(self.device, "no permission to open %s: add yourself to the dialout "
                         "group" % self.device)

    def test_a_device_another_program_holds_is_refused(self):
        # Held as the panel's serial layer holds its port: TIOCEXCL (which
        # root may pass) and flock (which nobody passes).
        holder = os.open(self.device, os.O_RDWR | os.O_NOCTTY)
        self.addCleanup(os.close, holder)
        fcntl.ioctl(holder, termios.TIOCEXCL)
        fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
        self.refusal(self.device, "%s is held by another program" % self.device)

    def test_a_file_that_is_no_serial_device_is_refused(self):
        plain = os.path.join(self.work, "notATerminal")
        open(plain, "w").close()
        self.refusal(plain, "%s is no serial device" % plain)


if __name__ == "__main__":
    unittest.main()
