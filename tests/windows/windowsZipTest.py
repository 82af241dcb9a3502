"""build-win/tallomir-windows.zip, what a Windows user unpacks: the panel in
bin/, an empty Programs/ beside it, the arm's firmware, and how to connect
the arm on COM5 and flash the firmware."""

import os
import unittest
import zipfile

import wine

ZIP = os.path.join(wine.WIN_BUILD, "tallomir-windows.zip")


class WindowsZip(unittest.TestCase):
    def test_panel_with_an_empty_programs_folder_beside_its_bin(self):
        with zipfile.ZipFile(ZIP) as archive:
            self.assertIsNone(archive.testzip())
            names = {n.rstrip("/") for n in archive.namelist()}
            self.assertEqual(names, {"bin", "bin/tallomir.exe", "bin/tallomir-linkcheck.exe",
                                     "Programs", "CONNECTING.txt", "firmware",
                                     "firmware/tallomir-arm.hex"})
            self.assertTrue(archive.getinfo("Programs/").is_dir())
            with open(wine.PANEL_EXE, "rb") as built:
                self.assertEqual(archive.read("bin/tallomir.exe"), built.read())
            with open(wine.LINKCHECK_EXE, "rb") as built:
                self.assertEqual(archive.read("bin/tallomir-linkcheck.exe"), built.read())
            with open(wine.FIRMWARE_HEX, "rb") as built:
                self.assertEqual(archive.read("firmware/tallomir-arm.hex"), built.read())
            note = archive.read("CONNECTING.txt").decode("ascii")
        self.assertIn("COM5", note)
        self.assertIn("bin\\tallomir.exe", note)
        self.assertIn("-U flash:w:firmware\\tallomir-arm.hex:i", note)
        self.assertIn('bin\\tallomir-linkcheck.exe COM3 --around "90 90 90 120"', note)


if __name__ == "__main__":
    unittest.main()
