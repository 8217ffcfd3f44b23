#!/usr/bin/env python3
"""Draws Corvane's tool-bar glyphs and program icon from simple shapes.

Writes, relative to the resources/ directory above this script:
  glyphs/<name>.png and glyphs/<name>-disabled.png   20x20 RGBA, for
      open, save, undo, cut, copy, paste and exit
  icons/corvane.png                                  256x256 RGBA
  icons/corvane-<size>.png                           the icon scaled down to
      16, 24, 32, 48, 64 and 128 pixels, for the desktop's icon theme

Only the Python standard library is used (a tiny signed-distance rasteriser
and a PNG writer built on zlib), so the output is identical on every run.

Run:  python3 resources/tools/draw_glyphs.py [--sheet /tmp/sheet.png]
      --sheet also writes an enlarged contact sheet for checking by eye.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# Shapes: each has sdf(x, y) (negative inside, in pixels) and bbox().
# Coordinates are continuous; pixel (i, j) covers [i, i+1) x [j, j+1).
# ---------------------------------------------------------------------------


class Rect:
    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1

    def sdf(self, x, y):
        cx, cy = (self.x0 + self.x1) / 2, (self.y0 + self.y1) / 2
        hx, hy = (self.x1 - self.x0) / 2, (self.y1 - self.y0) / 2
        dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(dx, 0.0), max(dy, 0.0))
        return outside + min(max(dx, dy), 0.0)

    def bbox(self):
        return self.x0, self.y0, self.x1, self.y1

    def inset(self, d):
        return Rect(self.x0 + d, self.y0 + d, self.x1 - d, self.y1 - d)


def _seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    wx, wy = px - ax, py - ay
    ll = vx * vx + vy * vy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, (wx * vx + wy * vy) / ll))
    return math.hypot(wx - t * vx, wy - t * vy)


class Poly:
    def __init__(self, pts):
        self.pts = [(float(a), float(b)) for a, b in pts]

    def contains(self, x, y):
        inside = False
        pts = self.pts
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y):
                if x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    inside = not inside
            j = i
        return inside

    def sdf(self, x, y):
        pts = self.pts
        d = min(_seg_dist(x, y, *pts[i - 1], *pts[i]) for i in range(len(pts)))
        return -d if self.contains(x, y) else d

    def bbox(self):
        xs = [p[0] for p in self.pts]
        ys = [p[1] for p in self.pts]
        return min(xs), min(ys), max(xs), max(ys)

    def inset(self, d):
        """Mitred inward offset of a convex polygon (negative d grows it)."""
        pts = self.pts
        n = len(pts)
        area = sum(pts[i - 1][0] * pts[i][1] - pts[i][0] * pts[i - 1][1]
                   for i in range(n))
        sign = 1.0 if area > 0 else -1.0
        lines = []
        for i in range(n):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            ln = math.hypot(ex, ey)
            # inward normal
            nx, ny = -ey / ln * sign, ex / ln * sign
            lines.append((ax + nx * d, ay + ny * d, ex, ey))
        out = []
        for i in range(n):
            x1, y1, dx1, dy1 = lines[i - 1]
            x2, y2, dx2, dy2 = lines[i]
            den = dx1 * dy2 - dy1 * dx2
            t = ((x2 - x1) * dy2 - (y2 - y1) * dx2) / den
            out.append((x1 + t * dx1, y1 + t * dy1))
        return Poly(out)


class Circle:
    def __init__(self, cx, cy, r, ry=None):
        self.cx, self.cy, self.rx = cx, cy, r
        self.ry = r if ry is None else ry

    def sdf(self, x, y):
        if self.rx == self.ry:
            return math.hypot(x - self.cx, y - self.cy) - self.rx
        # approximate ellipse distance (good enough near the edge)
        nx, ny = (x - self.cx) / self.rx, (y - self.cy) / self.ry
        k = math.hypot(nx, ny)
        g = math.hypot(nx / self.rx, ny / self.ry)
        return (k - 1.0) * k / g if g else -min(self.rx, self.ry)

    def bbox(self):
        return (self.cx - self.rx, self.cy - self.ry,
                self.cx + self.rx, self.cy + self.ry)


class Stroke:
    """A polyline of the given width; round joins, caps 'round' or 'butt'."""

    def __init__(self, pts, width, cap="round"):
        self.pts = [(float(a), float(b)) for a, b in pts]
        self.w = width
        self.cap = cap

    def sdf(self, x, y):
        pts = self.pts
        best = 1e9
        last = len(pts) - 2
        h = self.w / 2
        butt = self.cap == "butt"
        for i in range(len(pts) - 1):
            (ax, ay), (bx, by) = pts[i], pts[i + 1]
            vx, vy = bx - ax, by - ay
            ln = math.hypot(vx, vy)
            u = ((x - ax) * vx + (y - ay) * vy) / ln
            if butt and ((i == 0 and u < 0) or (i == last and u > ln)):
                dx = -u if u < 0 else u - ln
                dy = abs((x - ax) * vy - (y - ay) * vx) / ln - h
                d = (math.hypot(max(dx, 0.0), max(dy, 0.0)) +
                     min(max(dx, dy), 0.0))
            else:
                d = _seg_dist(x, y, ax, ay, bx, by) - h
            best = min(best, d)
        return best

    def bbox(self):
        xs = [p[0] for p in self.pts]
        ys = [p[1] for p in self.pts]
        h = self.w / 2
        return min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h


class Grow:
    """Rounded outward offset of any shape by d pixels."""

    def __init__(self, shape, d):
        self.s, self.d = shape, d

    def sdf(self, x, y):
        return self.s.sdf(x, y) - self.d

    def bbox(self):
        x0, y0, x1, y1 = self.s.bbox()
        return x0 - self.d, y0 - self.d, x1 + self.d, y1 + self.d


class Union:
    def __init__(self, *shapes):
        self.shapes = shapes

    def sdf(self, x, y):
        return min(s.sdf(x, y) for s in self.shapes)

    def bbox(self):
        bs = [s.bbox() for s in self.shapes]
        return (min(b[0] for b in bs), min(b[1] for b in bs),
                max(b[2] for b in bs), max(b[3] for b in bs))


class Diff:
    def __init__(self, a, b):
        self.a, self.b = a, b

    def sdf(self, x, y):
        return max(self.a.sdf(x, y), -self.b.sdf(x, y))

    def bbox(self):
        return self.a.bbox()


def arc(cx, cy, r, a0, a1, n=24):
    """Points on a circular arc; angles in degrees, screen orientation."""
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def quad(p0, p1, p2, n=24):
    """Points on a quadratic Bezier curve."""
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        out.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                    u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return out


# ---------------------------------------------------------------------------
# Canvas with premultiplied float RGBA and "over" compositing.
# ---------------------------------------------------------------------------


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, i, rgb, a):
        if a <= 0:
            return
        p = self.px[i]
        k = 1.0 - a
        p[0] = rgb[0] / 255.0 * a + p[0] * k
        p[1] = rgb[1] / 255.0 * a + p[1] * k
        p[2] = rgb[2] / 255.0 * a + p[2] * k
        p[3] = a + p[3] * k

    def fill(self, shape, color, alpha=1.0, soft=1.0):
        """Paint shape; color is an (r, g, b) tuple or a function of (x, y).

        Coverage is taken from the signed distance at each pixel centre, so
        edges that lie on pixel boundaries come out perfectly crisp.
        """
        x0, y0, x1, y1 = shape.bbox()
        i0 = max(0, int(math.floor(x0 - 1)))
        j0 = max(0, int(math.floor(y0 - 1)))
        i1 = min(self.w, int(math.ceil(x1 + 1)))
        j1 = min(self.h, int(math.ceil(y1 + 1)))
        for j in range(j0, j1):
            cy = j + 0.5
            for i in range(i0, i1):
                cx = i + 0.5
                d = shape.sdf(cx, cy)
                cov = 0.5 - d / soft
                if cov <= 0:
                    continue
                if cov > 1:
                    cov = 1.0
                rgb = color(cx, cy) if callable(color) else color
                self.blend(j * self.w + i, rgb, cov * alpha)

    def outlined(self, shape, color, outline, width=1.0):
        """Shape with a mitred (convex polygon/rect) or rounded outline."""
        if isinstance(shape, (Rect, Poly)):
            self.fill(shape, outline)
            self.fill(shape.inset(width), color)
        else:
            self.fill(Grow(shape, width), outline)
            self.fill(shape, color)

    def rgba_bytes(self):
        rows = []
        for j in range(self.h):
            row = bytearray([0])  # filter type: none
            for i in range(self.w):
                r, g, b, a = self.px[j * self.w + i]
                if a <= 0.0:
                    row += b"\0\0\0\0"
                    continue
                a = min(a, 1.0)
                row += bytes((
                    min(255, int(round(r / a * 255))),
                    min(255, int(round(g / a * 255))),
                    min(255, int(round(b / a * 255))),
                    int(round(a * 255)),
                ))
            rows.append(bytes(row))
        return b"".join(rows)

    def save(self, path):
        write_png(path, self.w, self.h, self.rgba_bytes())

    def straight(self, i):
        r, g, b, a = self.px[i]
        if a <= 0:
            return 0.0, 0.0, 0.0, 0.0
        return r / a * 255, g / a * 255, b / a * 255, a


def write_png(path, w, h, raw):
    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) +
           chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------------------
# Tool-bar glyphs (20x20).  Shapes keep to pixels 1..18.
# ---------------------------------------------------------------------------

INK = (30, 30, 38)          # outlines
PAPER = (255, 255, 255)
PAPER_SHADE = (214, 220, 232)
TEXT = (112, 132, 176)      # text lines on pages
METAL = (206, 210, 218)
METAL_DARK = (140, 146, 158)


def text_rows(c, x0, x1, rows, color=TEXT):
    for k, y in enumerate(rows):
        end = x1 if k < len(rows) - 1 else x0 + (x1 - x0) * 2 // 3
        c.fill(Rect(x0, y, end, y + 1), color)


def glyph_open(c):
    back = (214, 160, 40)
    front = (255, 214, 96)
    # back of the folder with its tab
    c.fill(Rect(1, 2, 8, 18), INK)
    c.fill(Rect(1, 4, 16, 18), INK)
    c.fill(Rect(2, 3, 7, 17), back)
    c.fill(Rect(2, 5, 15, 17), back)
    # a sheet of paper peeking out
    c.outlined(Rect(5, 3, 15, 11), PAPER, INK)
    c.fill(Rect(7, 5, 13, 6), TEXT)
    c.fill(Rect(7, 7, 13, 8), TEXT)
    # front flap swung open towards the viewer
    flap = Poly([(6, 9), (19, 9), (16, 18), (1, 18)])
    c.outlined(flap, front, INK)
    c.fill(Poly([(6.5, 10), (18, 10), (17.7, 11), (5.9, 11)]), (255, 236, 168))


def glyph_save(c):
    body = (58, 98, 184)
    c.outlined(Poly([(1, 1), (16, 1), (19, 4), (19, 19), (1, 19)]), body, INK)
    # metal shutter with its window
    c.outlined(Rect(5, 1, 15, 8), METAL, INK)
    c.fill(Rect(11, 2, 13, 7), (70, 76, 92))
    # paper label
    c.outlined(Rect(4, 11, 16, 19), PAPER, INK)
    c.fill(Rect(6, 13, 14, 14), TEXT)
    c.fill(Rect(6, 15, 14, 16), TEXT)


def glyph_undo(c):
    fill = (46, 118, 222)
    line = (18, 40, 96)
    cx, cy, r = 11.5, 11.5, 5.0
    top, bottom = cy - r, cy + r
    path = [(8.0, top)] + arc(cx, cy, r, -90, 90, 32) + [(6.0, bottom)]
    head = Poly([(2.0, top), (8.5, top - 4.5), (8.5, top + 4.5)])
    c.fill(Union(Stroke(path, 5.0, "butt"), Grow(head, 1.0)), line)
    path[-1] = (7.0, bottom)
    c.fill(Union(Stroke(path, 3.0, "butt"), head), fill)
    # highlight along the upper edge of the shaft
    c.fill(Rect(9, top - 1.5, 12, top - 0.5), (138, 188, 250))


def glyph_cut(c):
    handle = (204, 38, 38)
    blade = (216, 220, 230)
    # ring handles: red band with a dark rim, the hole left open
    for hx in (5.5, 14.5):
        outer = Circle(hx, 14.5, 3.2)
        hole = Circle(hx, 14.5, 1.7)
        c.fill(Diff(Grow(outer, 1.0), hole), INK)
        c.fill(Diff(outer, hole), handle)

    def blade_shape(tip, end, w):
        tx, ty = tip
        ex, ey = end
        dx, dy = ex - tx, ey - ty
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln, dx / ln
        mx, my = tx + dx * 0.6, ty + dy * 0.6
        return Poly([(tx, ty),
                     (mx + nx * w, my + ny * w),
                     (ex + nx * w * 0.8, ey + ny * w * 0.8),
                     (ex - nx * w * 0.8, ey - ny * w * 0.8),
                     (mx - nx * w, my - ny * w)])

    # two blades crossing at the pivot, tips at the top
    tip_x, tip_y, end_x, end_y = 3.6, 2.1, 7.0, 12.5
    b1 = blade_shape((tip_x, tip_y), (20 - end_x, end_y), 1.5)
    b2 = blade_shape((20 - tip_x, tip_y), (end_x, end_y), 1.5)
    for b in (b2, b1):
        c.fill(Grow(b, 1.0), INK)
        c.fill(b, blade)
    pivot_y = tip_y + (end_y - tip_y) * (10 - tip_x) / (20 - end_x - tip_x)
    c.fill(Circle(10.0, pivot_y, 0.9), INK)


def glyph_copy(c):
    # back page
    c.outlined(Rect(1, 1, 12, 14), PAPER, INK)
    text_rows(c, 3, 10, [3, 5, 7, 9, 11])
    # front page with a folded corner
    c.outlined(Poly([(8, 6), (14, 6), (19, 11), (19, 19), (8, 19)]), PAPER, INK)
    c.outlined(Poly([(14, 6), (19, 11), (14, 11)]), PAPER_SHADE, INK)
    text_rows(c, 10, 17, [12, 14, 16])


def glyph_paste(c):
    board = (186, 128, 62)
    c.outlined(Rect(2, 3, 16, 19), board, INK)
    # clip
    c.outlined(Rect(6, 1, 12, 5), METAL, INK)
    c.fill(Rect(8, 2, 10, 3), METAL_DARK)
    # page lying on the board
    c.outlined(Rect(8, 8, 19, 19), PAPER, INK)
    text_rows(c, 10, 17, [10, 12, 14, 16])


def glyph_exit(c):
    door = (168, 106, 48)
    # door frame with the dark opening
    c.outlined(Rect(2, 1, 12, 19), (44, 50, 74), INK)
    # door leaf swung open on its left hinge
    leaf = Poly([(2, 1), (7, 3), (7, 17), (2, 19)])
    c.outlined(leaf, door, INK)
    c.fill(Rect(5, 9, 6, 11), (250, 216, 90))
    # arrow leaving through the doorway
    arrow_fill = (56, 170, 64)
    shaft = Rect(8, 9, 14, 12)
    head = Poly([(18.0, 10.5), (13.0, 5.5), (13.0, 15.5)])
    c.fill(Union(Grow(shaft, 1.0), Grow(head, 1.0)), INK)
    c.fill(Union(shaft, head), arrow_fill)
    c.fill(Rect(9, 9, 14, 10), (150, 220, 150))


GLYPHS = [
    ("open", glyph_open),
    ("save", glyph_save),
    ("undo", glyph_undo),
    ("cut", glyph_cut),
    ("copy", glyph_copy),
    ("paste", glyph_paste),
    ("exit", glyph_exit),
]


def disabled(src):
    """Grey, lighter, embossed version: white shadow one pixel down-right,
    the shape itself in low-contrast grey on top."""
    out = Canvas(src.w, src.h)
    w = src.w
    for j in range(src.h):
        for i in range(w):
            if i > 0 and j > 0:
                a = src.px[(j - 1) * w + i - 1][3]
                out.blend(j * w + i, (255, 255, 255), a)
    for k in range(w * src.h):
        r, g, b, a = src.straight(k)
        if a <= 0:
            continue
        lum = 0.299 * r + 0.587 * g + 0.114 * b
        v = 128 + lum * 0.46
        out.blend(k, (v, v, v), a)
    return out


# ---------------------------------------------------------------------------
# Program icon (256x256): a page of text with a raven-feather quill.
# ---------------------------------------------------------------------------


def box_blur_alpha(alpha, w, h, radius, passes=3):
    for _ in range(passes):
        tmp = [0.0] * (w * h)
        n = 2 * radius + 1
        for j in range(h):
            row = alpha[j * w:(j + 1) * w]
            for i in range(w):
                s = 0.0
                for k in range(i - radius, i + radius + 1):
                    if 0 <= k < w:
                        s += row[k]
                tmp[j * w + i] = s / n
        out = [0.0] * (w * h)
        for i in range(w):
            for j in range(h):
                s = 0.0
                for k in range(j - radius, j + radius + 1):
                    if 0 <= k < h:
                        s += tmp[k * w + i]
                out[j * w + i] = s / n
        alpha = out
    return alpha


def draw_icon():
    W = 256
    c = Canvas(W, W)
    ink = (38, 44, 64)
    page = Poly([(34, 14), (170, 14), (222, 66), (222, 242), (34, 242)])

    # soft drop shadow
    sh = Canvas(W, W)
    sh.fill(Poly([(x + 5, y + 7) for x, y in page.pts]), (0, 0, 0))
    alpha = box_blur_alpha([p[3] for p in sh.px], W, W, 4)
    for k, a in enumerate(alpha):
        c.blend(k, (0, 0, 0), a * 0.35)

    def paper(x, y):
        t = y / W
        return (252 - 16 * t, 252 - 14 * t, 255 - 8 * t)

    c.outlined(page, paper, ink, 5)
    fold = Poly([(170, 14), (222, 66), (170, 66)])
    c.outlined(fold, (208, 216, 232), ink, 5)

    # lines of text
    text = (104, 126, 174)
    rows = [(62, 148), (62, 190), (62, 196), (62, 176), (62, 120), (62, 164)]
    for k, (x0, x1) in enumerate(rows):
        y = 96 + k * 26
        c.fill(Stroke([(x0, y), (x1, y)], 11), text)
    c.fill(Stroke([(62, 62), (130, 62)], 13), (60, 76, 120))

    # raven-feather quill lying across the page
    nib_tip = (112, 224)
    base = (146, 190)
    top = (244, 22)
    ctrl_l = (150, 84)     # pulls the left (upper) edge of the vane
    ctrl_r = (236, 150)    # pulls the right (lower) edge of the vane
    ctrl_s = (196, 112)    # the shaft runs between the two
    left_edge = quad(base, ctrl_l, top, 40)
    right_edge = quad(base, ctrl_r, top, 40)
    spine = quad(base, ctrl_s, top, 40)
    vane = Poly(left_edge + list(reversed(right_edge))[1:-1])
    halo = (244, 246, 252)
    c.fill(Grow(vane, 3.5), halo)   # separates the feather from the text
    # two vanes in different shades of raven blue-black
    c.fill(Poly(left_edge + list(reversed(spine))[1:-1]), (64, 78, 128))
    c.fill(Poly(spine + list(reversed(right_edge))[1:-1]), (28, 32, 52))
    # a few splits between the barbs, slanting towards the tip
    for edge, k in ((left_edge, 13), (left_edge, 25), (right_edge, 10),
                    (right_edge, 22), (right_edge, 31)):
        ex, ey = edge[k - 1]
        sx, sy = spine[min(k + 4, 40)]
        c.fill(Stroke([(ex, ey),
                       (ex + (sx - ex) * 0.55, ey + (sy - ey) * 0.55)], 3.0,
                      "butt"), halo)
    # shaft
    c.fill(Stroke(spine, 4.0), (206, 214, 232))
    # nib
    nib = Poly([nib_tip, (134, 184), (148, 178), (154, 194), (146, 204)])
    c.outlined(nib, (232, 190, 80), ink, 3)
    c.fill(Stroke([(116, 220), (136, 196)], 2.5), ink)
    return c


# ---------------------------------------------------------------------------
# Contact sheet for checking the result by eye.
# ---------------------------------------------------------------------------


def contact_sheet(path, glyphs, icon):
    scale = 8
    tile = 25 * scale
    faces = [(212, 208, 200), (240, 240, 240)]
    cols = len(glyphs)
    rows = 2 * len(faces)
    icon_h = 256 + 16
    W = max(cols * tile, 256 + 16 + 32 * 4 + 16 + 32 + 16)
    H = rows * tile + icon_h
    sheet = Canvas(W, H)
    for k in range(W * H):
        sheet.blend(k, (128, 128, 128), 1.0)

    def put(img, ox, oy, s, bg=None):
        for j in range(img.h * s):
            for i in range(img.w * s):
                k = (oy + j) * W + ox + i
                if bg:
                    sheet.blend(k, bg, 1.0)
                r, g, b, a = img.straight((j // s) * img.w + i // s)
                sheet.blend(k, (r, g, b), a)

    for fi, face in enumerate(faces):
        for gi, (normal, dis) in enumerate(glyphs):
            for di, img in enumerate((normal, dis)):
                oy = (fi * 2 + di) * tile
                ox = gi * tile
                for j in range(tile):
                    for i in range(tile):
                        sheet.blend((oy + j) * W + ox + i, face, 1.0)
                put(img, ox + 2 * scale + scale // 2, oy + 2 * scale + scale // 2, scale)

    oy = rows * tile + 8
    put(icon, 8, oy, 1, None)
    small = downscale(icon, 8)
    put(small, 8 + 256 + 16, oy, 4)
    put(small, 8 + 256 + 16 + 128 + 16, oy, 1)
    small16 = downscale(icon, 16)
    put(small16, 8 + 256 + 16 + 128 + 16, oy + 48, 1)
    sheet.save(path)


def downscale(img, f):
    out = Canvas(img.w // f, img.h // f)
    for j in range(out.h):
        for i in range(out.w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for y in range(j * f, j * f + f):
                for x in range(i * f, i * f + f):
                    p = img.px[y * img.w + x]
                    for n in range(4):
                        acc[n] += p[n]
            out.px[j * out.w + i] = [v / (f * f) for v in acc]
    return out


ICON_SIZES = (16, 24, 32, 48, 64, 128)


def _spans(src, dst):
    """For each destination pixel, the source pixels it covers and by how much."""
    f = src / dst
    spans = []
    for i in range(dst):
        a, b = i * f, (i + 1) * f
        ws = []
        for k in range(int(math.floor(a)), min(src, int(math.ceil(b)))):
            w = min(b, k + 1) - max(a, k)
            if w > 0:
                ws.append((k, w / f))
        spans.append(ws)
    return spans


def resample(img, size):
    """Area-average scaling (premultiplied, so edges keep their colour)."""
    xs = _spans(img.w, size)
    ys = _spans(img.h, size)
    out = Canvas(size, size)
    for j, yw in enumerate(ys):
        for i, xw in enumerate(xs):
            acc = [0.0, 0.0, 0.0, 0.0]
            for y, wy in yw:
                row = y * img.w
                for x, wx in xw:
                    p = img.px[row + x]
                    w = wx * wy
                    for n in range(4):
                        acc[n] += p[n] * w
            out.px[j * size + i] = acc
    return out


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    res = os.path.dirname(here)
    os.makedirs(os.path.join(res, "glyphs"), exist_ok=True)
    os.makedirs(os.path.join(res, "icons"), exist_ok=True)
    made = []
    for name, draw in GLYPHS:
        c = Canvas(20, 20)
        draw(c)
        d = disabled(c)
        c.save(os.path.join(res, "glyphs", name + ".png"))
        d.save(os.path.join(res, "glyphs", name + "-disabled.png"))
        made.append((c, d))
    icon = draw_icon()
    icon.save(os.path.join(res, "icons", "corvane.png"))
    for size in ICON_SIZES:
        resample(icon, size).save(
            os.path.join(res, "icons", "corvane-%d.png" % size))
    if "--sheet" in argv:
        contact_sheet(argv[argv.index("--sheet") + 1], made, icon)


if __name__ == "__main__":
    main(sys.argv[1:])
