"""`make run`'s script with a stand-in for the panel: the panel reaches the
simulator through its private /dev, its console is folded while the
simulator's lines stay whole; and where no private /dev can be made, one
message and nothing started."""

import os
import pty
import select
import shutil
import signal
import subprocess
import tempfile
import unittest

from scriptRun import TIMEOUT_S, marks_made, plain_env, run_command, script

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../..")
RUN = os.path.join(ROOT, "tools/runWithArm.sh")
COMPORT = os.path.join(ROOT, "tools/comPort.sh")
BUILD = os.environ.get("TALLOMIR_BUILD", os.path.join(ROOT, "build"))
ARMSIM = os.path.join(BUILD, "tallomir-armsim")

# The panel, as far as the script can tell: a frame to COM5, a flood of one
# error line, a line on standard output, and an exit status of its own.
FAKE_PANEL = """\
#!/bin/sh
echo "started in $(pwd)" >>"$MARKS"
printf 360097090160 >/dev/ttyS4
i=0
while [ "$i" -lt 300 ]; do
    echo "Error opening file for reading." >&2
    i=$((i + 1))
done
echo "Received data: 360097090160"
steps=0
until grep -q '^done$' "$TALLOMIR_DEMO/armsim.log"; do
    steps=$((steps + 1))
    [ "$steps" -lt 400 ] || exit 1
    sleep 0.05
done
exit 7
"""
# A simulator that only says it was started.
FAKE_ARMSIM = """\
#!/bin/sh
echo "simulator started" >>"$MARKS"
"""
# What cannot make the private /dev, each failing as on a machine without it.
FAILING = {
    "unshare": 'echo "unshare: unshare failed: Operation not permitted" >&2; exit 1',
    "mount": 'echo "mount: /dev: permission denied." >&2; exit 32',
}


class RunWithArm(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tallomir-run-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.build = os.path.join(self.work, "build")
        self.demo = os.path.join(self.work, "demo")
        self.fakes = os.path.join(self.work, "fakes")
        self.marks = os.path.join(self.work, "marks")
        os.makedirs(self.build)
        os.makedirs(self.fakes)
        script(os.path.join(self.build, "tallomir"), FAKE_PANEL)

    def env(self, **extra):
        return plain_env(TALLOMIR_BUILD=self.build, TALLOMIR_DEMO=self.demo, MARKS=self.marks,
                         PATH=self.fakes + os.pathsep + os.environ["PATH"], **extra)

    def run_command(self, command, **extra):
        return run_command(command, self.env(**extra))

    def run_on_terminal(self, command, **extra):
        """The same with a pseudo-terminal for output, as `make run` in a
        terminal window has."""
        master, slave = pty.openpty()
        proc = subprocess.Popen(command, env=self.env(**extra), stdin=subprocess.DEVNULL,
                                stdout=slave, stderr=slave, start_new_session=True)
        os.close(slave)
        out = b""
        try:
            while select.select([master], [], [], TIMEOUT_S)[0]:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # every writer has gone
                    break
                if not chunk:
                    break
                out += chunk
            status = proc.wait(TIMEOUT_S)
        finally:
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
            os.close(master)
        return out.decode().replace("\r\n", "\n"), status

    def marks_made(self):
        return marks_made(self.marks)

    def test_the_panel_reaches_the_simulator_and_its_flood_is_folded(self):
        os.symlink(os.path.abspath(ARMSIM), os.path.join(self.build, "tallomir-armsim"))
        out, status = self.run_command(
            [RUN], ARMSIM_OPTIONS="--speed 100000 --limits shoulder=0-90")
        self.assertEqual(status, 7, out)  # the panel's own
        lines = out.splitlines()
        self.assertRegex(lines[0], r"^runWithArm\.sh: simulated arm on /dev/pts/\d+ \(log: ")
        self.assertEqual(self.marks_made(), "started in %s\n" % os.path.join(self.demo, "bin"))

        # A first start says where the programs are kept.
        self.assertEqual(lines[1], "runWithArm.sh: the panel's programs are kept in %s/"
                         % os.path.join(self.demo, "Programs"))
        panel = [line for line in lines[2:] if not line.startswith("armsim: ")]
        self.assertEqual(panel[0], "Error opening file for reading.")
        self.assertEqual(panel[-1], "Received data: 360097090160")
        counts = panel[1:-1]
        self.assertTrue(counts and all(c.startswith("(repeated ") for c in counts), panel)
        self.assertEqual(sum(int(c.split()[1]) for c in counts), 299)

        # Every simulator line whole and in order, the limit line among them;
        # plain text, as the output is no terminal.
        simulator = [line for line in lines if line.startswith("armsim: ")]
        self.assertEqual(simulator, [
            "armsim: view: no display, going on without the window",
            "armsim: frame 360097090160 base 0 shoulder 97 elbow 90 gripper 160",
            "armsim: limit shoulder 97 outside 0-90, stopped at 90",
            "armsim: ack 360097090160",
            "armsim: done",
        ])

    def test_on_a_terminal_limit_lines_are_red(self):
        os.symlink(os.path.abspath(ARMSIM), os.path.join(self.build, "tallomir-armsim"))
        out, status = self.run_on_terminal(
            [RUN], ARMSIM_OPTIONS="--speed 100000 --limits shoulder=0-90")
        self.assertEqual(status, 7, out)
        self.assertIn("\narmsim: \033[1;31mlimit shoulder 97 outside 0-90, stopped at 90\033[0m\n",
                      out)
        self.assertIn("\narmsim: ack 360097090160\n", out)

    def test_without_a_private_dev_one_message_and_nothing_starts(self):
        script(os.path.join(self.build, "tallomir-armsim"), FAKE_ARMSIM)
        commands = [
            ("make run", [RUN], "tallomir"),
            ("comPort.sh", [COMPORT, "none", os.path.join(self.build, "tallomir")], "tallomir"),
            ("comPort.sh --check", [COMPORT, "--check", "tallomir"], "tallomir"),
        ]
        for failing, body in FAILING.items():
            path = os.path.join(self.fakes, failing)
            script(path, "#!/bin/sh\n" + body + "\n")
            why = body.split('"')[1]
            for what, command, name in commands:
                with self.subTest(failing=failing, command=what):
                    out, status = self.run_command(command)
                    self.assertEqual(status, 3, out)
                    self.assertEqual(out.count("\n"), 1, out)
                    self.assertTrue(out.startswith(
                        "comPort.sh: cannot give %s a private /dev here (%s); on this "
                        "machine's own /dev its COM5 could reach a real serial device, so "
                        "it is not started. Run it as root" % (name, why)), out)
                    self.assertIn("see Troubleshooting in docs/using-the-panel.md.", out)
                    self.assertEqual(self.marks_made(), "")
                    self.assertFalse(os.path.exists(self.demo))
            os.remove(path)

    def test_with_a_private_dev_the_check_passes(self):
        out, status = self.run_command([COMPORT, "--check", "tallomir"])
        self.assertEqual((status, out), (0, ""))


if __name__ == "__main__":
    unittest.main()
