"""The plain textures that the effects load by name. Usage: effect_textures.make.py OUTDIR"""

import math
import struct
import sys
import zlib
from pathlib import Path


def save(name, width, height, pixel):
    """Writes an RGBA PNG whose pixel (x, y), from the top left, is pixel(x, y)."""
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path = Path(sys.argv[1]) / f"{name}.png"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def soft_dot(x, y, side=64):
    # White everywhere, so that filtering never pulls a dark colour into the edge; only alpha falls off.
    r = math.hypot(x + 0.5 - side / 2, y + 0.5 - side / 2) / (side / 2)
    t = min(max((1 - r) / 0.6, 0), 1)
    return (255, 255, 255, round(255 * t * t * (3 - 2 * t)))


save("Textures/Brush", 64, 64, soft_dot)
save("Textures/none_texture", 32, 32, lambda x, y: (255, 255, 255, 255))
# What a skeleton's slot shows when its own picture is taken away.
save("UI/Cloth/none", 4, 4, lambda x, y: (255, 255, 255, 0))
