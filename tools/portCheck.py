#!/usr/bin/env python3
"""portCheck.py NAME DEVICE: can the panel open DEVICE as its COM5?

Silent with status 0 when it can. Otherwise one line on standard error,
starting "NAME: ", says what is wrong and what to do, and the status is 2:
no such device, a device this user may not open (the `dialout` group), a
device another program holds (the panel's own serial layer holds its port
with TIOCEXCL and flock, and so do many serial tools), or no serial device.
The check opens the device for a moment, as the panel will."""

import errno
import fcntl
import os
import sys
import termios


def problem(device):
    """What keeps the panel from DEVICE, or None."""
    if not os.path.exists(device):
        return ("no device %s: is the arm plugged in? (ls /dev/ttyACM* /dev/ttyUSB* lists "
                "the serial devices there are)" % device)
    try:
        fd = os.open(device, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    except OSError as error:
        if error.errno in (errno.EACCES, errno.EPERM):
            user = os.environ.get("USER") or "$USER"
            return ("no permission to open %s: add yourself to the dialout group "
                    "(sudo adduser %s dialout), then log out and in again" % (device, user))
        if error.errno == errno.EBUSY:
            return held(device)
        return "cannot open %s: %s" % (device, error.strerror)
    try:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError as error:
            if error.errno in (errno.EWOULDBLOCK, errno.EAGAIN):
                return held(device)
            raise
        try:
            termios.tcgetattr(fd)
        except termios.error:
            return "%s is no serial device" % device
    finally:
        os.close(fd)
    return None


def held(device):
    return ("%s is held by another program (a second panel, avrdude, a serial monitor?): "
            "close it and start again" % device)


def main(argv):
    if len(argv) != 3:
        print("usage: portCheck.py NAME DEVICE", file=sys.stderr)
        return 2
    name, device = argv[1], argv[2]
    found = problem(device)
    if found:
        print("%s: %s; nothing started." % (name, found), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
