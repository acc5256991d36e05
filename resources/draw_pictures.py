#!/usr/bin/env python3
"""Draws every picture of the program and writes it as XPM into this folder,
with pictures.inc, the list that ui/wx/Resources.cpp embeds.

Our own art: simple shapes in one palette. Each shape is a test of a point;
a pixel takes a shape's colour when at least half of its 4 x 4 samples fall
inside, so edges stay crisp at 12 pixels and every colour stays exact.

    python3 resources/draw_pictures.py      # rewrites the XPM files
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4

# The palette.
RED = (0xCE, 0x00, 0x00)
GREY = (0xA0, 0xA0, 0xA0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREEN = (0x1E, 0x9E, 0x1E)
DARK_GREEN = (0x00, 0x66, 0x00)
BLUE = (0x1F, 0x5F, 0xC8)
NAVY = (0x0B, 0x2A, 0x5C)
CHIP = (0x34, 0x38, 0x3E)
CHIP_EDGE = (0x1A, 0x1C, 0x20)
PIN = (0xB8, 0xBC, 0xC2)
YELLOW = (0xF2, 0xC2, 0x1B)


class Canvas:
    def __init__(self, width, height, background=None):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    def fill(self, inside, colour, box=None):
        """Paints colour where the test inside(x, y) holds for most samples."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.width, int(math.ceil(x1)) + 1), min(self.height, int(math.ceil(y1)) + 1)
        need = SAMPLES * SAMPLES / 2
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                            hits += 1
                if hits >= need:
                    self.pixels[py][px] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour, (x0, y0, x1, y1))

    def frame(self, x0, y0, x1, y1, width, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1 and
                  not (x0 + width <= x < x1 - width and y0 + width <= y < y1 - width), colour, (x0, y0, x1, y1))

    def rounded(self, x0, y0, x1, y1, r, colour):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.fill(inside, colour, (x0, y0, x1, y1))

    def disc(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour, (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, outer, inner, colour, gap_degrees=0):
        """A ring, open at the top by gap_degrees."""
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if not inner * inner <= d <= outer * outer:
                return False
            angle = math.degrees(math.atan2(x - cx, cy - y))  # 0 = straight up
            return abs(angle) >= gap_degrees / 2
        self.fill(inside, colour, (cx - outer, cy - outer, cx + outer, cy + outer))

    def line(self, xa, ya, xb, yb, width, colour):
        def inside(x, y):
            dx, dy = xb - xa, yb - ya
            t = ((x - xa) * dx + (y - ya) * dy) / float(dx * dx + dy * dy)
            t = min(1.0, max(0.0, t))
            return (x - xa - t * dx) ** 2 + (y - ya - t * dy) ** 2 <= (width / 2.0) ** 2
        pad = width
        self.fill(inside, colour, (min(xa, xb) - pad, min(ya, yb) - pad, max(xa, xb) + pad, max(ya, yb) + pad))

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def text(self, x, y, cell, word, colour, gap=1, tall=None):
        """Blocky letters of cell-wide squares (or tall-high rectangles)."""
        tall = tall or cell
        for letter in word:
            rows = FONT[letter]
            for r, row in enumerate(rows):
                for c, mark in enumerate(row):
                    if mark == "X":
                        self.rect(x + c * cell, y + r * tall, x + (c + 1) * cell, y + (r + 1) * tall, colour)
            x += (len(rows[0]) + gap) * cell

    def recolour(self, change):
        for row in self.pixels:
            for k, colour in enumerate(row):
                if colour is not None:
                    row[k] = change(colour)


def text_width(word, cell, gap=1):
    return sum((len(FONT[c][0]) + gap) * cell for c in word) - gap * cell


FONT = {
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "V": ["X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."],
}


def greyed(colour):
    """The disabled look: grey of the same lightness, half way to white."""
    r, g, b = colour
    grey = int(0.3 * r + 0.59 * g + 0.11 * b)
    grey = grey + (255 - grey) // 2
    return (grey, grey, grey)


# Small pictures (12 x 12) ---------------------------------------------------

def cross(colour):
    c = Canvas(12, 12)
    c.line(2.5, 2.5, 9.5, 9.5, 2.2, colour)
    c.line(9.5, 2.5, 2.5, 9.5, 2.2, colour)
    return c


def power(colour):
    c = Canvas(12, 12)
    c.ring(6, 6.5, 5.2, 3.6, colour, gap_degrees=80)
    c.line(6, 1, 6, 6, 1.7, colour)
    return c


def check(colour):
    c = Canvas(12, 12)
    c.line(1.8, 6.5, 4.8, 9.5, 2.2, colour)
    c.line(4.8, 9.5, 10.4, 2.5, 2.2, colour)
    return c


def box(colour, ticked):
    c = Canvas(12, 12)
    c.rect(1, 1, 11, 11, WHITE)
    c.frame(1, 1, 11, 11, 1, colour)
    if ticked:
        c.line(3.2, 6.2, 5.2, 8.4, 1.6, colour)
        c.line(5.2, 8.4, 8.9, 3.6, 1.6, colour)
    return c


# Tool pictures (32 x 32) ----------------------------------------------------

def chip(c, x0, y0, x1, y1, pins=4):
    """A dual-in-line memory chip, pins left and right, notch at the top."""
    step = (y1 - y0) / float(pins)
    for k in range(pins):
        py = y0 + step * (k + 0.5)
        c.rect(x0 - 3, py - 1, x0, py + 1, PIN)
        c.rect(x1, py - 1, x1 + 3, py + 1, PIN)
    c.rect(x0, y0, x1, y1, CHIP_EDGE)
    c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, CHIP)
    mid = (x0 + x1) / 2.0
    c.disc(mid, y0, 2.2, CHIP_EDGE)
    c.disc(x0 + 3.5, y0 + 3.5, 1.2, PIN)


def arrow_down(c, x, y0, y1, colour, striped=False):
    c.rect(x - 2.5, y0, x + 2.5, y1 - 6, colour)
    c.polygon([(x - 7, y1 - 7), (x + 7, y1 - 7), (x, y1)], colour)
    if striped:
        for k in range(int(y0) + 2, int(y1) - 7, 4):
            c.rect(x - 2.5, k, x + 2.5, k + 1.5, WHITE)


def arrow_up(c, x, y0, y1, colour):
    c.polygon([(x - 7, y0 + 7), (x + 7, y0 + 7), (x, y0)], colour)
    c.rect(x - 2.5, y0 + 6, x + 2.5, y1, colour)


def tool(extra=None):
    c = Canvas(32, 32)
    chip(c, 9, 10, 23, 29)
    if extra:
        extra(c)
    return c


def big_check(c):
    c.line(15, 22, 19.5, 27, 3.6, WHITE)
    c.line(19.5, 27, 29, 15, 3.6, WHITE)
    c.line(15, 22, 19.5, 27, 2.2, GREEN)
    c.line(19.5, 27, 29, 15, 2.2, GREEN)


def big_cross(c):
    for width, colour in ((4.2, WHITE), (2.6, RED)):
        c.line(9, 12, 23, 27, width, colour)
        c.line(23, 12, 9, 27, width, colour)


def stop_sign():
    c = Canvas(32, 32)
    c.disc(16, 16, 14, (0x8E, 0x00, 0x00))
    c.disc(16, 16, 12.8, RED)
    c.rect(8, 13.5, 24, 18.5, WHITE)
    return c


# Larger pictures ------------------------------------------------------------

def mark(c, x, y, size):
    """Our own small mark: a blue rounded square with a white chevron and dot."""
    c.rounded(x, y, x + size, y + size, size * 0.22, BLUE)
    s = size / 32.0
    c.line(x + 8 * s, y + 11 * s, x + 16 * s, y + 19 * s, 3.6 * s, WHITE)
    c.line(x + 16 * s, y + 19 * s, x + 24 * s, y + 11 * s, 3.6 * s, WHITE)
    c.disc(x + 16 * s, y + 25 * s, 2.2 * s, WHITE)


def maker_logo():
    c = Canvas(146, 32)
    mark(c, 1, 1, 30)
    c.text(38, 4, 2.4, "ORVANTA", NAVY, tall=3.4)
    return c


def splash():
    c = Canvas(300, 200)
    for y in range(200):
        t = y / 199.0
        colour = tuple(int(a + (b - a) * t) for a, b in zip((0x12, 0x3F, 0x86), (0x0B, 0x2A, 0x5C)))
        for x in range(300):
            c.pixels[y][x] = colour
    trace = (0x2E, 0x66, 0xB8)
    pad = (0x5F, 0x93, 0xD8)
    # Board traces with pads at their ends.
    for x0, y0, x1, y1 in ((10, 70, 120, 70), (120, 70, 140, 90), (140, 90, 176, 90),
                           (10, 120, 90, 120), (90, 120, 110, 100), (110, 100, 176, 100),
                           (30, 150, 176, 150), (244, 110, 290, 110), (244, 120, 270, 140),
                           (270, 140, 290, 140), (244, 130, 256, 130), (244, 140, 250, 146),
                           (250, 146, 250, 165), (60, 160, 60, 170), (150, 80, 176, 80)):
        c.line(x0, y0, x1, y1, 2.4, trace)
    for x, y in ((10, 70), (10, 120), (30, 150), (290, 110), (290, 140), (256, 130),
                 (250, 165), (60, 160), (150, 80), (210, 62)):
        c.disc(x, y, 3.4, pad)
        c.disc(x, y, 1.4, (0x0B, 0x2A, 0x5C))
    # The eight-pin memory chip.
    for k in range(4):
        y = 84 + k * 18
        c.rect(168, y - 3, 182, y + 3, PIN)
        c.rect(232, y - 3, 246, y + 3, PIN)
    c.rect(180, 72, 234, 148, CHIP_EDGE)
    c.rect(182, 74, 232, 146, CHIP)
    c.disc(207, 72, 6, CHIP_EDGE)
    c.disc(190, 82, 2.5, (0x55, 0x5A, 0x62))
    # The product name.
    cell = 5
    c.text((300 - text_width("KESTRANE", cell)) // 2, 18, cell, "KESTRANE", WHITE)
    # The dark strip with our mark and the maker's name.
    c.rect(0, 172, 300, 200, (0x06, 0x16, 0x33))
    mark(c, 8, 175, 22)
    c.text(38, 180, 2, "ORVANTA", WHITE)
    return c


def app_icon(size):
    c = Canvas(size, size)
    c.rounded(0, 0, size, size, size * 0.2, BLUE)
    s = size / 16.0
    x0, x1, y0, y1 = 4.5 * s, 11.5 * s, 3 * s, 13 * s
    for k in range(4):
        y = y0 + (y1 - y0) * (k + 0.5) / 4
        c.rect(x0 - 2 * s, y - 0.6 * s, x1 + 2 * s, y + 0.6 * s, WHITE)
    c.rect(x0, y0, x1, y1, WHITE)
    c.rect(x0 + 1.2 * s, y0 + 1.2 * s, x1 - 1.2 * s, y1 - 1.2 * s, NAVY)
    c.disc((x0 + x1) / 2, y0, 1.3 * s, BLUE)
    return c


def log_icon(kind):
    c = Canvas(16, 16)
    if kind == "info":
        c.disc(8, 8, 7.5, BLUE)
        c.disc(8, 4.5, 1.3, WHITE)
        c.rect(7, 6.8, 9, 12.5, WHITE)
    elif kind == "warning":
        c.polygon([(8, 0.5), (15.5, 15), (0.5, 15)], (0x8A, 0x6A, 0x00))
        c.polygon([(8, 2.6), (14, 14), (2, 14)], YELLOW)
        c.rect(7.2, 5.5, 8.8, 10.5, BLACK)
        c.rect(7.2, 11.5, 8.8, 13, BLACK)
    else:
        c.disc(8, 8, 7.5, RED)
        c.line(5, 5, 11, 11, 2, WHITE)
        c.line(11, 5, 5, 11, 2, WHITE)
    return c


def gauge_bar():
    c = Canvas(1, 20)
    top, bottom = (0x6E, 0x78, 0xB6), (0xA1, 0xAA, 0xE4)
    for y in range(20):
        c.pixels[y][0] = tuple(int(round(a + (b - a) * y / 19.0)) for a, b in zip(top, bottom))
    return c


# Output -----------------------------------------------------------------------

CODES = "".join(chr(c) for c in range(35, 127) if chr(c) not in '\\"')


def xpm(canvas, variable):
    colours = sorted({p for row in canvas.pixels for p in row if p is not None})
    per_pixel = 1 if len(colours) + 1 <= len(CODES) else 2

    def code(k):
        return CODES[k] if per_pixel == 1 else CODES[k // len(CODES)] + CODES[k % len(CODES)]

    names = {None: code(0)}
    for k, colour in enumerate(colours):
        names[colour] = code(k + 1)
    lines = ["/* XPM */", "static const char* const %s[] = {" % variable,
             '"%d %d %d %d",' % (canvas.width, canvas.height, len(colours) + 1, per_pixel),
             '"%s c None",' % names[None]]
    lines += ['"%s c #%02X%02X%02X",' % ((names[c],) + c) for c in colours]
    lines += ['"%s",' % "".join(names[p] for p in row) for row in canvas.pixels]
    lines[-1] = lines[-1].rstrip(",")
    lines.append("};")
    return "\n".join(lines) + "\n"


def pictures():
    """(name the code asks for, file stem, canvas)."""
    out = [
        ("removeButton", "removeButton", cross(RED)),
        ("removeButtonDisabled", "removeButtonDisabled", cross(GREY)),
        ("powerButtonOn", "powerButtonOn", power(DARK_GREEN)),
        ("powerButtonOnDisabled", "powerButtonOnDisabled", power((0x4C, 0x94, 0x4C))),
        ("powerButtonOff", "powerButtonOff", power(BLACK)),
        ("powerButtonOffDisabled", "powerButtonOffDisabled", power((0x4C, 0x4C, 0x4C))),
        ("gaugeBar", "gaugeBar", gauge_bar()),
        ("splash.xpm", "splash", splash()),
        ("orvanta.xpm", "orvanta", maker_logo()),
        ("ovlogo16", "ovlogo16", app_icon(16)),
        ("ovlogo32", "ovlogo32", app_icon(32)),
        ("ovlogo48", "ovlogo48", app_icon(48)),
        ("log_info", "log_info", log_icon("info")),
        ("log_warning", "log_warning", log_icon("warning")),
        ("log_error", "log_error", log_icon("error")),
    ]
    tools = [
        ("select", None),
        ("read", lambda c: arrow_up(c, 16, 1, 20, GREEN)),
        ("progverify", lambda c: (arrow_down(c, 12, 0, 19, BLUE), big_check(c))),
        ("program", lambda c: arrow_down(c, 16, 0, 20, BLUE)),
        ("prognoerase", lambda c: arrow_down(c, 16, 0, 20, BLUE, striped=True)),
        ("verify", big_check),
        ("erase", big_cross),
    ]
    pairs = [("tool_%s" % name, lambda extra=extra: tool(extra)) for name, extra in tools]
    pairs += [
        ("tool_abort", stop_sign),
        ("rate_enter", lambda: check(GREEN)),
        ("rate_reset", lambda: cross(RED)),
        ("select_all", lambda: box(BLACK, True)),
        ("select_none", lambda: box(BLACK, False)),
    ]
    for stem, draw in pairs:
        on = draw()
        off = draw()
        off.recolour(lambda colour: colour if colour == WHITE else greyed(colour))
        out.append((stem + "_on.xpm", stem + "_on", on))
        out.append((stem + "_off.xpm", stem + "_off", off))
    # The two power pairs are coloured, each with its own lighter off-picture.
    for stem, on_colour, off_colour in (("power_green", (0x00, 0x88, 0x00), (0x7F, 0xC7, 0x7F)),
                                        ("power_black", BLACK, (0x5A, 0x5A, 0x5A))):
        out.append((stem + "_on.xpm", stem + "_on", power(on_colour)))
        out.append((stem + "_off.xpm", stem + "_off", power(off_colour)))
    return out


def main():
    listing = ["// Written by resources/draw_pictures.py; do not edit.", ""]
    table = []
    for name, stem, canvas in pictures():
        variable = stem + "_xpm"
        with open(os.path.join(HERE, stem + ".xpm"), "w") as f:
            f.write(xpm(canvas, variable))
        listing.append('#include "resources/%s.xpm"' % stem)
        table.append('    X("%s", %s)' % (name, variable))
    listing += ["", "#define KESTRANE_PICTURES(X) \\", " \\\n".join(table), ""]
    with open(os.path.join(HERE, "pictures.inc"), "w") as f:
        f.write("\n".join(listing))


if __name__ == "__main__":
    main()
