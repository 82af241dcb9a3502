"""The setup's private prefix (.deps, .deps-win): built once, and built
again when it holds raylib for another OpenGL level, such as one made
before the level was recorded."""

import os
import shutil
import subprocess
import tempfile
import unittest

COMMON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/setupCommon.sh")


def run_setup(prefix, stamp):
    """build_prefix_once with a build that only leaves a mark; returns its
    output."""
    script = ('tag=setup; prefix="$1"; source "$2"; '
              'mark() { echo built >"$prefix/mark"; echo building; }; '
              'build_prefix_once mark "$3"')
    return subprocess.run(["bash", "-c", script, "setup", prefix, COMMON, stamp],
                          capture_output=True, text=True, check=True).stdout


class PrefixStamp(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="tallomir-setup-")
        self.addCleanup(shutil.rmtree, self.top, True)
        self.prefix = os.path.join(self.top, ".deps")

    def test_cases(self):
        # (what .complete holds before, or None for no prefix; what the
        # run prints first, or None when it builds nothing)
        cases = [
            (None, "building"),
            ("OpenGL 2.1", None),
            ("", "setup: .deps holds raylib for OpenGL 3.3; building it again for OpenGL 2.1"),
            ("OpenGL 3.3", "setup: .deps holds raylib for OpenGL 3.3; building it again for OpenGL 2.1"),
        ]
        for before, said in cases:
            with self.subTest(before=before):
                shutil.rmtree(self.prefix, True)
                if before is not None:
                    os.makedirs(self.prefix)
                    with open(os.path.join(self.prefix, ".complete"), "w") as f:
                        f.write(before + "\n" if before else "")
                out = run_setup(self.prefix, "OpenGL 2.1")
                built = os.path.exists(os.path.join(self.prefix, "mark"))
                self.assertEqual(built, said is not None, out)
                self.assertEqual(out.splitlines()[0] if out else None, said)
                with open(os.path.join(self.prefix, ".complete")) as f:
                    self.assertEqual(f.read(), "OpenGL 2.1\n")


if __name__ == "__main__":
    unittest.main()
