#!/usr/bin/env python3
"""Writes the structure-aware seeds of the Photoshop and portable map fuzz targets.

A mutated header almost never matches the data that follows it, so a fuzzer that starts
from a handful of real files spends its runs on files refused at the size checks. These
seeds are tiny, complete files for every branch the two readers have (colour modes, depths,
channel counts, compressions, PackBits runs; every map kind, one- and two-byte samples,
comments and odd separators), so each mutation starts close to a file that decodes.

Run by hand when a reader learns something new: python3 fuzz/make_image_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def pixel(x, y, c, depth):
    v = (x * 53 + y * 97 + c * 31) % 256
    return v if depth != 16 else v * 257


def packbits(row):
    """A PackBits row with a repeat run, a literal run and a no-op byte."""
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 128 and row[i + run] == row[i]:
            run += 1
        if run >= 2:
            out += bytes([(257 - run) & 0xFF, row[i]])
            i += run
        else:
            j = i + 1
            while j < len(row) and j - i < 128 and (j + 1 >= len(row) or row[j] != row[j + 1]):
                j += 1
            out += bytes([j - i - 1]) + bytes(row[i:j])
            i = j
    return bytes(out) + b"\x80"  # -128: a no-op the reader must skip


def psd(width, height, mode, depth, channels, compression, resources=b"", layers=b"",
        palette=b""):
    header = b"8BPS" + struct.pack(">H6xHIIHH", 1, channels, height, width, depth, mode)
    body = struct.pack(">I", len(palette)) + palette
    body += struct.pack(">I", len(resources)) + resources
    body += struct.pack(">I", len(layers)) + layers
    body += struct.pack(">H", compression)
    row_bytes = (width * depth + 7) // 8
    rows = []
    for c in range(channels):
        for y in range(height):
            if depth == 1:
                bits = 0
                row = bytearray()
                for x in range(width):
                    bits = bits << 1 | ((x + y + c) % 3 == 0)
                    if x % 8 == 7:
                        row.append(bits)
                        bits = 0
                if width % 8:
                    row.append(bits << (8 - width % 8))
            elif depth == 16:
                row = b"".join(struct.pack(">H", pixel(x, y, c, 16)) for x in range(width))
            else:
                # Runs of equal bytes so that PackBits has repeats to write.
                row = bytes(pixel(x // 3, y, c, 8) for x in range(width))
            assert len(row) == row_bytes
            rows.append(bytes(row))
    if compression == 0:
        return header + body + b"".join(rows)
    packed = [packbits(r) for r in rows]
    return header + body + b"".join(struct.pack(">H", len(p)) for p in packed) + b"".join(packed)


def psd_seeds():
    resource = b"8BIM" + struct.pack(">H", 1005) + b"\x00\x00" + struct.pack(">I", 4) + b"\0" * 4
    layers = struct.pack(">I", 0) + b"\0" * 4
    palette = bytes(range(256)) + bytes(255 - i for i in range(256)) + bytes((i * 7) % 256 for i in range(256))
    cases = [
        ("bitmap", 0, 1, 1), ("grey8", 1, 8, 1), ("grey16", 1, 16, 1), ("indexed", 2, 8, 1),
        ("rgb8", 3, 8, 3), ("rgb16", 3, 16, 3), ("cmyk8", 4, 8, 4), ("cmyk16", 4, 16, 4),
        ("multichannel", 7, 8, 2), ("duotone", 8, 8, 1), ("rgb8-alpha", 3, 8, 4),
        ("grey8-spot", 1, 8, 3),
    ]
    for name, mode, depth, channels in cases:
        for compression in (0, 1):
            for width, height in ((1, 1), (9, 2), (13, 3)):
                data = psd(width, height, mode, depth, channels, compression,
                           resources=resource if width == 9 else b"",
                           layers=layers if height == 3 else b"",
                           palette=palette if mode == 2 else b"")
                kind = "rle" if compression else "raw"
                write("fuzz_PsdDecoder", f"{name}-{kind}-{width}x{height}.psd", data)
    # One long PackBits row: runs longer than 128 bytes.
    write("fuzz_PsdDecoder", "grey8-rle-300x1.psd", psd(300, 1, 1, 8, 1, 1))


def pnm_seeds():
    def header(kind, width, height, maxval, sep=b"\n", comment=False):
        parts = [b"P%d" % kind]
        if comment:
            parts.append(b"# a comment\n")
        parts.append(b"%d %d" % (width, height))
        if kind not in (1, 4):
            parts.append(b"%d" % maxval)
        return sep.join(parts) + sep

    for kind in range(1, 7):
        channels = 3 if kind in (3, 6) else 1
        for maxval in ((1,) if kind in (1, 4) else (1, 15, 255, 256, 65535)):
            for width, height, sep, comment in ((1, 1, b"\n", False), (9, 2, b" ", True),
                                                (5, 3, b"\r\n", False)):
                data = header(kind, width, height, maxval, sep, comment)
                samples = [(x * 7 + y * 13 + c * 5) % (maxval + 1)
                           for y in range(height) for x in range(width) for c in range(channels)]
                if kind == 1:
                    data += b"".join(b"%d" % (s % 2) for s in samples)  # no separators needed
                elif kind in (2, 3):
                    data += b" ".join(b"%d" % s for s in samples) + b"\n"
                elif kind == 4:
                    stride = (width + 7) // 8
                    for y in range(height):
                        row = bytearray(stride)
                        for x in range(width):
                            if (x + y) % 2:
                                row[x // 8] |= 0x80 >> (x % 8)
                        data += bytes(row)
                else:
                    fmt = ">H" if maxval > 255 else ">B"
                    data += b"".join(struct.pack(fmt, s) for s in samples)
                ext = {1: "pbm", 2: "pgm", 3: "ppm", 4: "pbm", 5: "pgm", 6: "ppm"}[kind]
                write("fuzz_PpmDecoder", f"p{kind}-max{maxval}-{width}x{height}.{ext}", data)
    # Samples above the maximum, and a map whose header is split by comments everywhere.
    write("fuzz_PpmDecoder", "p2-above-max.pgm", b"P2\n2 1\n10\n3 99\n")
    write("fuzz_PpmDecoder", "p6-comments.ppm",
          b"P6#c\n2#c\n#c\n1#c\n255\n" + bytes(range(6)))


if __name__ == "__main__":
    psd_seeds()
    pnm_seeds()
