"""The real Admin program's message boxes and choosers as a person meets them, driven by keys and
mouse on a private X server with a window manager (admindriver): the audit report printed to a
queue of the test's print server that refuses every job shows the print job's failure box; the
export chooser saves on the first Return; the case chooser's name shows a plain extension. Run by
CTest with the program's path, the print server's state file and the artifacts folder in its
environment; a screenshot at each step."""

import glob
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import admindriver  # noqa: E402

PROGRAM = os.environ.get("TAVREL_ADMIN", "")
CUPS_STATE = os.environ.get("TAVREL_CUPS_STATE", "")
ARTIFACTS = os.environ.get("TAVREL_TEST_ARTIFACTS", "/tmp")
PASSWORD = "first-run1"
MAIN = r"^Vorbex Tavrel Administration - "
BOX = r"^Vorbex Tavrel Administration$"
JOB_FAILED = "Insufficient disk space or memory to complete the print job, or the printer is not available."


def cups_state(key):
    """A value the test run's print server noted (CUPS_SERVER, TAVREL_CUPS_OUT), or None when
    the run has no print server."""
    try:
        with open(CUPS_STATE) as state:
            for line in state:
                if line.startswith(key + "="):
                    return line.strip().split("=", 1)[1]
    except OSError:
        pass
    return None


class AdminPrintAndChoosers(unittest.TestCase):
    def setUp(self):
        server = cups_state("CUPS_SERVER")
        if not server:
            self.skipTest("no print server for this run")
        os.environ["CUPS_SERVER"] = server
        # A prefix per test: a session clears the screenshots of its prefix when it starts.
        self.session = admindriver.AdminSession(PROGRAM, ARTIFACTS, "messages-" + self._testMethodName.split("_")[1])
        self.addCleanup(self.session.close)
        # The program's own log beside the screenshots (its home goes with the session).
        self.addCleanup(self.keep_log)

    def keep_log(self):
        with open(os.path.join(ARTIFACTS, "messages-%s.log" % self._testMethodName), "w") as kept:
            kept.write(self.log_text())

    def shot(self, name):
        self.session._run("xdotool", "mousemove", "1270", "790")
        return self.session.screenshot(name)

    def first_run(self):
        s = self.session
        for title, fields in ((r"^First Administrator$", ("admin", "Ada", "Owner", PASSWORD, PASSWORD)),
                              (r"^Administrator login for Repository 0$", ("admin", PASSWORD))):
            s.wait_active(title, timeout=60)
            s.fill(*fields)
            s.key("Return")
        # The reminder of the security questions: not now.
        s.wait_active(BOX)
        s.key("Escape")
        return s.wait_active(MAIN, timeout=60)

    def log_text(self):
        text = ""
        for path in glob.glob(os.path.join(self.session.home, "**", "Vorbex Tavrel Admin*.log"), recursive=True):
            with open(path, errors="replace") as log:
                text += log.read()
        return text

    def test_refused_print_shows_the_failure_box(self):
        s = self.session
        self.first_run()
        # A user added (Ctrl+U, Return presses OK), so that the audit report has a row.
        s.key("ctrl+u")
        s.wait_active(r"^Add New User$")
        s.fill("bea", "Bea", "Brook", "secret-99", "secret-99")
        s.key("Return")
        s.wait_active(MAIN)
        s.key("alt+p", delay=0.5)
        s.key("a")
        report = s.wait_active(r"^Audit Report$", timeout=60)
        x, y, width, height = s.window_rect(report)
        s.wait(lambda: s.region_pixels(s.pixel_rows()[2], (x + width // 2, y + height // 3, 1, 1)) == [b"\xff\xff\xff"],
               "the report's page")
        # The print dialog lists a queue that refuses jobs greyed, so the queue takes jobs while
        # the dialog lists it and is taken out of service the moment Print is pressed, while the
        # report is being laid out for it, as a printer taken out of service meanwhile. (The test
        # runs alone: no other test sees the queue.)
        s._run("cupsaccept", "tavrel-refusing")
        self.addCleanup(s._run, "cupsreject", "-r", "out of service", "tavrel-refusing")
        out = cups_state("TAVREL_CUPS_OUT")
        printed = lambda: glob.glob(os.path.join(out, "refusing-*.pdf")) if out else []
        box = None
        box_title = re.compile(BOX)
        for attempt in range(4):
            # Print, the browser's right-hand button, clicked.
            s.click(x + width - 45, y + height - 22)
            dialog = s.wait_active(r"^Print$", timeout=60)
            left, top, _, _ = s.window_rect(dialog)
            s.wait(lambda: "tavrel-refusing accepting" in s._run("lpstat", "-a", check=False),
                   "the print server's queue to take jobs")
            # The dialog polls its printers every few seconds: it has listed the queue as taking jobs.
            time.sleep(3)
            # The printer list's first row ("Print to File") clicked, then the arrow keys down to
            # the queue (the list is in name order, after "Print to File": duplex, refusing, simplex).
            s.click(left + 80, top + 86)
            s.key("Down", "Down")
            if attempt == 0:
                self.shot("print-dialog-refusing-queue")
            before = len(printed())
            s._run("sh", "-c", "xdotool key alt+p && cupsreject -r 'out of service' tavrel-refusing")
            try:
                s.wait(lambda: dialog not in s.stacking(), "the print dialog to close", timeout=15)
            except admindriver.DriverError:
                # The dialog saw the queue refuse before it took Print: it is closed and tried again.
                s.key("Escape")
                s.wait_active(r"^Audit Report$")
                s._run("cupsaccept", "tavrel-refusing")
                continue
            def outcome():
                window = s.active_window()
                if window and box_title.search(s.title(window)):
                    return "box"
                return "printed" if len(printed()) > before else None
            if s.wait(outcome, "the failure box or a printed job", timeout=60) == "box":
                box = s.wait_active(BOX)
                break
            # The report reached the queue before it stopped taking jobs: printed; again.
            s.wait_active(r"^Audit Report$")
            s._run("cupsaccept", "tavrel-refusing")
        self.assertIsNotNone(box, "the queue never refused the report")
        self.assertNotEqual(box, dialog)
        self.assertTrue(s.on_top(box), "the failure box is under another window")
        self.shot("print-refused")
        log = self.log_text()
        self.assertIn("The report could not be sent to tavrel-refusing", log)
        self.assertIn(JOB_FAILED, log)
        self.assertNotIn("Message not shown", log)
        s.key("Return")
        # The browser stays, to print again.
        self.assertEqual(report, s.wait_active(r"^Audit Report$"))
        # Cancel, the browser's left-hand button, closes it.
        s.click(x + 55, y + height - 22)
        s.wait_active(MAIN)

    def test_choosers_take_the_first_return_and_show_a_plain_extension(self):
        s = self.session
        self.first_run()
        # The export chooser over a documents folder of many files, the program's first save
        # there: a name typed and one Return save the list (the toolkit, still loading the
        # folder, dropped the first Return).
        docs = os.path.join(s.home, "Documents")
        for i in range(3000):
            open(os.path.join(docs, "file%04d.csv" % i), "w").close()
        s.key("alt+r", delay=0.5)
        s.key("g")
        chooser = s.wait_active(r"^Export User List File$")
        s.key("ctrl+a")
        s.type("first-return.csv")
        self.shot("export-chooser-typed")
        s.key("Return")
        exported = os.path.join(docs, "first-return.csv")
        s.wait(lambda: os.path.exists(exported), "the list saved by the first Return", timeout=15)
        self.assertTrue(s.has_left(chooser))
        s.wait_active(BOX)
        s.key("Return")
        s.wait_active(MAIN)

        # The case chooser over the new case's name: its Name field shows "Roe v Acme.qvs".
        s.key("alt+c", delay=0.5)
        s.key("n")
        case = s.wait_active(r"Case")
        s.type("Roe v Acme")
        s.key("alt+b")
        s.wait(lambda: s.active_window() not in (None, case) and s.active_window(), "the case chooser")
        s.wait_active(r'^Select the location of the case "Roe v Acme"$')
        self.shot("case-chooser-name")
        s.key("Escape")
        s.wait_active(r"Case")
        s.key("Escape")
        s.wait_active(MAIN)


if __name__ == "__main__":
    unittest.main()
