"""A wrong arm configuration does not compile: each bad header, made from the
default firmware/config/armConfig.h with one change, is compiled as the
firmware is (avr-g++, main.cpp) and must fail with its message, which says
what is wrong and what is allowed. The default header compiles."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "../.."))
DEFAULT = os.path.join(TOP, "firmware/config/armConfig.h")


def compile_with(header_text):
    """(exit status, compiler output) for main.cpp built with this header."""
    folder = tempfile.mkdtemp(prefix="tallomir-config-")
    try:
        with open(os.path.join(folder, "armConfig.h"), "w") as f:
            f.write(header_text)
        done = subprocess.run(
            ["avr-g++", "-std=gnu++14", "-mmcu=atmega328p", "-DF_CPU=16000000UL",
             "-DPROTOCOL_EVENT_CAPACITY=0", "-fsyntax-only", "-I", folder,
             "-I", os.path.join(TOP, "firmware"), "-I", TOP,
             os.path.join(TOP, "firmware/main.cpp")],
            capture_output=True, text=True, timeout=120)
        return done.returncode, done.stderr
    finally:
        shutil.rmtree(folder)


def changed(pattern, replacement):
    """The default header with the one line matching pattern replaced."""
    with open(DEFAULT) as f:
        text = f.read()
    new, count = re.subn(pattern, replacement, text, flags=re.M)
    assert count == 1, pattern
    return new


LIMITS = r"^constexpr Range limits\[4\] = .*$"
PINS = r"^constexpr BoardPin pins\[4\] = .*$"
SPEED = r"^constexpr uint16_t speedDegPerS = .*$"
SHORTEST = r"^constexpr uint16_t shortestPulseMicros = .*$"
LONGEST = r"^constexpr uint16_t longestPulseMicros = .*$"
BASE_CALIBRATION = r"^    \{0, 600, 180, 2400\}, // base$"

# (what is wrong, the change, what the compiler must say)
CASES = [
    ("limits written high to low",
     (LIMITS, "constexpr Range limits[4] = {{0, 180}, {120, 60}, {0, 180}, {0, 180}};"),
     ["shoulder: limits are {low, high} with low <= high"]),
    ("the parked pose outside narrowed limits",
     (LIMITS, "constexpr Range limits[4] = {{0, 180}, {60, 120}, {0, 180}, {0, 180}};"),
     ["shoulder: parkedPose lies outside the limits",
      "shoulderParkedPoseWithinLimits<0, 60, 120>"]),
    ("no shortest pulse", (SHORTEST, "constexpr uint16_t shortestPulseMicros = 0;"),
     ["shortestPulseMicros is at least 400: hobby servos take 400..2600 us"]),
    ("a pulse longer than a servo takes", (LONGEST, "constexpr uint16_t longestPulseMicros = 2700;"),
     ["longestPulseMicros is at most 2600"]),
    # 16400 * 4 wraps to 64 in 16 bits.
    ("four longest pulses beyond the frame",
     (LONGEST, "constexpr uint16_t longestPulseMicros = 16400;"),
     ["four of the longest pulses fit in 18 ms"]),
    ("no speed", (SPEED, "constexpr uint16_t speedDegPerS = 0;"),
     ["speedDegPerS is 1..1800: 0 never arrives"]),
    ("a speed past the shortest motion", (SPEED, "constexpr uint16_t speedDegPerS = 5000;"),
     ["speedDegPerS is 1..1800"]),
    ("a servo on the serial line", (PINS, "constexpr BoardPin pins[4] = {1, 2, 3, 4};"),
     ["servo pins are 2..19 (D2..D13, A0..A5), each used once: D0 and D1 carry the serial line"]),
    ("a servo on the bootloader's LED", (PINS, "constexpr BoardPin pins[4] = {8, 9, 10, 13};"),
     ["no servo on D13: the bootloader blinks its LED there at every reset"]),
    ("servos on two ports", (PINS, "constexpr BoardPin pins[4] = {7, 8, 9, 10};"),
     ["the four servo pins share a port"]),
    ("a calibration of one value",
     (BASE_CALIBRATION, "    {90, 600, 90, 2400}, // base"),
     ["each calibration needs two different values and two different widths"]),
    ("a calibration too far from the limits for 32 bits",
     (BASE_CALIBRATION, "    {-20000, 600, 180, 2400}, // base"),
     ["too far apart for the 32-bit width arithmetic"]),
]


class ConfigChecks(unittest.TestCase):
    def test_the_default_arm_compiles(self):
        with open(DEFAULT) as f:
            status, output = compile_with(f.read())
        self.assertEqual(status, 0, output)
        self.assertNotIn("warning", output)

    def test_each_wrong_configuration_fails_with_its_message(self):
        for what, (pattern, replacement), messages in CASES:
            with self.subTest(what):
                status, output = compile_with(changed(pattern, replacement))
                self.assertNotEqual(status, 0, what + " compiled")
                for message in messages:
                    self.assertIn(message, output)


if __name__ == "__main__":
    unittest.main()
