"""The parts stand side by side: the simulator (armsim/) and the emulated
board (board/) both stand on twin/, and neither includes the other, in its
sources or its CMake targets; twin/ includes neither."""

import os
import re
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def headers(part):
    return {name for name in os.listdir(os.path.join(ROOT, part)) if name.endswith(".h")}


def sources(part):
    folder = os.path.join(ROOT, part)
    for name in sorted(os.listdir(folder)):
        if name.endswith((".h", ".cpp")):
            with open(os.path.join(folder, name), encoding="utf-8") as text:
                yield name, text.read()


def reaches(part, other, text):
    """The includes in text that name a file of other: by its folder, or by
    a name found there and not in the part itself."""
    own = headers(part)
    theirs = headers(other)
    found = []
    for name in INCLUDE.findall(text):
        if name.startswith(other + "/") or (name in theirs and name not in own):
            found.append(name)
    return found


def crossings(part, others, files):
    found = []
    for name, text in files:
        for other in others:
            found += ["%s/%s includes %s of %s/" % (part, name, header, other)
                      for header in reaches(part, other, text)]
    return found


def linked(part, others):
    with open(os.path.join(ROOT, part, "CMakeLists.txt"), encoding="utf-8") as text:
        cmake = text.read()
    return ["%s/CMakeLists.txt names %s" % (part, target)
            for other in others for target in re.findall(r"\b%s_\w+" % other, cmake)]


class SideBySide(unittest.TestCase):
    def test_no_part_reaches_into_the_other(self):
        rules = {"board": ["armsim"], "armsim": ["board"], "twin": ["armsim", "board"]}
        for part, others in rules.items():
            with self.subTest(part=part):
                self.assertEqual(crossings(part, others, sources(part)), [])
                self.assertEqual(linked(part, others), [])

    def test_a_crossing_is_found(self):
        # The check itself: an include of the simulator's header from the
        # board, by name or by folder, and a link to its library.
        files = [("boardMain.cpp", '#include "options.h"\n#include "armsim/controller.h"\n'),
                 ("pulseLog.cpp", '#include "pulseLog.h"\n#include "line.h"\n')]
        self.assertEqual(crossings("board", ["armsim"], files),
                         ["board/boardMain.cpp includes options.h of armsim/",
                          "board/boardMain.cpp includes armsim/controller.h of armsim/"])


if __name__ == "__main__":
    unittest.main()
