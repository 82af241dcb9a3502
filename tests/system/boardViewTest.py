"""The emulated board's 3D view is the twin of the firmware: the arm drawn
where the servo pulses put it, turned back through the calibration, in the
simulator's own view. Given the same frame, the board's window and the
simulator's show the very same picture once the arm is at rest; with a value
beyond the limits, the same target and the same joint in red too."""

import os
import tty
import unittest
from unittest import mock

import harness
from armViewSupport import find_view, start_with_view

FRAME = b"405135090100"  # base 45, shoulder 135, elbow 90, gripper 100
AT_REST_MICROS = (1050.0, 1950.0, 1500.0, 1600.0)
# The gripper beyond the default arm's 0..180: it stops at 180.
BEYOND = b"405135090200"
BEYOND_AT_REST_MICROS = (1050.0, 1950.0, 1500.0, 2400.0)
# The simulator with the default arm's limits where the frame goes beyond.
BEYOND_LIMITS = ["--limits", "gripper=0-180"]


def send_frame(test, device, frame=FRAME):
    fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
    test.addCleanup(os.close, fd)
    tty.setraw(fd)
    os.write(fd, frame)


def view_pixels(x, window):
    """The whole window, the overlay's text too, but for its outer edge."""
    geometry = x.xdotool("getwindowgeometry", window).stdout
    (left, top), (width, height) = [
        tuple(int(n) for n in line.split()[1].split("," if "," in line else "x"))
        for line in geometry.splitlines()[1:3]]
    shot = harness.Screenshot(x.name)
    return shot.area(left + width // 2, top + height // 2, width // 2 - 1, height // 2 - 1)


def settled(x, window):
    """The view's picture once two screenshots a moment apart agree."""
    last = [None]

    def same():
        now = view_pixels(x, window)
        agreed = now == last[0]
        last[0] = now
        return agreed and now
    return harness.wait_for(same, 20, "a still picture")


class BoardView(unittest.TestCase):
    def compare(self, frame, at_rest, sim_options=()):
        board_x = harness.Xvfb(self)
        with mock.patch.dict(os.environ, {"DISPLAY": board_x.name}):
            board = harness.Board(self, harness.temp_dir(self), ["--view", "--pulses"])
        board_view = harness.wait_for(lambda: find_view(board_x), 30, "the board's view")
        sim_x = harness.Xvfb(self)
        sim, sim_view = start_with_view(self, sim_x, sim_options)

        send_frame(self, board.device, frame)
        send_frame(self, sim.device, frame)
        harness.wait_for(lambda: board.widths() == at_rest, 20, "the pulses at rest")
        harness.wait_for(lambda: "\ndone" in sim.log(), 20, "the simulator's done")
        board_picture = settled(board_x, board_view)
        sim_picture = settled(sim_x, sim_view)
        differing = sum(1 for a, b in zip(board_picture, sim_picture) if a != b)
        self.assertEqual(len(board_picture), len(sim_picture))
        self.assertEqual(differing, 0, "%d of %d bytes differ" % (differing, len(sim_picture)))

    def test_the_pulses_put_the_arm_where_the_simulator_puts_it(self):
        self.compare(FRAME, AT_REST_MICROS)

    def test_beyond_a_limit_both_show_the_same_target_in_red(self):
        # The overlay's target lines and the jaws, red in both.
        self.compare(BEYOND, BEYOND_AT_REST_MICROS, BEYOND_LIMITS)


if __name__ == "__main__":
    unittest.main()
