#!/usr/bin/env python3
"""Draws the program icon (res/setup.ico: 16x16, 24x24, 32x32, 48x48 and 64x64, 16 colours) and
the wizard side picture: a room corner in isometric view with a tiled floor and a blue box
standing on it. res/side.bmp is the picture at 96 DPI (150x186, 16 colours); res/side-large.bmp
is the same scene drawn at twice the size (300x372), from which the program scales the picture
down for displays above 96 DPI. Standard library only; the output is deterministic."""
import os
import struct

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

# The standard 16-colour Windows palette, as (r, g, b).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, TEAL, SILVER, GREY, BLUE, AQUA, WHITE = 0, 4, 6, 7, 8, 12, 14, 15
CLEAR = -1  # transparent pixel of an icon

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


class Canvas:
    def __init__(self, width, height, fill, pen=1):
        self.width, self.height = width, height
        self.pen = pen  # width of a line in pixels
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def polygon(self, points, colour):
        """Fills the pixels whose centres lie inside the polygon (even-odd rule)."""
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.height, int(max(ys)) + 1)):
            cy = y + 0.5
            crossings = []
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 <= cy < y2) or (y2 <= cy < y1):
                    crossings.append(x1 + (cy - y1) * (x2 - x1) / (y2 - y1))
            crossings.sort()
            for left, right in zip(crossings[::2], crossings[1::2]):
                for x in range(int(left + 0.5), int(right + 0.5)):
                    self.put(x, y, colour)

    def line(self, p, q, colour):
        (x0, y0), (x1, y1) = (round(p[0]), round(p[1])), (round(q[0]), round(q[1]))
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for ox in range(self.pen):
                for oy in range(self.pen):
                    self.put(x0 + ox - self.pen // 2, y0 + oy - self.pen // 2, colour)
            if (x0, y0) == (x1, y1):
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def outline(self, points, colour):
        for p, q in zip(points, points[1:] + points[:1]):
            self.line(p, q, colour)


class Iso:
    """Isometric projection: x to the lower right, y to the lower left, z up; 2:1 pixel slopes."""

    def __init__(self, ox, oy, unit):
        self.ox, self.oy, self.unit = ox, oy, unit

    def __call__(self, x, y, z=0.0):
        u = self.unit
        return (self.ox + (x - y) * u, self.oy + (x + y) * u / 2 - z * u)


def draw_box(canvas, iso, x, y, size, height, top, left, right, edge):
    """A box on the floor at (x, y): its top, front-left and front-right faces and its edges."""
    x2, y2 = x + size, y + size
    top_face = [iso(x, y, height), iso(x2, y, height), iso(x2, y2, height), iso(x, y2, height)]
    left_face = [iso(x, y2, height), iso(x2, y2, height), iso(x2, y2, 0), iso(x, y2, 0)]
    right_face = [iso(x2, y, height), iso(x2, y2, height), iso(x2, y2, 0), iso(x2, y, 0)]
    canvas.polygon(top_face, top)
    canvas.polygon(left_face, left)
    canvas.polygon(right_face, right)
    if edge is not None:
        canvas.outline(top_face, edge)
        canvas.outline(left_face, edge)
        canvas.outline(right_face, edge)


def side_picture(scale=1):
    width, height = 150 * scale, 186 * scale
    canvas = Canvas(width, height, NAVY, pen=scale)
    # Sky: navy at the top turning into blue, with an ordered dither.
    for y in range(height):
        level = min(16, y * 16 // (150 * scale))
        for x in range(width):
            canvas.put(x, y, BLUE if BAYER4[y % 4][x % 4] < level else NAVY)

    iso = Iso(75 * scale, 90 * scale, 11 * scale)
    n = 6  # floor of n x n tiles
    wall = 5.0
    # Back walls of the room corner, then the tiled floor.
    canvas.polygon([iso(0, 0, 0), iso(n, 0, 0), iso(n, 0, wall), iso(0, 0, wall)], SILVER)
    canvas.polygon([iso(0, 0, 0), iso(0, n, 0), iso(0, n, wall), iso(0, 0, wall)], GREY)
    for i in range(n):
        for j in range(n):
            tile = [iso(i, j), iso(i + 1, j), iso(i + 1, j + 1), iso(i, j + 1)]
            canvas.polygon(tile, WHITE if (i + j) % 2 == 0 else SILVER)
    for k in range(n + 1):
        canvas.line(iso(k, 0), iso(k, n), GREY)
        canvas.line(iso(0, k), iso(n, k), GREY)
    # A window in the right-hand wall, a tall cabinet against the left wall.
    canvas.polygon([iso(3.2, 0, 2.0), iso(5.0, 0, 2.0), iso(5.0, 0, 4.2), iso(3.2, 0, 4.2)], AQUA)
    canvas.outline([iso(3.2, 0, 2.0), iso(5.0, 0, 2.0), iso(5.0, 0, 4.2), iso(3.2, 0, 4.2)], GREY)
    canvas.line(iso(4.1, 0, 2.0), iso(4.1, 0, 4.2), GREY)
    draw_box(canvas, iso, 0.1, 3.6, 1.4, 3.8, WHITE, WHITE, SILVER, GREY)
    # The data box in the middle of the room.
    draw_box(canvas, iso, 2.4, 2.4, 2.2, 2.2, AQUA, BLUE, NAVY, BLACK)
    # Wall edges.
    canvas.line(iso(0, 0, 0), iso(0, 0, wall), WHITE)
    canvas.line(iso(0, 0, wall), iso(n, 0, wall), WHITE)
    canvas.line(iso(0, 0, wall), iso(0, n, wall), WHITE)
    # Floor edge.
    canvas.outline([iso(0, 0), iso(n, 0), iso(n, n), iso(0, n)], GREY)
    return canvas


def icon(size):
    if size >= 32:
        k = size / 32
        canvas = Canvas(size, size, CLEAR, pen=max(1, size // 32))
        iso = Iso(16 * k, 15.7 * k, 6.4 * k)
        draw_box(canvas, iso, 0, 0, 2.3, 2.3, AQUA, BLUE, NAVY, BLACK)
        # A tile pattern on the top face marks the data as planning data.
        canvas.line(iso(1.15, 0, 2.3), iso(1.15, 2.3, 2.3), TEAL)
        canvas.line(iso(0, 1.15, 2.3), iso(2.3, 1.15, 2.3), TEAL)
    else:
        k = size / 16
        canvas = Canvas(size, size, CLEAR)
        iso = Iso(8 * k, 8 * k, 3.3 * k)
        draw_box(canvas, iso, 0, 0, 2.2, 2.2, AQUA, BLUE, NAVY, BLACK)
    return canvas


def pack_4bpp_rows(canvas, clear_as=0):
    """Rows bottom-up, two pixels a byte, each row padded to 4 bytes."""
    data = bytearray()
    for row in reversed(canvas.pixels):
        values = [clear_as if v == CLEAR else v for v in row]
        if len(values) % 2:
            values.append(0)
        packed = bytes((values[i] << 4) | values[i + 1] for i in range(0, len(values), 2))
        data += packed + b"\0" * (-len(packed) % 4)
    return bytes(data)


def pack_mask_rows(canvas):
    """The icon's AND mask: 1 bit a pixel, set where the icon is transparent."""
    data = bytearray()
    for row in reversed(canvas.pixels):
        bits = 0
        packed = bytearray()
        for i, v in enumerate(row):
            bits = (bits << 1) | (1 if v == CLEAR else 0)
            if i % 8 == 7:
                packed.append(bits)
                bits = 0
        if len(row) % 8:
            packed.append(bits << (8 - len(row) % 8))
        data += packed + b"\0" * (-len(packed) % 4)
    return bytes(data)


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)


def info_header(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def bmp_file(canvas):
    pixels = pack_4bpp_rows(canvas)
    header = info_header(canvas.width, canvas.height, len(pixels)) + palette_bytes()
    offset = 14 + len(header)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + header + pixels


def ico_file(canvases):
    images = []
    for c in canvases:
        xor, mask = pack_4bpp_rows(c), pack_mask_rows(c)
        images.append(info_header(c.width, c.height * 2, len(xor) + len(mask)) + palette_bytes() + xor + mask)
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, image in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.width, c.height, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    with open(os.path.join(RES, "side.bmp"), "wb") as f:
        f.write(bmp_file(side_picture()))
    with open(os.path.join(RES, "side-large.bmp"), "wb") as f:
        f.write(bmp_file(side_picture(2)))
    with open(os.path.join(RES, "setup.ico"), "wb") as f:
        f.write(ico_file([icon(32), icon(16), icon(48), icon(64), icon(24)]))


if __name__ == "__main__":
    main()
