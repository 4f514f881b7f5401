#!/usr/bin/env python3
"""Tiles equally sized PNG screenshots into one contact sheet, with the standard library only.

usage: contact_sheet.py OUT.png COLUMNS IN1.png IN2.png ...

Reads 8-bit RGB or RGBA, non-interlaced PNGs (what the game's --screenshot writes) and writes an
RGB PNG, row by row, tiles in the order given, a 4-pixel dark gap between them.
"""
import struct
import sys
import zlib

GAP = 4
BACKGROUND = bytes((24, 28, 44))


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA without interlacing")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, line, previous, channels)
        rows.append(bytes(line) if channels == 3 else drop_alpha(line))
        previous = line
    return width, height, rows


def unfilter(kind, line, previous, bpp):
    if kind == 1:
        for i in range(bpp, len(line)):
            line[i] = (line[i] + line[i - bpp]) & 255
    elif kind == 2:
        for i in range(len(line)):
            line[i] = (line[i] + previous[i]) & 255
    elif kind == 3:
        for i in range(len(line)):
            left = line[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
    elif kind == 4:
        for i in range(len(line)):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255


def drop_alpha(line):
    out = bytearray(len(line) // 4 * 3)
    out[0::3], out[1::3], out[2::3] = line[0::4], line[1::4], line[2::4]
    return bytes(out)


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    out, columns, inputs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    tiles = [read_png(path) for path in inputs]
    width, height = tiles[0][0], tiles[0][1]
    if any(t[0] != width or t[1] != height for t in tiles):
        raise SystemExit("every screenshot must have the same size")
    rows_count = (len(tiles) + columns - 1) // columns
    sheet_width = columns * width + (columns + 1) * GAP
    gap_row = BACKGROUND * sheet_width
    rows = [gap_row] * GAP
    for r in range(rows_count):
        group = tiles[r * columns:(r + 1) * columns]
        for y in range(height):
            line = BACKGROUND * GAP
            for c in range(columns):
                line += (group[c][2][y] if c < len(group) else BACKGROUND * width) + BACKGROUND * GAP
            rows.append(line)
        rows.extend([gap_row] * GAP)
    write_png(out, sheet_width, len(rows), rows)


if __name__ == "__main__":
    main()
