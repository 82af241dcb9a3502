"""What `make install` puts under a prefix, and how the menu entry starts the
panel: in ~/Tallomir/bin, with ~/Tallomir/Programs beside it, made on the
first start by the launcher (the panel itself makes no folder); its console
folded, in a terminal window from the menu, and kept in ~/Tallomir/; with
--port, COM5 on a real arm's device in a private /dev."""

import configparser
import os
import pty
import select
import shutil
import subprocess
import tempfile
import tty
import unittest
import xml.etree.ElementTree as ElementTree

BUILD = os.environ.get("TALLOMIR_BUILD", os.path.join(os.path.dirname(__file__), "../../build"))


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, **kwargs)


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tallomir-install-")
        cls.prefix = os.path.join(cls.tmp, "prefix")
        done = run(["cmake", "--install", BUILD, "--prefix", cls.prefix])
        if done.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + done.stdout + done.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def no_display_env(self, home):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["HOME"] = home
        return env

    def test_programs_are_installed_runnable(self):
        for name in ("bin/tallomir", "bin/tallomir-armsim", "bin/tallomir-linkcheck",
                     "bin/tallomir-menu",
                     "libexec/tallomir/consoleView.py", "libexec/tallomir/portCheck.py",
                     "libexec/tallomir/comPort.sh"):
            with self.subTest(name=name):
                self.assertTrue(os.access(self.path(name), os.X_OK), name)

    def test_the_arms_firmware_is_installed_to_flash(self):
        built = os.path.join(os.path.dirname(__file__), "../../build-avr/tallomir-arm.hex")
        with open(self.path("share/tallomir/firmware/tallomir-arm.hex"), "rb") as installed, \
                open(built, "rb") as original:
            self.assertEqual(installed.read(), original.read())

    def test_menu_entry_starts_the_launcher_with_the_installed_icon(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.path("share/applications/tallomir.desktop"))
        desktop = entry["Desktop Entry"]
        self.assertEqual(desktop["Type"], "Application")
        # The launcher opens its own terminal window for the console, and
        # runs without one where there is no terminal program.
        self.assertEqual(desktop["Exec"], "tallomir-menu --terminal")
        self.assertEqual(desktop["Terminal"], "false")
        icon = self.path("share/icons/hicolor/scalable/apps", desktop["Icon"] + ".svg")
        self.assertEqual(ElementTree.parse(icon).getroot().tag, "{http://www.w3.org/2000/svg}svg")

    def standin(self, name, panel_text):
        """A copy of the installed launcher and its helpers beside a stand-in
        panel; the launcher's path and a home of its own."""
        root = os.path.join(self.tmp, name)
        home = os.path.join(root, "home")
        os.makedirs(os.path.join(root, "bin"))
        os.makedirs(home)
        shutil.copytree(self.path("libexec"), os.path.join(root, "libexec"))
        shutil.copy(self.path("bin", "tallomir-menu"), os.path.join(root, "bin"))
        with open(os.path.join(root, "bin", "tallomir"), "w") as panel:
            panel.write(panel_text)
        os.chmod(os.path.join(root, "bin", "tallomir"), 0o755)
        return os.path.join(root, "bin", "tallomir-menu"), home

    def test_launcher_runs_the_panel_beside_it_in_the_users_folder(self):
        # A stand-in panel beside a copy of the launcher reports where and
        # how it was started.
        menu, home = self.standin("standin", '#!/bin/sh\necho "$PWD|$*"\n')
        programs = os.path.join(home, "Tallomir", "Programs")
        for start, said in (("first", "tallomir-menu: the panel's programs are kept in %s/\n"
                             % programs), ("second", "")):
            with self.subTest(start=start):
                started = run([menu, "arg"], cwd=self.tmp, env=self.no_display_env(home))
                self.assertEqual(started.returncode, 0, started.stderr)
                self.assertEqual(started.stdout,
                                 said + os.path.join(home, "Tallomir", "bin") + "|arg\n")
                self.assertTrue(os.path.isdir(programs))

    def test_the_console_is_folded_and_kept_in_the_users_folder(self):
        menu, home = self.standin("console", "#!/bin/sh\n"
                                  "echo 'INFO: Initializing raylib 6.0'\n"
                                  "echo 'INFO:     > Display size: 1280 x 720'\n"
                                  "for i in 1 2 3 4; do echo 'Error opening file for reading.' >&2; done\n"
                                  "echo 'Received data: 360097090160'\n"
                                  "exit 3\n")
        console = ["tallomir-menu: the panel's programs are kept in %s/"
                   % os.path.join(home, "Tallomir", "Programs"),
                   "raylib: 2 INFO lines (raylib 6.0, display 1280 x 720)",
                   "Error opening file for reading.", "(repeated 3 times)",
                   "Received data: 360097090160"]
        started = run([menu], cwd=self.tmp, env=self.no_display_env(home))
        self.assertEqual(started.returncode, 3, started.stderr)
        self.assertEqual(started.stdout.splitlines(), console)
        log = os.path.join(home, "Tallomir", "console.log")
        with open(log) as kept:
            self.assertEqual(kept.read().splitlines(), console)
        # The next start keeps the one before.
        run([menu], cwd=self.tmp, env=self.no_display_env(home))
        with open(log + ".old") as kept:
            self.assertEqual(kept.read().splitlines(), console)

    def test_from_the_menu_the_console_opens_in_a_terminal_window(self):
        menu, home = self.standin("window", "#!/bin/sh\necho 'Received data: done'\n")
        # A terminal program that notes how it was asked to run the launcher,
        # then runs it with no keyboard (Enter comes at once).
        fakes = os.path.join(self.tmp, "window", "fakes")
        os.makedirs(fakes)
        with open(os.path.join(fakes, "x-terminal-emulator"), "w") as window:
            window.write('#!/bin/sh\necho "window: $*"\n[ "$1" = -e ] && shift\n'
                         'exec "$@" </dev/null\n')
        os.chmod(os.path.join(fakes, "x-terminal-emulator"), 0o755)
        env = self.no_display_env(home)
        env["PATH"] = fakes + os.pathsep + env["PATH"]
        started = run([menu, "--terminal"], cwd=self.tmp, env=env)
        self.assertEqual(started.returncode, 0, started.stderr)
        lines = started.stdout.splitlines()
        self.assertEqual(lines[0], "window: -e %s --hold" % os.path.realpath(menu))
        self.assertEqual(lines[2:], [
            "Received data: done",
            "The panel has ended; its console is kept in %s."
            % os.path.join(home, "Tallomir", "console.log"),
            "Press Enter to close. ",
        ])

    def test_port_maps_com5_to_the_device_or_refuses_in_one_line(self):
        menu, home = self.standin("port", "#!/bin/sh\necho started >>\"$HOME/marks\"\n"
                                  "printf 360097090160 >/dev/ttyS4\n")
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        tty.setraw(slave)
        device = os.ttyname(slave)
        env = self.no_display_env(home)
        started = run([menu, "--port", device], cwd=self.tmp, env=env)
        self.assertEqual(started.returncode, 0, started.stdout + started.stderr)
        self.assertTrue(select.select([master], [], [], 10)[0])
        self.assertEqual(os.read(master, 100), b"360097090160")
        missing = os.path.join(self.tmp, "ttyACM9")
        refused = run([menu, "--port", missing], cwd=self.tmp, env=env)
        self.assertEqual(refused.returncode, 2)
        self.assertEqual(refused.stdout, "")
        self.assertEqual(refused.stderr, "tallomir-menu --port %s: no device %s: is the arm "
                         "plugged in? (ls /dev/ttyACM* /dev/ttyUSB* lists the serial devices "
                         "there are); nothing started.\n" % (missing, missing))
        with open(os.path.join(home, "marks")) as marks:
            self.assertEqual(marks.read(), "started\n")  # the first start only

    def test_installed_panel_from_the_menu_without_a_display(self):
        home = os.path.join(self.tmp, "home")
        os.makedirs(home)
        with open(os.path.join(home, "keep.txt"), "w") as mine:
            mine.write("a file of the user's\n")
        for start in ("first", "second"):
            with self.subTest(start=start):
                ended = run([self.path("bin", "tallomir-menu")], cwd=self.tmp,
                            env=self.no_display_env(home))
                self.assertEqual(ended.returncode, 255, ended.stdout + ended.stderr)
                self.assertIn("Window failed to initialize.\n", ended.stdout)
                with open(os.path.join(home, "Tallomir", "console.log")) as log:
                    self.assertIn("Window failed to initialize.\n", log.read())
                self.assertEqual(sorted(os.listdir(os.path.join(home, "Tallomir"))),
                                 ["Programs", "bin", "console.log"] +
                                 (["console.log.old"] if start == "second" else []))
        self.assertEqual(sorted(os.listdir(home)), ["Tallomir", "keep.txt"])

    def test_panel_from_a_terminal_makes_no_folder(self):
        here = os.path.join(self.tmp, "terminal")
        os.makedirs(here)
        ended = run([self.path("bin", "tallomir")], cwd=here, env=self.no_display_env(here))
        self.assertEqual(ended.returncode, 255)
        self.assertEqual(os.listdir(here), [])


if __name__ == "__main__":
    unittest.main()
