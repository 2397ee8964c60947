"""The installed program opened from its installation alone: a copy of the prefix in a folder
of its own, started through the desktop entry's launcher on a private X server with a fresh
home; it asks for the first administrator, logs in, adds a user and shows the audit report. Run by InstallCheck.cmake with the copy's
launcher and the artifacts folder as arguments."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import admindriver  # noqa: E402

LAUNCHER, ARTIFACTS = sys.argv[1], sys.argv[2]
PASSWORD = "first-run1"


class InstalledProgram(unittest.TestCase):
    def test_opens_from_the_prefix_alone(self):
        s = admindriver.AdminSession(LAUNCHER, ARTIFACTS, "installed")
        self.addCleanup(s.close)
        for title, fields in ((r"^First Administrator$", ("admin", "Ada", "Owner", PASSWORD, PASSWORD)),
                              (r"^Administrator login for Repository 0$", ("admin", PASSWORD))):
            s.wait_active(title, timeout=60)
            s.fill(*fields)
            s.screenshot(title.strip("^$").split(" ")[0].lower())
            s.key("Return")
        s.wait_active(r"^Vorbex Tavrel Administration$")
        s.key("Escape")
        main = s.wait_active(r"^Vorbex Tavrel Administration - ", timeout=60)
        s.screenshot("main")
        # A user added (Ctrl+U, Enter presses OK), then Report > Audit from the keyboard: the
        # browser opens with its page and its buttons whole inside its frame on the screen, and
        # Escape closes it.
        s.key("ctrl+u")
        s.wait_active(r"^Add New User$")
        s.fill("bea", "Bea", "Brook", "secret-99", "secret-99")
        s.key("Return")
        s.wait_active(r"^Vorbex Tavrel Administration - ")
        s.key("alt+p", delay=0.5)
        s.key("a")
        report = s.wait_active(r"^Audit Report$", timeout=60)
        x, y, width, height = s.window_rect(report)
        self.assertTrue(x >= 0 and y >= 0 and x + width <= admindriver.SCREEN[0] and
                        y + height <= admindriver.SCREEN[1], (x, y, width, height))
        # The page paints white once WebKit has shown it.
        centre = (x + width // 2, y + height // 3, 1, 1)
        s.wait(lambda: s.region_pixels(s.pixel_rows()[2], centre) == [b"\xff\xff\xff"], "the report's page")
        s.screenshot("audit-report")
        s.key("Escape")
        s.wait_active(r"^Vorbex Tavrel Administration - ")
        self.assertEqual(main, s.active_window())
        self.assertIsNone(s.admin.poll(), "the installed program ended")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
