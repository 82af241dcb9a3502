"""One arm, chosen once: `make firmware ARM_CONFIG=path` is kept in the
firmware's build folder, and every later goal that builds the firmware builds
that arm and names it, until ARM_CONFIG=default. `make flash` is run with
avrdude replaced by a stand-in that records the .hex it was given. The
other goals (`make`, `make test`, `make run-board`, `make package`,
`make install`) build the firmware through the panel build's `firmware`
target: here a scratch configure with each goal's options, building that
target alone. Everything lives in a scratch folder, never build-avr."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "../.."))
DEFAULT = os.path.join(TOP, "firmware/config/armConfig.h")
LINE = "tallomir-arm: "


def environment():
    env = dict(os.environ)
    # Not the outer make's jobs: these are makes of their own.
    for name in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES"):
        env.pop(name, None)
    return env


class ArmChoice(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tallomir-arm-choice-")
        self.addCleanup(shutil.rmtree, self.work)
        self.avr = os.path.join(self.work, "avr")
        self.hex = os.path.join(self.avr, "tallomir-arm.hex")
        with open(DEFAULT) as f:
            text = f.read()
        # A user's arm: the shoulder narrowed to 60..120 and parked at 90.
        text = text.replace("{{0, 180}, {0, 180}, {0, 180}, {0, 180}}",
                            "{{0, 180}, {60, 120}, {0, 180}, {0, 180}}")
        text = text.replace("parkedPose[4] = {0, 0, 0, 160}", "parkedPose[4] = {0, 90, 0, 160}")
        self.arm = os.path.join(self.work, "myArm.h")
        with open(self.arm, "w") as f:
            f.write(text)
        self.mine = (LINE + "the arm of " + self.arm + ": limits base 0..180, shoulder 60..120, "
                     "elbow 0..180, gripper 0..180, 90 degrees/s, parked at 0 90 0 160")
        self.default = (LINE + "the default arm (firmware/config/armConfig.h): limits base "
                        "0..180, shoulder 0..180, elbow 0..180, gripper 0..180, 90 degrees/s, "
                        "parked at 0 0 0 160")

    def run_make(self, *args):
        done = subprocess.run(["make", "-C", TOP, "AVR_BUILD=" + self.avr] + list(args),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              env=environment(), timeout=600)
        self.assertEqual(done.returncode, 0, done.stdout)
        return done.stdout

    def arm_lines(self, output):
        return [line for line in output.splitlines() if line.startswith(LINE + "the ")]

    def built(self):
        with open(self.hex, "rb") as f:
            return f.read()

    def stand_in(self):
        """An avrdude that records its arguments and the .hex it was given."""
        path = os.path.join(self.work, "avrdude")
        with open(path, "w") as f:
            f.write("#!/bin/sh\n"
                    "echo \"$@\" > '%s/avrdude.args'\n"
                    "for a in \"$@\"; do case $a in flash:w:*) h=${a#flash:w:}; "
                    "cp \"${h%%:i}\" '%s/flashed.hex';; esac; done\n"
                    "echo 'avrdude stand-in: written'\n" % (self.work, self.work))
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        return path

    def test_the_chosen_arm_survives_every_goal_until_the_default_is_named(self):
        out = self.run_make("firmware", "ARM_CONFIG=" + self.arm)
        self.assertEqual(self.arm_lines(out), [self.mine])
        mine = self.built()

        out = self.run_make("firmware")
        self.assertEqual(self.arm_lines(out), [self.mine], "kept without ARM_CONFIG")
        self.assertEqual(self.built(), mine)

        # make flash names the arm before it writes, and writes that arm.
        out = self.run_make("flash", "PORT=/dev/ttyFAKE", "AVRDUDE=" + self.stand_in())
        self.assertEqual(self.arm_lines(out), [self.mine])
        lines = out.splitlines()
        self.assertLess(lines.index(self.mine), lines.index("avrdude stand-in: written"))
        with open(os.path.join(self.work, "flashed.hex"), "rb") as f:
            self.assertEqual(f.read(), mine)
        with open(os.path.join(self.work, "avrdude.args")) as f:
            self.assertIn("-P /dev/ttyFAKE", f.read())

        # The panel build's firmware target, with the options of `make test`
        # and of `make package` (`make`, `make run-board` and `make install`
        # take the same target with fewer).
        build = os.path.join(self.work, "build")
        for options in (["-DBUILD_TESTING=ON", "-DTALLOMIR_FIRMWARE=ON", "-DTALLOMIR_BOARD=ON"],
                        ["-DBUILD_TESTING=OFF", "-DTALLOMIR_FIRMWARE=ON"]):
            subprocess.run(["cmake", "-S", TOP, "-B", build, "-DFIRMWARE_BUILD=" + self.avr,
                            "-DCMAKE_PREFIX_PATH=" + os.path.join(TOP, ".deps")] + options,
                           check=True, capture_output=True, env=environment(), timeout=300)
            done = subprocess.run(["cmake", "--build", build, "--target", "firmware"],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                  env=environment(), timeout=300)
            self.assertEqual(done.returncode, 0, done.stdout)
            self.assertEqual(self.arm_lines(done.stdout), [self.mine], options)
            self.assertEqual(self.built(), mine, options)

        out = self.run_make("firmware", "ARM_CONFIG=default")
        self.assertEqual(self.arm_lines(out), [self.default])
        default = self.built()
        self.assertNotEqual(default, mine)
        out = self.run_make("firmware")
        self.assertEqual(self.arm_lines(out), [self.default], "the default kept too")


if __name__ == "__main__":
    unittest.main()
