"""The administrator's first road through the real Admin program, driven as a person drives it:
keys and mouse on a private X server with a window manager, the window state read back from the
server, a screenshot at each step into the build's test-artifacts folder. Run by CTest with the
program's path and the artifacts folder as arguments."""

import contextlib
import csv
import os
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import admindriver  # noqa: E402

PROGRAM = os.environ.get("TAVREL_ADMIN", "")
# Makes a local case as an older installation left it (qvadmin/app/tests/gui/RoadLocalCase.cpp).
LOCAL_CASE = os.environ.get("TAVREL_ROAD_LOCAL_CASE", "")
ARTIFACTS = os.environ.get("TAVREL_TEST_ARTIFACTS", tempfile.gettempdir())
MAIN = r"^Vorbex Tavrel Administration - "
# 22 characters: more than the 20 a password may have.
LONG_PASSWORD = "correct-horse-battery1"
PASSWORD = "first-run1"
FIRST_NAME = "Zoë"
GROUP = 'Zoë\'s "Trial" Team'
CASE = "Road Case"
# The users of the list whose import's progress the road watches (a few seconds of work), and
# the firm's size at which a case is imported.
FIRM_USERS = 30000
# The list whose import is cancelled while its users are made.
CANCELLED_USERS = 30000

# The screen layout of the maximised frame on the 1280x800 screen (fixed theme and fonts):
# the tabs below the lists, the lists' rows and the report's folders.
CASES_TAB = (50, 757)
USERS_TAB = (140, 757)
GROUPS_TAB = (228, 757)
FIRST_ROW, SECOND_ROW = (50, 160), (50, 183)
REPORT_GROUPS_FOLDER = (696, 193)
OUT_OF_THE_WAY = (1100, 700)


def read_list(path):
    with open(path, newline="", encoding="utf-8") as handle:
        return [row for row in csv.reader(handle)]


class AdminProgramRoad(unittest.TestCase):
    def setUp(self):
        self.session = admindriver.AdminSession(PROGRAM, ARTIFACTS, "road")
        self.addCleanup(self.session.close)

    def shot(self, name):
        self.session._run("xdotool", "mousemove", str(OUT_OF_THE_WAY[0]), str(OUT_OF_THE_WAY[1]))
        return self.session.screenshot(name)

    def assert_first_on_top(self, pattern):
        s = self.session
        window = s.wait_active(pattern)
        self.assertTrue(s.on_top(window), "%r is under another window" % s.title(window))
        return window

    def menu(self, mnemonic, item, title, timeout=30):
        """Runs the menu command from the keyboard (Alt and the menu's mnemonic, then the
        item's) and answers the window of that title once it is active. A loaded machine may
        open the menu after the item's key came: the key is then lost and the menu left open,
        so the menu is closed and asked again."""
        s = self.session
        frame = s.active_window()
        for attempt in range(3):
            s.key("alt+" + mnemonic, delay=0.5)
            s.key(item)
            try:
                return s.wait_active(title, timeout=timeout if attempt == 2 else 20)
            except admindriver.DriverError:
                # Another window in front may be the one asked for, only slow to come: give
                # it the whole time before counting the key as lost.
                if s.active_window() not in (None, frame):
                    return s.wait_active(title, timeout=timeout)
                if attempt == 2:
                    raise
                s.key("Escape")

    def answer_dialog(self, title, *fields, press="Return"):
        """Types each field (Tab between them) into the active dialog of that title."""
        s = self.session
        window = s.wait_active(title)
        s.fill(*fields, tab_delay=0.1)
        self.shot(title.strip("^$").split(" ")[0].lower())
        if press:
            s.key(press)
        return window

    def click_yes(self, title, what, shot=None):
        """Clicks Yes, the right-hand button of the question of that title (No is its default)."""
        s = self.session
        question = s.wait_active(title)
        if shot:
            self.shot(shot)
        rect = s.window_rect(question)
        self.assertTrue(rect, what + " is not on the screen")
        s.click(rect[0] + rect[2] * 3 // 4, rect[1] + rect[3] - 18)
        s.wait(lambda: s.active_window() != question, what + " to close")

    def first_run(self, user, security_answer=None):
        """The first administrator and the login of a fresh home, answered from the keyboard;
        with an answer, the reminder's Yes and the security questions answered as they open."""
        s = self.session
        self.answer_dialog(r"^First Administrator$", user, "Ada", "Owner", PASSWORD, PASSWORD)
        self.answer_dialog(r"^Administrator login for Repository 0$", user, PASSWORD)
        s.wait_active(r"^Vorbex Tavrel Administration$")
        if security_answer is None:
            s.key("Escape")
        else:
            # Yes is the default. The window opens on the first answer: what is typed at once
            # goes there, and OK stores it (with no answer it would say so and stay open).
            s.key("Return")
            s.wait_active(r"^Security Questions$")
            s.type(security_answer)
            self.shot("security-questions")
            s.key("Return")
        return s.wait_active(MAIN + "Repository 0$")

    def export_list(self, name):
        s = self.session
        chooser = self.menu("r", "g", r"^Export User List File$")
        s.key("ctrl+a")
        s.type(name)
        s.press_until_closed(chooser, "Return", "the export chooser")
        path = os.path.join(s.home, "Documents", name)
        s.wait(lambda: os.path.exists(path), "the exported list " + name)
        s.wait_active(r"^Vorbex Tavrel Administration$")
        s.key("Return")
        s.wait_active(MAIN)
        return read_list(path)

    def chooser_name(self, path):
        """What to type into the list chooser's location box for that file. The chooser starts
        in the folder of the last list chosen (at first the documents folder): a file there is
        typed by its name alone, as a person would. A whole path is completed inline by the
        chooser as it is typed, and on a loaded machine the completion can swallow the keys
        typed after it."""
        s = self.session
        start = getattr(s, "list_folder", os.path.join(s.home, "Documents"))
        s.list_folder = os.path.dirname(path)
        return os.path.basename(path) if s.list_folder == start else path

    def selection_page(self, path):
        """The list-import wizard from the keyboard up to its selection page: the file chosen
        in the chooser, Next. Answers the wizard's window."""
        s = self.session
        wizard = self.menu("r", "l", r"^Import Group/User Wizard$")
        s.key("alt+f")
        s.key("alt+b")
        chooser = s.wait(lambda: s.active_window() not in (None, wizard) and s.active_window(), "the file chooser")
        s.key("ctrl+l")
        s.type(self.chooser_name(path))
        s.press_until_closed(chooser, "Return", "the import chooser")
        s.wait(lambda: s.active_window() == wizard, "the wizard after the chooser")
        s.key("alt+n")
        return wizard

    def import_list(self, path, watch_progress=False):
        """The list-import wizard from the keyboard: the file chosen, Next, Finish, Close.
        With watch_progress, the progress window is looked at while the import runs."""
        s = self.session
        self.selection_page(path)
        self.shot("import-content")
        if watch_progress:
            self.watch_progress()
        else:
            s.key("Return", delay=0)
        self.close_import_wizard()

    def close_import_wizard(self):
        """Once the import's progress window has gone the focus comes back to Close: pressed
        until the main window is active again. A loaded machine can take minutes for a large
        list, so the end of the import is waited for before any key."""
        s = self.session
        s.wait(lambda: not s.windows_titled(r"^(Progress|Adding users and groups \.\.\.)$") and
               s.windows_titled(r"^Import Group/User Wizard$"), "the import's end", timeout=300)
        s.wait_active(r"^Import Group/User Wizard$", timeout=60)
        self.shot("import-end")
        for _ in range(5):
            s.key("Return")
            try:
                s.wait_active(MAIN, timeout=6)
                return
            except admindriver.DriverError:
                continue
        self.fail("the import wizard stayed open after Close was pressed")

    def watch_progress(self):
        """The import's progress window paints while the import runs on the UI thread: its
        contents are drawn (not black) and change as the count and the bar move; the wizard
        behind it stays painted."""
        s = self.session
        # Finish: a selection page still filling its long list can drop the first Return.
        progress = None
        for _ in range(4):
            s.key("Return", delay=0)
            try:
                progress = s.wait_window(r"^Adding users and groups \.\.\.$", timeout=10)
                break
            except admindriver.DriverError:
                continue
        self.assertTrue(progress, "Finish never started the import")
        wizard = s.windows_titled(r"^Import Group/User Wizard$")
        time.sleep(0.5)
        first = s.window_pixels(progress)
        screen = self.shot("import-progress")
        self.assertTrue(wizard and s.window_rect(wizard[0]), "the wizard is not on the screen")
        self.assertGreater(s.painted_share(s.region_pixels(screen, s.window_rect(wizard[0]))), 0.5,
                           "the wizard behind the progress window is not painted")
        # Look again until the count has moved (or the window has gone).
        second = s.window_pixels(progress)
        deadline = time.time() + 10
        while second and second == first and time.time() < deadline:
            time.sleep(0.1)
            second = s.window_pixels(progress)
        self.assertTrue(first and second, "the progress window went before it was seen twice")
        self.assertGreater(s.painted_share(first), 0.5, "the progress window is not painted")
        self.assertNotEqual(first, second, "the progress window did not change while the import ran")

    def test_first_run_to_list_import(self):
        s = self.session
        home = s.home
        docs = os.path.join(home, "Documents")
        os.makedirs(docs, exist_ok=True)

        # The first window a person must answer is on top and focused.
        self.assert_first_on_top(r"^First Administrator$")
        self.shot("first-administrator")
        # A password longer than 20 characters is refused with the message, not cut.
        self.answer_dialog(r"^First Administrator$", "admin", "Ada", "Owner", LONG_PASSWORD, LONG_PASSWORD)
        s.wait_active(r"^First Administrator$")
        self.shot("first-administrator-refused")
        # The focus stays in the confirmation box: both password boxes typed again.
        s.key("ctrl+a", "BackSpace")
        s.type(PASSWORD)
        s.key("shift+Tab")
        s.key("ctrl+a", "BackSpace")
        s.type(PASSWORD)
        s.key("Return")

        # The login, on top and focused, with the name just typed (only the password is typed
        # here: the right one below logs in only with that name), then a wrong password: the
        # login comes back on top.
        login = r"^Administrator login for Repository 0$"
        self.assert_first_on_top(login)
        self.shot("login-proposed")
        self.answer_dialog(login, "", "wrong-password")
        s.wait(lambda: s.active_window() and not s.title(s.active_window()).startswith("Administrator login"),
               "the message of the failed login")
        self.shot("login-failed")
        s.key("Return")
        self.assert_first_on_top(login)
        s.key("ctrl+a", "BackSpace")
        s.type(PASSWORD)
        s.key("Return")
        # The reminder of the unset security questions: not now (No is the way out).
        s.wait_active(r"^Vorbex Tavrel Administration$")
        self.shot("security-reminder")
        s.key("Escape")

        main = s.wait_active(MAIN + "Repository 0$")
        self.assertIn("tavrel-admin", s.window_class(main))
        self.shot("main-window")

        # New User from the keyboard: the menu's shortcut, Enter presses OK.
        s.key("ctrl+u")
        self.answer_dialog(r"^Add New User$", "zobrien", FIRST_NAME, "O'Brien", "secret-99", "secret-99")
        s.wait_active(MAIN)
        # New Group through the menu's mnemonics.
        self.menu("g", "n", r"^Add New Group$")
        self.answer_dialog(r"^Add New Group$", GROUP)
        s.wait_active(MAIN)

        # A single click on the user shows the user's report.
        s.click(*USERS_TAB)
        s.click(*SECOND_ROW)
        s.wait(lambda: True, "the report")
        self.shot("user-report")
        # The group dragged with the mouse onto the report's Groups folder.
        s.click(*GROUPS_TAB)
        s.drag(FIRST_ROW, REPORT_GROUPS_FOLDER)
        self.shot("group-dropped")

        # Delete asks once, and Enter answers the default, No: the user stays.
        s.click(*USERS_TAB)
        s.click(*SECOND_ROW)
        s.key("Delete")
        s.wait_active(r"^Vorbex Tavrel Administration$")
        self.shot("delete-question")
        s.key("Return")
        s.wait_active(MAIN)
        time.sleep(1)
        self.assertRegex(s.title(s.active_window()), MAIN, "a second question after No")

        # The first case of a fresh home: typing the name proposes the default case folder below
        # the documents folder, which OK makes; the question about folders off the shares is
        # answered Yes with the mouse; the case's files are made.
        cases_folder = os.path.join(docs, "Vorbex Tavrel", "Cases")
        self.menu("c", "n", r"^Add New Case$")
        s.type(CASE)
        self.shot("case-new-proposed")
        s.key("Return")
        self.click_yes(r"^Vorbex Tavrel Administration$", "the question about a folder off the shares")
        s.wait(lambda: os.path.exists(os.path.join(cases_folder, CASE + ".qvs")), "the new case's project file")
        s.wait_active(MAIN)
        # Delete on the case: the question names it (screenshot), Yes removes its files and
        # a message says what was removed.
        s.click(*CASES_TAB)
        s.click(*FIRST_ROW)
        s.key("Delete")
        self.click_yes(r"^Vorbex Tavrel Administration$", "the delete question", shot="case-delete-question")
        s.wait(lambda: not os.listdir(cases_folder), "the deleted case's files to go")
        s.wait_active(r"^Vorbex Tavrel Administration$")
        self.shot("case-deleted")
        s.key("Return")
        s.wait_active(MAIN)

        # Default Options: a time-out of -5 is refused with the message, the dialog stays.
        options = self.menu("o", "d", r"^Default Options$")
        s.key("Tab")
        s.key("ctrl+a", "BackSpace")
        s.type("-5")
        s.key("Return")
        s.wait(lambda: s.active_window() not in (None, options), "the time-out message")
        self.shot("default-options-refused")
        s.key("Return")
        s.wait_active(r"^Default Options$")
        s.key("ctrl+a", "BackSpace")
        s.type("900")
        s.key("Return")
        s.wait_active(MAIN)

        # The list export: the chooser starts in the documents folder; the program says it wrote.
        exported = os.path.join(docs, "exported.csv")
        self.menu("r", "g", r"^Export User List File$")
        self.shot("export-chooser")
        s.key("ctrl+a")
        s.type("exported.csv")
        s.key("Return")
        s.wait(lambda: os.path.exists(exported), "the exported list in the documents folder")
        s.wait(lambda: s.active_window() and s.title(s.active_window()) == "Vorbex Tavrel Administration",
               "the message that the list was written")
        self.shot("export-written")
        s.key("Return")
        rows = read_list(exported)
        users = {row[1]: row for row in rows if row and row[0] == "USER"}
        groups = {row[1]: row[2:] for row in rows if row and row[0] == "GROUP"}
        self.assertIn("zobrien", users)
        # The typed "ë" arrived in the name (the export's sixth column).
        self.assertEqual(FIRST_NAME, users["zobrien"][5])
        self.assertIn(GROUP, groups)
        self.assertIn("zobrien", groups[GROUP], "the drop put the user in the group")

        # The list import: a list of two users and a group.
        imported = os.path.join(docs, "staff.csv")
        with open(imported, "w", encoding="utf-8") as out:
            out.write("Version,8\n"
                      "USER,bwayne,,Wayne,Bruce,secret-1,1,0,,0,0,1,0\n"
                      "USER,ckent,,Kent,Clark,secret-2,1,0,,0,0,1,0\n"
                      "GROUP,Litigation,bwayne,ckent\n")
        # Escape closes the wizard on its selection page (the page change took the focus
        # away with the hidden page, and the key reached nothing). The wizard drops a key made
        # while Next is still being answered, as a person's would be: pressed until it closes.
        wizard = self.selection_page(imported)
        self.shot("import-selection")
        s.press_until_closed(wizard, "Escape", "the wizard on its selection page")
        s.wait_active(MAIN)
        self.assertFalse(s.windows_titled(r"^Import Group/User Wizard$"), "Escape left the wizard open")

        self.menu("r", "l", r"^Import Group/User Wizard$")
        self.shot("import-wizard")
        # The source page: from a file, its path typed into the path box (it starts in the
        # documents folder).
        wizard = s.wait_active(r"^Import Group/User Wizard$")
        s.key("alt+f")
        s.key("alt+b")
        chooser = s.wait(lambda: s.active_window() not in (None, wizard) and s.active_window(), "the file chooser")
        self.shot("import-chooser")
        s.key("ctrl+l")
        s.type(self.chooser_name(imported))
        s.key("Return")
        s.wait(lambda: s.active_window() == wizard, "the wizard after the chooser")
        self.assertNotEqual(chooser, wizard)
        self.shot("import-source")
        s.key("alt+n")
        self.shot("import-content")
        s.key("Return")
        self.shot("import-finish")
        self.close_import_wizard()
        self.shot("import-closed")

        self.menu("r", "g", r"^Export User List File$")
        s.key("ctrl+a")
        s.type("after-import.csv")
        s.key("Return")
        after = os.path.join(docs, "after-import.csv")
        s.wait(lambda: os.path.exists(after), "the second export")
        s.key("Return")
        rows = read_list(after)
        names = {row[1] for row in rows if row and row[0] == "USER"}
        self.assertTrue({"admin", "zobrien", "bwayne", "ckent"} <= names, names)
        groups = {row[1]: row[2:] for row in rows if row and row[0] == "GROUP"}
        self.assertEqual(sorted(groups.get("Litigation", [])), ["bwayne", "ckent"])
        self.shot("after-import")

        # The export read by another repository: every user and group arrives, no message.
        # Every audited action of the run names the administrator who made it.
        with contextlib.closing(sqlite3.connect(os.path.join(home, ".tavrel", "data", "Tavrel.db"))) as db:
            audited = db.execute("SELECT EC_SNAME, AA_ITEMMOD_NAME, AA_UNAME FROM QVAUDITADMIN "
                                 "JOIN QVEVENTCATEGORY ON EC_ID = AA_ECOPR ORDER BY AA_MOD_DATE").fetchall()
        self.assertIn(("CADD", CASE, "admin"), audited)
        self.assertIn(("CDL", CASE, "admin"), audited)
        self.assertEqual([], [row for row in audited if row[2] != "admin"], "audit rows not naming the administrator")

        kept = os.path.join(ARTIFACTS, "road-exported-list.csv")
        with open(after, "rb") as source, open(kept, "wb") as copy:
            copy.write(source.read())
        s.close()
        self.session = s = admindriver.AdminSession(PROGRAM, ARTIFACTS, "round-trip")
        self.addCleanup(s.close)
        os.makedirs(os.path.join(s.home, "Documents"))
        self.first_run("owner", security_answer="blue")
        self.import_list(kept)
        again = self.export_list("round-trip.csv")
        arrived = {row[1] for row in again if row and row[0] == "USER"}
        self.assertEqual(names | {"owner"}, arrived)
        arrived_groups = {row[1]: sorted(row[2:]) for row in again if row and row[0] == "GROUP"}
        self.assertEqual({g: sorted(m) for g, m in groups.items()}, arrived_groups)

        # A list long enough to watch its import's progress window.
        staff = os.path.join(s.home, "Documents", "firm.csv")
        with open(staff, "w", encoding="utf-8") as out:
            out.write("Version,8\n")
            for i in range(FIRM_USERS):
                out.write("USER,staff%d,,Last%d,First%d,secret-%d,5,0,,0,0,1,0\n" % (i, i, i, i))
            for g in range(10):
                out.write("GROUP,Team %d,%s\n" % (g, ",".join("staff%d" % (g * 20 + m) for m in range(20))))
        self.import_list(staff, watch_progress=True)

        # A list of 30,000 users cancelled while its users are made: the import stops, the
        # users made stay, its group is not made, and the last page says so.
        large = os.path.join(s.home, "Documents", "large.csv")
        with open(large, "w", encoding="utf-8") as out:
            out.write("Version,8\n")
            for i in range(CANCELLED_USERS):
                out.write("USER,late%d,,Late%d,First%d,secret-%d,5,0,,0,0,1,0\n" % (i, i, i, i))
            out.write("GROUP,Late Team,late0,late%d\n" % (CANCELLED_USERS - 1))
        self.selection_page(large)
        progress = None
        for _ in range(4):
            s.key("Return", delay=0)
            try:
                progress = s.wait_window(r"^Adding users and groups \.\.\.$", timeout=10)
                break
            except admindriver.DriverError:
                continue
        self.assertTrue(progress, "Finish never started the import")
        time.sleep(1.5)
        rect = s.window_rect(progress)
        self.assertTrue(rect, "the progress window is not on the screen")
        # Its Cancel button sits in the bottom right corner.
        s.click(rect[0] + rect[2] - 55, rect[1] + rect[3] - 30)
        self.shot("import-canceling")
        s.wait(lambda: not s.windows_titled(r"^Adding users and groups \.\.\.$"), "the cancelled import's end",
               timeout=60)
        self.close_import_wizard()
        rows = self.export_list("after-cancel.csv")
        late = [row for row in rows if row and row[0] == "USER" and row[1].startswith("late")]
        self.assertTrue(0 < len(late) < CANCELLED_USERS, "%d of the list's users were made" % len(late))
        self.assertFalse([row for row in rows if row and row[0] == "GROUP" and row[1] == "Late Team"],
                         "the group of a cancelled import was made")

        # A case imported on the firm's repository: the owner page comes within 2 s with the
        # administrator of this session proposed (the list's "admin" has the same name, "Ada
        # Owner": only this session's "owner" is right), and Next takes the proposal. The
        # destination proposed is a cases folder of the program's own below the documents folder
        # (not the documents folder itself), made at Next; it is off the shares: the question is
        # answered Yes.
        made = subprocess.run([LOCAL_CASE, os.path.join(s.home, "Documents", "Old"), "Harbor", "LocalHarbor"],
                              env=s.env, capture_output=True, text=True, timeout=120)
        self.assertEqual(0, made.returncode, made.stderr)
        wizard = self.menu("c", "i", r"^Import Wizard$")
        s.key("ctrl+a")
        s.type(made.stdout.strip())
        self.shot("case-import-source")
        rect = s.window_rect(wizard)
        self.assertTrue(rect, "the import wizard is not on the screen")
        # The page's title strip, and the list's first row below the Find box, right of its text.
        title_strip = (rect[0] + 10, rect[1] + 10, 200, 16)
        first_row = (rect[0] + 300, rect[1] + 128, 200, 10)
        before = s.region_pixels(s.pixel_rows()[2], title_strip)
        s.key("alt+n", delay=0)
        pressed = time.time()

        def owner_page_shown():
            rows = s.pixel_rows()[2]
            return s.region_pixels(rows, title_strip) != before and selected(s.region_pixels(rows, first_row))

        def selected(rows):
            # The selection's blue fills the row.
            pixels = [row[i:i + 3] for row in rows for i in range(0, len(row), 3)]
            return sum(p[2] > 200 and p[0] < 90 for p in pixels) > 0.9 * len(pixels)

        s.wait(owner_page_shown, "the owner page with an owner proposed", timeout=60)
        shown_after = time.time() - pressed
        self.shot("case-import-owner")
        self.assertLess(shown_after, 2.0, "the owner page took %.1f s" % shown_after)
        s.key("alt+n")
        self.shot("case-import-destination")
        s.key("alt+n")
        self.click_yes(r"^Vorbex Tavrel Administration$", "the question about a destination off the shares")
        s.wait_active(r"^Import Completed$", timeout=120)
        self.shot("case-import-completed")
        s.press_until_closed(s.active_window(), "Return", "the import's last page")
        s.wait_active(MAIN)
        self.assertTrue(os.path.exists(os.path.join(s.home, "Documents", "Vorbex Tavrel", "Cases", "Harbor.qvs")))
        self.assertFalse(os.path.exists(os.path.join(s.home, "Documents", "Harbor.qvs")))
        with contextlib.closing(sqlite3.connect(os.path.join(s.home, ".tavrel", "data", "Harbor.db"))) as db:
            case_users = {row[0] for row in db.execute("SELECT UserUserName FROM QvUser")}
        self.assertIn("owner", case_users, "the case's owner is not the administrator of the import")
        self.assertNotIn("admin", case_users, "the case's owner is the list's namesake of the administrator")

        # Install SQL Server Repository after a failed create (no login stored for the
        # server): Escape still closes it.
        self.menu("r", "c", r"^Vorbex Tavrel Administration$")
        install = self.menu("r", "i", r"^Install SQL Server Repository$")
        s.key("Return")
        s.wait(lambda: s.active_window() not in (None, install), "the message of the failed create")
        screen = self.shot("install-failed")
        self.assertGreater(s.painted_share(s.region_pixels(screen, s.window_rect(install))), 0.5,
                           "the install window behind the message is not painted")
        s.key("Return")
        s.wait(lambda: s.active_window() == install, "the install window after the message")
        s.key("Escape")
        s.wait(lambda: not s.windows_titled(r"^Install SQL Server Repository$"), "the install window to close")


class AdminProgramStart(unittest.TestCase):
    """The first start (the first administrator, the login) and a later one (the login alone)
    each reach the main window, and the toolkit says nothing on the way: no GTK warning or
    critical message on the program's output."""

    def login_to_main(self, s):
        s.wait_active(r"^Administrator login for Repository 0$", timeout=60)
        s.type("admin")
        s.key("Tab")
        s.type(PASSWORD)
        s.key("Return")
        # The security set-up reminder comes after each login while none is set up.
        s.wait_active(r"^Vorbex Tavrel Administration$")
        s.key("Escape")
        return s.wait_active(MAIN + "Repository 0$", timeout=60)

    def test_starts_without_toolkit_complaints(self):
        s = admindriver.AdminSession(PROGRAM, ARTIFACTS, "start")
        self.addCleanup(s.close)
        outputs = []
        for start in ("first", "later"):
            if start == "later":
                s.start_admin()
            else:
                s.wait_active(r"^First Administrator$", timeout=60)
                s.fill("admin", "Ada", "Owner", PASSWORD, PASSWORD)
                s.key("Return")
            self.login_to_main(s)
            s.screenshot(start + "-main")
            # Repository > Exit from the keyboard.
            s.key("alt+r", delay=0.5)
            s.key("x")
            self.assertEqual(0, s.wait_admin_exit(), start)
            outputs.append(s.output())
        complaints = [line for output in outputs for line in output.splitlines()
                      if "Gtk-CRITICAL" in line or "Gtk-WARNING" in line]
        self.assertEqual([], complaints)


class AdminProgramCommandLine(unittest.TestCase):
    """--help and --version need no display and leave $TAVREL_HOME alone; an unknown option
    ends with exit code 2."""

    def test_options_without_a_display(self):
        with tempfile.TemporaryDirectory() as home:
            tavrel_home = os.path.join(home, "never-made")
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            env.update(TAVREL_HOME=tavrel_home, HOME=home)
            for option, code, stream in (("--help", 0, "stdout"), ("--version", 0, "stdout"),
                                         ("--no-such-option", 2, "stderr")):
                done = subprocess.run([PROGRAM, option], env=env, capture_output=True, text=True, timeout=30)
                self.assertEqual(code, done.returncode, option)
                self.assertTrue(getattr(done, stream).strip(), option)
            self.assertFalse(os.path.exists(tavrel_home))
            self.assertEqual([], os.listdir(home))


if __name__ == "__main__":
    unittest.main(verbosity=2)
