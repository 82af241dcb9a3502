"""tallomir-board --eeprom FILE: the emulated chip's EEPROM kept in a file, so
that stopping and starting the board is a power cycle and the arm sets off
from where it stopped. The real binary on its pseudo-terminal, in real time."""

import os
import select
import struct
import time
import tty
import unittest

import harness

# A motion takes up to 2 s at 90°/s; the record follows a second after it.
MOTION_TIMEOUT_S = 30
RECORD_SIZE = 16
# 90°/s: 18 µs a 20 ms frame; the motion's clock may run three frames ahead of
# the first pulse.
LEAD_MICROS = 3 * 18


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


def remembered(path):
    """The pose of the newest intact record in the file, or None."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    best = None
    for at in range(0, len(data) - RECORD_SIZE + 1, RECORD_SIZE):
        record = data[at:at + RECORD_SIZE]
        sequence, *pose = struct.unpack_from("<H4h", record)
        if struct.unpack_from("<H", record, 14)[0] != crc16(record[:14]):
            continue
        if best is None or ((sequence - best[0]) & 0xFFFF) in range(1, 0x8000):
            best = (sequence, tuple(pose))
    return best[1] if best else None


def micros(pose):
    return tuple(600.0 + 10 * v for v in pose)


def frame(pose):
    return "%03d%03d%03d%03d" % (pose[0] + 360, pose[1], pose[2], pose[3])


class Line:
    """The board's serial line, as the panel opens it."""

    def __init__(self, test, board):
        self.board = board
        self.fd = os.open(board.device, os.O_RDWR | os.O_NOCTTY)
        test.addCleanup(os.close, self.fd)
        tty.setraw(self.fd)
        self.received = b""

    def move(self, pose):
        expected = (frame(pose) + "done").encode()
        self.received = b""
        os.write(self.fd, frame(pose).encode())
        deadline = time.monotonic() + MOTION_TIMEOUT_S
        while not self.received.endswith(expected) and time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                self.received += os.read(self.fd, 64)
        if not self.received.endswith(expected):
            raise AssertionError("no echo and done for %s: %r; the board's log:\n%s" %
                                 (frame(pose), self.received, self.board.log()))


class BoardEeprom(unittest.TestCase):
    def board(self, name, eeprom):
        work = os.path.join(harness.temp_dir(self), name)
        os.makedirs(work)
        return harness.Board(self, work, ("--pulses", "--eeprom", eeprom))

    def test_stopping_and_starting_the_board_is_a_power_cycle(self):
        eeprom = os.path.join(harness.temp_dir(self), "board-eeprom.bin")
        stopped = (120, 45, 150, 30)
        first = self.board("first", eeprom)
        Line(self, first).move(stopped)
        harness.wait_for(lambda: remembered(eeprom) == stopped, MOTION_TIMEOUT_S,
                         "the record of the pose in the file")
        harness.stop(first.proc)

        second = self.board("second", eeprom)
        harness.wait_for(lambda: "pulse" not in second.log(), 1, "a quiet start")
        target = (60, 90, 100, 80)
        Line(self, second).move(target)
        harness.wait_for(lambda: second.widths() == micros(target), harness.EFFECT_TIMEOUT_S,
                         "the target's pulses")
        # The first pulses set off from where the first board stopped, not
        # from the parked 0 0 0 160 (the base's 600 µs).
        firsts = {}
        for joint, width, _ in second.changes():
            firsts.setdefault(joint, width)
        for joint, start, end in zip(harness.JOINTS, micros(stopped), micros(target)):
            along = firsts[joint] - start
            self.assertLessEqual(abs(along), min(abs(end - start), LEAD_MICROS), joint)
            self.assertGreaterEqual(along * (end - start), 0, joint)
        harness.wait_for(lambda: remembered(eeprom) == target, MOTION_TIMEOUT_S,
                         "the second record in the file")


if __name__ == "__main__":
    unittest.main()
