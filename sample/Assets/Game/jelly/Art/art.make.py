"""The picnic by the pond, the fruit and the jelly. Usage: art.make.py OUTDIR"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[5] / "tools/art"))
from figures import *

SKIN = (0, 0, 512, 256)
FLESH = centred(256)


def blanket():
    """A checked cloth that narrows into the distance."""

    def band(left, right):
        return path(f"M{left * 0.7:g} 0H{right * 0.7:g}L{right} 170H{left}Z", RED.base, opacity=0.5)

    cloth = path("M-231 0H231L330 170H-330Z", WHITE)
    stripes = "".join(band(x, x + 60) for x in range(-330, 330, 120))
    stripes += "".join(
        rect(-330, y, 660, height, 0, RED.base, opacity=0.5) for y, height in ((0, 24), (52, 32), (122, 48))
    )
    return place(path("M-231 0H231L330 170H-330Z", GREEN.dark), y=8) + cloth + inside(cloth, stripes)


def basket():
    weave = stroke("M-70 -46H70M-64 -22H64M-36 -66l4 62M0 -66v62M36 -66l-4 62", BROWN.line, 3, 0.45)
    fruit = disc(-34, -82, 27, RED) + disc(36, -82, 26, ORANGE) + disc(2, -90, 27, PLUM)
    return (
        tube("M-62 -70C-62 -176 62 -176 62 -70", BROWN, 9)
        + fruit
        + path("M-78 -70H78L62 0H-62Z", BROWN)
        + weave
        + rect(-85, -80, 170, 19, 9, BROWN)
    )


def pond_bed():
    """The sandy rim and the water's bed; the moving surface lies on it, 650 x 180 about the centre."""
    return (
        oval(0, 4, 345, 104, "#f5e3ac")
        + oval(0, 0, 325, 90, fade((0, "#318ee0"), (1, "#7fd4fb")))
        + oval(0, 40, 250, 38, "#a0deff", opacity=0.35)
    )


def pond_plants():
    """What stands in the water, drawn over its surface."""
    pad = path("M0 0L48 -10A54 20 0 1 0 52 6Z", shaded(GREEN))
    reed = stroke("M0 0Q-2 -60 8 -150M0 0Q-14 -60 -36 -90M0 0Q18 -40 38 -66", GREEN.line, 6) + stroke(
        "M4 -98L7 -136", BROWN.dark, 18
    )
    return (
        scatter(pad, (-220, 30, 0.8), (170, -40, 0.65))
        + place(flower(PINK), -230, 26, 0.8)
        + scatter(reed, (300, 40), (262, 70, 0.8, -8))
    )


def plate():
    """A round plate seen from the side, 360 x 90; the jelly stands on its top at y = -14."""
    return (
        oval(0, 16, 176, 36, INK, opacity=0.15)
        + oval(0, 0, 176, 36, CREAM.base, line=5)
        + oval(0, -6, 130, 22, WHITE, line=3)
        + shine(-100, 4, 22, 5, 6, 0.8)
    )


def melon_skin():
    stripe = path("M-16 0" + "q-12 16 0 32t0 32" * 4 + "h32" + "q12 -16 0 -32t0 -32" * 4 + "Z", "#2f8a3e")
    return rect(*SKIN, 0, "#86d160") + scatter(stripe, *((x, 0) for x in range(32, 512, 64)))


def speckled(top, middle, speck):
    specks = "".join(
        disc(6 + (i * 197) % 500, 6 + (i * i * 31 + i * 7) % 244, 2 + i % 2, speck, opacity=0.45) for i in range(260)
    )
    return rect(*SKIN, 0, fade((0, top), (0.5, middle), (1, top))) + specks


def flesh(rind, pith, pulp):
    """A cross-section that touches the picture's edges."""
    return rect(*FLESH, 0, rind) + disc(0, 0, 121, pith) + disc(0, 0, 111, pulp)


PIP = path("M0 -9Q11 7 0 9Q-11 7 0 -9Z", INK) + shine(-1, 2, 1.5, 3, 0)
SEGMENT = path(
    "M0 -14L-28 -92Q-30 -102 -20 -105Q0 -109 20 -105Q30 -102 28 -92Z", fade((0, ORANGE.base), (1, ORANGE.light))
)
SEGMENT += stroke("M-9 -92l3 16M10 -84l-3 16M0 -58v12", YELLOW.light, 3, 0.7)
FRUIT = {
    "melon": (
        melon_skin(),
        flesh("#3f9c45", "#eefcd2", halo((0, "#f8505c"), (0.85, "#ff6e72"), (1, "#ffa79b")))
        + around(place(PIP, y=-76), 11)
        + around(place(PIP, 12, -38, 0.9), 5),
    ),
    "orange": (
        speckled(ORANGE.dark, "#ffa930", ORANGE.light),
        flesh(ORANGE.dark, CREAM.base, CREAM.base) + around(SEGMENT, 9),
    ),
    "kiwi": (
        speckled("#96683c", "#b98b52", BROWN.line),
        flesh("#96683c", "#74bd3a", halo((0.2, "#e6f7a0"), (0.6, "#9ad84a"), (1, "#82cb40")))
        + around(stroke("M0 -36V-98", "#e6f7a0", 3, 0.6), 18)
        + around(place(PIP, 9, -52, 0.55), 18)
        + disc(0, 0, 32, "#fbffdc"),
    ),
}


def sphere(rings=16, segments=32):
    """A ball one unit across as an OBJ mesh, its skin's texture coordinates in the picture's upper half so that a
    cut's flesh can take its lower left quarter."""
    lines = ["# A ball one unit across; the skin takes v from 0.5 to 1."]
    for ring in range(rings + 1):
        down = math.pi * ring / rings
        for segment in range(segments + 1):
            around = 2 * math.pi * segment / segments
            x, y, z = math.sin(down) * math.cos(around), math.cos(down), math.sin(down) * math.sin(around)
            lines.append(f"v {x / 2:.5f} {y / 2:.5f} {z / 2:.5f}")
            lines.append(f"vt {segment / segments:.5f} {1 - ring / rings / 2:.5f}")
            lines.append(f"vn {x:.5f} {y:.5f} {z:.5f}")
    for ring in range(rings):
        for segment in range(segments):
            a = ring * (segments + 1) + segment + 1
            b, c, d = a + segments + 1, a + segments + 2, a + 1
            lines.append(f"f {a}/{a}/{a} {d}/{d}/{d} {c}/{c}/{c} {b}/{b}/{b}")
    return "\n".join(lines) + "\n"


def grid(width, height, columns, rows):
    """A flat grid of width x height units about its centre, facing the viewer, textured edge to edge: a soft body
    bends it at every corner."""
    lines = [f"# A grid of {columns} x {rows} cells, {width} x {height} units."]
    for row in range(rows + 1):
        for column in range(columns + 1):
            u, v = column / columns, row / rows
            lines.append(f"v {(u - 0.5) * width:.5f} {(v - 0.5) * height:.5f} 0")
            lines.append(f"vt {u:.5f} {v:.5f}")
    for row in range(rows):
        for column in range(columns):
            a = row * (columns + 1) + column + 1
            b, c, d = a + 1, a + columns + 2, a + columns + 1
            lines.append(f"f {a}/{a} {b}/{b} {c}/{c} {d}/{d}")
    return "\n".join(lines) + "\n"


out = Path(sys.argv[1])
save("background", BACKGROUND_BOX, sky() + hills() + flowers())
save("blanket", (-340, -110, 680, 300), blanket() + place(basket(), -160, 70, 0.9))
save("pond", (-350, -110, 700, 220), pond_bed())
save("pond_plants", (-350, -160, 700, 270), pond_plants(), joint=(0, 0))
save("plate", (-185, -40, 370, 100), plate(), joint=(0, 0))
for name, (skin, cut) in FRUIT.items():
    # One picture a fruit, as a cut piece has one material: the skin above, the flesh at the lower left.
    save(name, (0, 0, 512, 512), skin + place(cut, 128, 384))
(out / "fruit.obj").write_text(sphere())
(out / "jelly.obj").write_text(grid(2.02, 1.79, 12, 10))
save("jelly", centred(288, 256), jelly())
save("jelly_face", (-104, -32, 208, 104), face())
save("jelly_face_giggle", (-104, -32, 208, 104), face(blink=True))
save("drop", centred(48), path("M0 -21C24 8 16 21 0 21C-16 21 -24 8 0 -21Z", BLUE, line=2) + shine(-6, 7, 6, 3, -80))
