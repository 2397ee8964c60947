"""Runs the real Admin program on a private X server with a window manager and drives it as a
person does: key presses and mouse moves through xdotool (the XTest extension), window state
(active window, titles, stacking order) read back from the server, and a screenshot of the
whole screen at each step."""

import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

SCREEN = (1280, 800)
# Characters the road types that the virtual display's US keymap lacks.
EXTRA_KEYSYMS = ("ediaeresis", "Ediaeresis")


class DriverError(AssertionError):
    pass


def _png(width, height, rows):
    """A PNG file of 8-bit RGB rows (bytes of width * 3 each)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def xwd_to_rgb(data):
    """Width, height and RGB rows of an XWD dump of a true-colour screen (32 bits a pixel)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32) or bytes_per_line < width * bits_per_pixel // 8:
        raise DriverError("screenshot: %d bits a pixel" % bits_per_pixel)
    step = bits_per_pixel // 8
    offset = header_size + ncolors * 12
    # Pixels of the masks 0xFF0000, 0xFF00, 0xFF: blue first in the least significant order.
    red, green, blue = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[red::step]
        rgb[1::3] = line[green::step]
        rgb[2::3] = line[blue::step]
        rows.append(bytes(rgb))
    return width, height, rows


class AdminSession:
    """One X server, one window manager and one Admin process with a home of its own."""

    def __init__(self, program, artifacts, prefix, home=None, arguments=()):
        self.program = program
        self.artifacts = artifacts
        self.prefix = prefix
        self.step = 0
        self._own_home = home is None
        self.home = home or tempfile.mkdtemp(prefix="tavrel-gui-")
        os.makedirs(artifacts, exist_ok=True)
        # Screenshots of an earlier run would mix with this run's numbering.
        for name in os.listdir(artifacts):
            if name.startswith(prefix + "-") and name.endswith(".png"):
                os.remove(os.path.join(artifacts, name))
        self._xvfb = self._openbox = self.admin = self._framebuffer = None
        self._start_display()
        self.start_admin(arguments)

    # -- processes ------------------------------------------------------------------------

    def _start_display(self):
        read, write = os.pipe()
        # The server keeps its screen in a file there: the screenshots read what is on the
        # screen from it (see pixel_rows).
        self._framebuffer = tempfile.mkdtemp(prefix="tavrel-gui-fb-")
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp",
             "-fbdir", self._framebuffer],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                piece = pipe.read(1)
                if not piece:
                    raise DriverError("Xvfb did not start")
                number += piece
        self.display = ":" + number.decode().strip()
        # The program's temporary folder lies in its home too, so that what it keeps there under
        # fixed names (a case import's transaction log) is this session's alone.
        temporary = os.path.join(self.home, "tmp")
        os.makedirs(temporary, mode=0o700, exist_ok=True)
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.home,
                        TAVREL_HOME=os.path.join(self.home, ".tavrel"), TMPDIR=temporary, GTK_THEME="Adwaita",
                        NO_AT_BRIDGE="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        self._openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait(lambda: self._xprop_root("_NET_SUPPORTING_WM_CHECK") is not None, "the window manager")
        self._add_keysyms(EXTRA_KEYSYMS)

    def _add_keysyms(self, keysyms):
        """Gives each keysym a key of its own in the server's keymap before the program starts.
        xdotool types a character the keymap lacks by mapping a spare key for one press and
        taking it back at once; the toolkit may read the key after the mapping went, and the
        character is lost ("ë" on the plain US map of Xvfb)."""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "keymap.xkb")
            self._run("xkbcomp", "-xkb", self.display, path)
            with open(path) as handle:
                keymap = handle.read()
            keycodes = re.search(r"xkb_keycodes[^{]*\{(.*?)\n\};", keymap, re.S).group(1)
            symbols = re.search(r"xkb_symbols[^{]*\{", keymap)
            used = set(re.findall(r"key\s+<([^>]+)>", keymap[symbols.end():]))
            free = [name for name, code in re.findall(r"<([^>]+)>\s*=\s*(\d+);", keycodes)
                    if name not in used and 8 <= int(code) <= 255]
            if len(free) < len(keysyms):
                raise DriverError("no spare keys in the keymap for %s" % keysyms)
            lines = "".join("    key <%s> { [ %s ] };\n" % (name, keysym) for name, keysym in zip(free, keysyms))
            keymap = keymap[:symbols.end()] + "\n" + lines + keymap[symbols.end():]
            with open(path, "w") as handle:
                handle.write(keymap)
            self._run("xkbcomp", "-w", "0", path, self.display)

    def start_admin(self, arguments=()):
        self._log = open(os.path.join(self.artifacts, self.prefix + "-admin.log"), "ab")
        self._log_start = self._log.tell()
        self.admin = subprocess.Popen([self.program, *arguments], env=self.env, stdout=self._log,
                                      stderr=subprocess.STDOUT)

    def output(self):
        """What the program started last has written to its output and error streams so far."""
        with open(self._log.name, "rb") as log:
            log.seek(self._log_start)
            return log.read().decode(errors="replace")

    def wait_admin_exit(self, timeout=30):
        try:
            return self.admin.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DriverError("Admin did not end")

    def close(self):
        for process in (self.admin, self._openbox, self._xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self._own_home:
            shutil.rmtree(self.home, ignore_errors=True)
        if self._framebuffer:
            shutil.rmtree(self._framebuffer, ignore_errors=True)

    # -- window state ---------------------------------------------------------------------

    def _run(self, *command, check=True):
        done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=30)
        if check and done.returncode != 0:
            raise DriverError("%s: %s" % (" ".join(command), done.stderr.strip()))
        return done.stdout

    def _xprop_root(self, atom):
        out = self._run("xprop", "-root", atom, check=False)
        values = re.findall(r"0x[0-9a-f]+", out)
        return [int(v, 16) for v in values] if values else None

    def active_window(self):
        active = self._xprop_root("_NET_ACTIVE_WINDOW")
        return active[0] if active and active[0] else None

    def title(self, window):
        return self._run("xdotool", "getwindowname", str(window), check=False).strip()

    def stacking(self):
        """The program's managed windows, bottom first."""
        return self._xprop_root("_NET_CLIENT_LIST_STACKING") or []

    def window_class(self, window):
        out = self._run("xprop", "-id", str(window), "WM_CLASS", check=False)
        return re.findall(r'"([^"]*)"', out)

    def geometry(self, window):
        out = self._run("xdotool", "getwindowgeometry", "--shell", str(window))
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def windows_titled(self, pattern):
        out = self._run("xdotool", "search", "--onlyvisible", "--name", pattern, check=False)
        return [int(w) for w in out.split()]

    def wait(self, condition, what, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.admin is not None and self.admin.poll() is not None:
                raise DriverError("Admin ended (%s) while waiting for %s" % (self.admin.returncode, what))
            value = condition()
            if value:
                return value
            time.sleep(0.1)
        self.screenshot("timeout")
        raise DriverError("timed out waiting for " + what)

    def press_until_closed(self, window, key, what, tries=4, timeout=8):
        """Presses the key in the window until it is no longer the active one. A busy toolkit
        (a file chooser still filling its list) can drop a key that comes too early."""
        for _ in range(tries):
            if self.has_left(window):
                return
            self.key(key)
            end = time.monotonic() + timeout
            while time.monotonic() < end and not self.has_left(window):
                time.sleep(0.1)
        if not self.has_left(window):
            self.screenshot("timeout")
            raise DriverError("%s stayed open after %d presses of %s" % (what, tries, key))

    def has_left(self, window, settle=0.5):
        """Whether the window stays inactive for a moment: one changing its page can lose the
        focus briefly and take it back."""
        end = time.monotonic() + settle
        while time.monotonic() < end:
            if self.active_window() == window:
                return False
            time.sleep(0.05)
        return True

    def wait_active(self, pattern, timeout=30):
        """Waits until the active (focused) window's title matches; answers its id."""
        regex = re.compile(pattern)

        def active():
            window = self.active_window()
            return window if window and regex.search(self.title(window)) else None
        window = self.wait(active, "an active window titled %r (active: %r)" %
                           (pattern, self.title(self.active_window() or 0)), timeout)
        time.sleep(0.3)
        return window

    def wait_window(self, pattern, timeout=30):
        return self.wait(lambda: (self.windows_titled(pattern) or [None])[0], "a window titled %r" % pattern, timeout)

    def on_top(self, window):
        """Whether the window is the topmost of the managed windows."""
        stack = self.stacking()
        return bool(stack) and stack[-1] == window

    # -- input ----------------------------------------------------------------------------

    def key(self, *keys, delay=0.25):
        self._run("xdotool", "key", "--clearmodifiers", *keys)
        time.sleep(delay)

    def type(self, text, delay=0.15):
        self._run("xdotool", "type", "--delay", "20", "--", text)
        time.sleep(delay)

    def fill(self, *fields, tab_delay=0.25):
        """Types the fields of the active window in turn, Tab between them; an empty one is
        passed over as it stands."""
        for i, text in enumerate(fields):
            if i:
                self.key("Tab", delay=tab_delay)
            if text:
                self.type(text)

    def click(self, x, y, button=1, delay=0.3):
        self._run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))
        time.sleep(delay)

    def double_click(self, x, y, delay=0.4):
        self._run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(delay)

    def drag(self, start, end, steps=12):
        """Presses the left button at start, moves in small steps to end and lets go there."""
        self._run("xdotool", "mousemove", "--sync", str(start[0]), str(start[1]), "mousedown", "1")
        time.sleep(0.2)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self._run("xdotool", "mousemove", "--sync", str(x), str(y))
            time.sleep(0.05)
        time.sleep(0.3)
        self._run("xdotool", "mouseup", "1")
        time.sleep(0.5)

    # -- screenshots ----------------------------------------------------------------------

    def _capture(self, window="root"):
        args = ["-root"] if window == "root" else ["-id", str(window)]
        # A window that goes while xwd walks the tree fails the dump (BadWindow): try again.
        for _ in range(5):
            done = subprocess.run(["xwd", *args, "-silent"], env=self.env, capture_output=True, timeout=30)
            if done.stdout or window != "root":
                break
            time.sleep(0.2)
        if window == "root" and not done.stdout:
            raise DriverError("xwd -root: %s" % done.stderr.decode(errors="replace").strip())
        return xwd_to_rgb(done.stdout) if done.stdout else None

    def window_rect(self, window):
        """The window's contents on the screen: x, y, width, height, or None when not viewable."""
        out = self._run("xwininfo", "-id", str(window), check=False)
        found = [re.search(pattern + r":\s+(-?\d+)", out)
                 for pattern in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        if "IsViewable" not in out or not all(found):
            return None
        return tuple(int(m.group(1)) for m in found)

    def pixel_rows(self):
        """The screen as the person sees it: the server's own screen memory. Neither a copy of
        the root nor of a window shows it: the root's copy leaves the windows of another visual
        (GTK's dialogs) black, and a window's copy is all black while another window covers
        part of it, though the window is painted on the screen."""
        with open(os.path.join(self._framebuffer, "Xvfb_screen0"), "rb") as screen:
            return xwd_to_rgb(screen.read())

    def region_pixels(self, rows, rect):
        """The RGB rows of the screen rows inside rect (x, y, width, height)."""
        x, y, width, height = rect
        return [row[max(0, x) * 3:(x + width) * 3] for row in rows[max(0, y):y + height]]

    def window_pixels(self, window):
        """The window's own contents as RGB rows, or None when it cannot be read."""
        shot = self._capture(window)
        return shot[2] if shot else None

    @staticmethod
    def painted_share(rows):
        """The share of pixels that are not black: a window that never painted is all black."""
        total = painted = 0
        for row in rows[::4]:
            for i in range(0, len(row) - 2, 12):
                total += 1
                painted += row[i:i + 3] != b"\0\0\0"
        return painted / total if total else 0.0

    def screenshot(self, name):
        """Writes the screen to the artifacts and answers its RGB rows."""
        self.step += 1
        width, height, rows = self.pixel_rows()
        path = os.path.join(self.artifacts, "%s-%02d-%s.png" % (self.prefix, self.step, name))
        with open(path, "wb") as out:
            out.write(_png(width, height, rows))
        return rows
