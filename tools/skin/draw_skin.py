#!/usr/bin/env python3
"""Draws the settings application's skin pictures as RGBA PNG files.

    draw_skin.py OUTPUT_FOLDER

Every picture is drawn from shapes in design units (the picture's size at
scale 1), so the 4/3 and 2.0 variants are the same drawing at more pixels,
edges smoothed by 4 x 4 samples a pixel. Only the standard library is used.
The build packs the files this writes (tools/skin/skinpack)."""

import math
import os
import struct
import sys
import zlib

SCALES = [(0, 1.0), (100, 4.0 / 3.0), (200, 2.0)]
SAMPLES = 4


def write_png(path, width, height, rgba):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(rgba[y * width * 4:(y + 1) * width * 4])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


# ---- shapes: functions of a design point answering whether it is inside ----

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def round_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                hit = not hit
        return hit
    return inside


def line(ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def gear(cx, cy, r_in, r_out, teeth):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.atan2(y - cy, x - cx)
        tooth = math.cos(a * teeth) > 0.2
        return d <= (r_out if tooth else r_in)
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def render(size_design, scale, layers):
    """layers: (shape, colour) bottom first; colour (r, g, b) or a function of
    the design point answering (r, g, b)."""
    w = int(round(size_design[0] * scale))
    h = int(round(size_design[1] * scale))
    out = bytearray(w * h * 4)
    n = SAMPLES
    for py in range(h):
        for px in range(w):
            acc = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / scale
                    y = (py + (sy + 0.5) / n) / scale
                    for shape, colour in reversed(layers):
                        if shape(x, y):
                            c = colour(x, y) if callable(colour) else colour
                            acc[0] += c[0]
                            acc[1] += c[1]
                            acc[2] += c[2]
                            covered += 1
                            break
            i = (py * w + px) * 4
            if covered:
                out[i:i + 3] = bytes(int(acc[k] / covered + 0.5) for k in range(3))
            out[i + 3] = int(covered * 255 / (n * n) + 0.5)
    return w, h, out


def mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(3))


# ---- the pictures ----

BLUE = (16, 72, 160)
LIGHT_BLUE = (90, 150, 225)
PALE = (214, 228, 247)
WHITE = (255, 255, 255)
GREY = (120, 120, 120)
DARK = (40, 40, 60)


def header(width_design):
    # The Pocket PC header: a pale band that fades to white at the top, a
    # deeper blue wash from the left edge and a light line under the top.
    def colour(x, y):
        t = y / 27.0
        base = mix(WHITE, PALE, t)
        wash = max(0.0, 1.0 - x / (width_design * 0.6))
        c = mix(base, LIGHT_BLUE, 0.35 * wash * (0.4 + 0.6 * t))
        if y < 1.0:
            c = mix(c, WHITE, 0.8)
        return c
    # The band covers the whole picture, the last column of a rounded-up width too.
    return (width_design, 27), [(rect(-1, -1, width_design + 1, 28), colour)]


def icon_window():
    return (20, 20), [
        (round_rect(1, 2, 19, 18, 2.0), DARK),
        (round_rect(2, 3, 18, 17, 1.5), WHITE),
        (rect(2, 3, 18, 7), lambda x, y: mix(LIGHT_BLUE, BLUE, (y - 3) / 4)),
        (rect(4, 9, 16, 10.5), GREY),
        (rect(4, 12, 13, 13.5), GREY),
    ]


def icon_settings():
    return (20, 20), [
        (minus(gear(10, 10, 6.2, 8.6, 8), circle(10, 10, 3.0)), lambda x, y: mix(LIGHT_BLUE, BLUE, y / 20)),
        (ring(10, 10, 3.0, 4.0), DARK),
    ]


def icon_hide():
    return (20, 20), [
        (round_rect(1, 2, 17, 16, 2.0), DARK),
        (round_rect(2, 3, 16, 15, 1.5), WHITE),
        (rect(2, 3, 16, 6.5), lambda x, y: mix(LIGHT_BLUE, BLUE, (y - 3) / 3.5)),
        (circle(14, 14, 5.2), WHITE),
        (circle(14, 14, 4.5), (200, 40, 40)),
        (rect(11.3, 13.1, 16.7, 14.9), WHITE),
    ]


def icon_folder():
    yellow = (246, 200, 70)
    return (20, 20), [
        (polygon([(1, 4), (7, 4), (9, 6), (19, 6), (19, 17), (1, 17)]), (170, 120, 20)),
        (polygon([(2, 5), (6.6, 5), (8.6, 7), (18, 7), (18, 16), (2, 16)]), lambda x, y: mix(yellow, (230, 170, 40), y / 16)),
        (polygon([(1, 9), (19, 9), (19, 17), (1, 17)]), (190, 135, 25)),
        (polygon([(2, 10), (18, 10), (18, 16), (2, 16)]), lambda x, y: mix((255, 225, 120), yellow, (y - 10) / 6)),
    ]


def logo():
    # A round blue badge with a white Z drawn as three strokes. The About box
    # draws it at the left edge above its separator and starts the version
    # line 32 units in, so it stays narrower than that.
    return (28, 28), [
        (circle(14, 14, 13), lambda x, y: mix(LIGHT_BLUE, BLUE, (x + y) / 56)),
        (ring(14, 14, 11.8, 13), (12, 50, 120)),
        (line(8.8, 8.8, 19.2, 8.8, 3), WHITE),
        (line(19.2, 8.8, 8.8, 19.2, 3), WHITE),
        (line(8.8, 19.2, 19.2, 19.2, 3), WHITE),
    ]


def product():
    # A handheld with a list on its screen and a finger stroking it.
    skin = (236, 190, 160)
    return (160, 60), [
        (round_rect(8, 2, 50, 58, 6), (70, 75, 90)),
        (round_rect(10, 4, 48, 56, 5), lambda x, y: mix((150, 155, 170), (90, 95, 110), y / 60)),
        (rect(14, 10, 44, 46), WHITE),
        (rect(14, 10, 44, 14), BLUE),
        (rect(16, 17, 40, 19), GREY),
        (rect(16, 22, 36, 24), GREY),
        (rect(16, 27, 41, 29), LIGHT_BLUE),
        (rect(16, 32, 34, 34), GREY),
        (rect(16, 37, 38, 39), GREY),
        (circle(29, 51, 2.5), (50, 55, 70)),
        (line(60, 30, 78, 30, 1.6), LIGHT_BLUE),
        (polygon([(78, 26), (84, 30), (78, 34)]), LIGHT_BLUE),
        (round_rect(88, 22, 150, 36, 7), skin),
        (round_rect(88, 22, 101, 36, 6), (245, 215, 195)),
        (line(92, 29, 96, 29, 1.2), (205, 150, 120)),
    ]


PICTURES = {
    0: header(240),
    1: header(320),
    2: icon_window(),
    3: icon_settings(),
    4: product(),
    5: logo(),
    7: icon_hide(),
    8: icon_folder(),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for number, (size, layers) in sorted(PICTURES.items()):
        for offset, scale in SCALES:
            w, h, rgba = render(size, scale, layers)
            write_png(os.path.join(folder, "%d.png" % (number + offset)), w, h, rgba)


if __name__ == "__main__":
    main()
