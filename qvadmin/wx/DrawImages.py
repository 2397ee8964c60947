#!/usr/bin/env python3
"""Draws the program's images as PNG files into res/: the item strips, the application and
toolbar strips, the sort arrows, the status-window picture, the check-state strip of the
selection grids and the program icon.
Run it again after changing a drawing; the PNG files are kept in the tree."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[bg for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            if len(c) == 3:
                c = (*c, 255)
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):  # inclusive
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def poly(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y][x]
                if c[3]:
                    self.set(ox + x, oy + y, c)

    def png(self, path):
        raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(data)


OUTLINE = (60, 60, 60)
FOLDER = (240, 200, 80)
FOLDER_DARK = (200, 150, 40)
GREY = (170, 170, 170)
GREY_DARK = (120, 120, 120)
CASE = (150, 90, 40)
CASE_LIGHT = (190, 130, 70)
BLUE = (50, 100, 200)
SKIN = (240, 200, 160)
GREEN = (40, 170, 60)
RED = (210, 40, 40)


def folder(c, open_=False, fill=FOLDER, dark=FOLDER_DARK, x=0, y=0):
    c.rect(x + 1, y + 3, x + 6, y + 4, dark)
    c.rect(x + 1, y + 4, x + 14, y + 13, dark)
    if open_:
        c.poly([(x + 3, y + 7), (x + 16, y + 7), (x + 14, y + 14), (x + 1, y + 14)], fill)
    else:
        c.rect(x + 1, y + 6, x + 14, y + 13, fill)
    c.frame(x + 1, y + 4, x + 14, y + 13, OUTLINE)


def briefcase(c, x=0, y=0, body=CASE, band=None, w=14, h=10):
    c.frame(x + w // 2 - 2, y, x + w // 2 + 2, y + 2, OUTLINE)
    c.rect(x, y + 2, x + w, y + 2 + h, body)
    c.frame(x, y + 2, x + w, y + 2 + h, OUTLINE)
    c.rect(x + 1, y + 3, x + w - 1, y + 4, CASE_LIGHT if body == CASE else body)
    if band:
        c.rect(x + 1, y + 6, x + w - 1, y + 7, band)
    c.rect(x + w // 2 - 1, y + 5, x + w // 2 + 1, y + 7, (230, 200, 90))


def person(c, x, y, shirt=BLUE, scale=1.0):
    c.disc(x + 4 * scale, y + 3 * scale, 2.6 * scale, SKIN)
    c.poly([(x, y + 14 * scale), (x + 1 * scale, y + 7 * scale), (x + 7 * scale, y + 7 * scale),
            (x + 8 * scale, y + 14 * scale)], shirt)


def badge(c, x, y, color):
    c.disc(x, y, 3, (255, 255, 255))
    c.disc(x, y, 2.2, color)


def star(c, x, y):
    gold = (250, 190, 20)
    c.poly([(x, y - 4), (x + 1.2, y - 1.2), (x + 4, y - 1), (x + 1.8, y + 0.9), (x + 2.6, y + 4),
            (x, y + 2.2), (x - 2.6, y + 4), (x - 1.8, y + 0.9), (x - 4, y - 1), (x - 1.2, y - 1.2)], gold)


def item(index):
    c = Canvas(16, 16)
    if index in (0, 2, 4):  # case folders: plain, open, offline
        folder(c, open_=index == 2, fill=GREY if index == 4 else FOLDER, dark=GREY_DARK if index == 4 else FOLDER_DARK)
        briefcase(c, 6, 6, w=8, h=5, body=GREY_DARK if index == 4 else CASE)
    elif index in (1, 3, 5, 15, 16, 17):  # cases: unmanaged / managed, open, offline
        managed = index >= 15
        offline = index in (5, 17)
        briefcase(c, 1, 2, body=GREY if offline else CASE, band=BLUE if managed else None)
        if index in (3, 16):
            badge(c, 12, 12, GREEN)
        if offline:
            badge(c, 12, 12, RED)
    elif index in (6, 9, 11):  # user folders: plain, open, offline
        folder(c, open_=index == 9, fill=GREY if index == 11 else FOLDER, dark=GREY_DARK if index == 11 else FOLDER_DARK)
        person(c, 6, 5, scale=0.7)
    elif index in (7, 8, 10, 12):  # users: active, inactive, open, offline
        person(c, 4, 1, shirt=GREY if index == 8 else BLUE)
        if index == 10:
            badge(c, 12, 12, GREEN)
        if index == 12:
            badge(c, 12, 12, RED)
    elif index == 13:  # group folder
        folder(c)
        person(c, 3, 5, shirt=(80, 140, 80), scale=0.6)
        person(c, 8, 5, scale=0.6)
    elif index == 14:  # group
        person(c, 0, 1, shirt=(80, 140, 80))
        person(c, 7, 2, shirt=BLUE)
    elif index == 22:  # a blank page: a category of a case
        c.rect(3, 1, 12, 14, (255, 255, 255, 255))
        c.frame(3, 1, 12, 14, GREY_DARK)
    elif index == 23:  # a plain folder: the case's custom categories
        folder(c)
    return c


def strip(images, w, h, bg=(0, 0, 0, 0)):
    s = Canvas(w * len(images), h, bg)
    for i, im in enumerate(images):
        s.paste(im, i * w, 0)
    return s


def application_images():
    case = Canvas(16, 16)
    briefcase(case, 1, 2)
    user = Canvas(16, 16)
    person(user, 4, 1)
    group = Canvas(16, 16)
    person(group, 0, 1, shirt=(80, 140, 80))
    person(group, 7, 2)
    return [case, user, group]


def toolbar_images():
    new_case = Canvas(24, 19)
    briefcase(new_case, 2, 5, w=15, h=11)
    star(new_case, 19, 5)
    import_case = Canvas(24, 19)
    briefcase(import_case, 2, 5, w=15, h=11)
    arrow = (40, 120, 220)
    import_case.poly([(17, 2), (23, 2), (23, 5), (17, 5)], arrow)
    import_case.poly([(19, 5), (21, 5), (21, 8), (23, 8), (20, 12), (17, 8), (19, 8)], arrow)
    refresh = Canvas(24, 19)
    # Two arcs round the middle, each ending in an arrowhead.
    for a in list(range(190, 330, 2)) + list(range(10, 150, 2)):
        r = math.radians(a)
        for rr in (5.6, 6.4, 7.2):
            refresh.set(round(12 + rr * math.cos(r)), round(9.5 + rr * math.sin(r)), GREEN)
    refresh.poly([(15.5, 3), (22.5, 3), (19, 8)], GREEN)
    refresh.poly([(1.5, 16), (8.5, 16), (5, 11)], GREEN)
    new_user = Canvas(24, 19)
    person(new_user, 5, 2, scale=1.15)
    star(new_user, 19, 5)
    new_group = Canvas(24, 19)
    person(new_group, 1, 3, shirt=(80, 140, 80))
    person(new_group, 8, 4)
    star(new_group, 19, 5)
    return [new_case, import_case, refresh, new_user, new_group]


def sort_arrows():
    # Image 0 points down (descending), image 1 up (ascending); grey 192,192,192 is the mask.
    mask = (192, 192, 192, 255)
    down = Canvas(9, 8, mask)
    up = Canvas(9, 8, mask)
    for row in range(4):
        for x in range(row, 9 - row):
            down.set(x, 2 + row, (110, 110, 110))
            up.set(x, 5 - row, (110, 110, 110))
    return [down, up]


# A 5x7 font of the letters the picture needs.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    " ": ["00000"] * 7,
}


def text(c, x, y, s, scale, color, spacing=1):
    for ch in s:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    c.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale - 1, y + (gy + 1) * scale - 1, color)
        x += (5 + spacing) * scale
    return x


def picture():
    # The status window's picture; its lower left band stays white for the status line.
    w, h = 532, 144
    c = Canvas(w, h)
    top, bottom = (24, 48, 96), (70, 110, 170)
    for y in range(h):
        t = y / (h - 1)
        col = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        c.rect(0, y, w - 1, y, col)
    c.rect(0, h - 30, 452, h - 1, (255, 255, 255))
    icon = program_icon()
    for y in range(32):
        for x in range(32):
            p = icon.px[y][x]
            if p[3]:
                c.rect(452 + x * 2, 14 + y * 2, 452 + x * 2 + 1, 14 + y * 2 + 1, p)
    text(c, 18, 18, "VORBEX TAVREL", 5, (255, 255, 255))
    text(c, 20, 68, "ADMINISTRATION", 3, (200, 220, 250))
    return c


def program_icon():
    c = Canvas(32, 32)
    c.disc(16, 16, 15.5, (30, 60, 120))
    c.disc(16, 16, 14, (60, 110, 190))
    # A briefcase with a person in front: cases and users.
    c.rect(7, 10, 25, 23, CASE)
    c.frame(7, 10, 25, 23, OUTLINE)
    c.frame(13, 7, 19, 10, OUTLINE)
    c.rect(8, 11, 24, 13, CASE_LIGHT)
    c.rect(15, 14, 17, 17, (230, 200, 90))
    c.disc(22, 19, 3.2, SKIN)
    c.poly([(17, 29), (18, 23), (26, 23), (27, 29)], (240, 240, 240))
    return c


def check_states():
    """The five check-box pictures of the selection grids (17 x 16 each) on pure green, which
    the grids make transparent: empty, unchecked, checked, mixed, unchecked and disabled."""
    green = (0, 255, 0, 255)
    images = []
    for state in range(5):
        c = Canvas(17, 16, green)
        if state:
            disabled = state == 4
            c.rect(2, 2, 14, 14, (236, 236, 236) if disabled else (255, 255, 255))
            c.frame(2, 2, 14, 14, (160, 160, 160) if disabled else (64, 64, 64))
            if state == 2:
                for x, y in [(5, 8), (6, 9), (7, 10), (8, 9), (9, 8), (10, 7), (11, 6), (12, 5)]:
                    c.rect(x, y - 1, x, y, (0, 0, 0))
            elif state == 3:
                c.rect(5, 7, 11, 9, (64, 64, 64))
        images.append(c)
    return strip(images, 17, 16, green)


def scaled(source, size):
    """The picture at size x size: each pixel the average of the source pixels it covers
    (smaller) or the source pixel under it (larger)."""
    c = Canvas(size, size)
    f = source.w / size
    for y in range(size):
        for x in range(size):
            x0, y0 = int(x * f), int(y * f)
            x1, y1 = max(x0 + 1, int((x + 1) * f)), max(y0 + 1, int((y + 1) * f))
            cells = [source.px[j][i] for j in range(y0, y1) for i in range(x0, x1)]
            alpha = sum(p[3] for p in cells)
            if alpha:
                rgb = tuple(round(sum(p[k] * p[3] for p in cells) / alpha) for k in range(3))
                c.px[y][x] = rgb + (round(alpha / len(cells)),)
    return c


# The desktop's icon theme sizes of the installed program (qvadmin/app/icons/).
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def main():
    res = os.path.join(HERE, "res")
    os.makedirs(os.path.join(res, "BITMAP"), exist_ok=True)
    os.makedirs(os.path.join(res, "ICON"), exist_ok=True)
    strip([item(i) for i in range(24)], 16, 16).png(os.path.join(res, "BITMAP", "145.png"))
    strip(application_images(), 16, 16).png(os.path.join(res, "BITMAP", "223.png"))
    strip(toolbar_images(), 24, 19).png(os.path.join(res, "BITMAP", "216.png"))
    strip(sort_arrows(), 9, 8, (192, 192, 192, 255)).png(os.path.join(res, "BITMAP", "211.png"))
    picture().png(os.path.join(res, "BITMAP", "158.png"))
    check_states().png(os.path.join(res, "BITMAP", "772.png"))
    program_icon().png(os.path.join(res, "ICON", "128.png"))
    for size in ICON_SIZES:
        folder = os.path.join(HERE, "..", "app", "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        scaled(program_icon(), size).png(os.path.join(folder, "tavrel-admin.png"))


if __name__ == "__main__":
    main()
