"""The scratch card and the crayons. Usage: art.make.py OUTDIR"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[5] / "tools/art"))
from figures import *

CARD = centred(900, 600)


def cover():
    """Opaque all over, so that nothing shows through before it is scratched."""
    pattern = "".join(
        place(
            path(star_outline(26, 13), WHITE) if (row + column) % 2 else sparkle(),
            100 * column,
            100 * row,
            0.8,
            12 * column,
        )
        for row in range(-3, 4)
        for column in range(-5, 6)
    )
    return (
        rect(*CARD, 0, fade((0, "#d9c2f5"), (0.45, "#b99ae8"), (0.55, "#c8aef0"), (1, "#a17fdb")))
        + place(pattern, opacity=0.35)
        + place(rays(330), opacity=0.7)
        + place(gift(PINK, YELLOW), scale=0.9)
    )


def surprise():
    party = scatter(star(), (-210, -190, 0.6, -15), (190, -120, 0.45, 20)) + scatter(
        heart(), (-250, 130, 0.5, -15), (250, 120, 0.6, 15)
    )
    return (
        place(sky() + place(rainbow(), 0, 190, 2) + hills() + flowers(), scale=0.6)
        + place(mascot(cheering=True), 0, 100, 0.85)
        + party
    )


save("scratch_cover", CARD, cover())
save("scratch_picture", CARD, surprise())
# Neutral greys, so that a tint gives the crayon its colour.
save("crayon", centred(64, 256), crayon(Tone("wax", "#ffffff", "#f2f2f2", "#d8d8d8", "#707070")))
save(
    "background",
    BACKGROUND_BOX,
    rect(*BACKGROUND_BOX, 0, fade((0, "#ffe3b3"), (1, "#ffc998")))
    + "".join(
        disc(
            160 * column + 80 * (row % 2), 110 * row, 22, RAINBOW[(column + 2 * row) % len(RAINBOW)].light, opacity=0.55
        )
        for row in range(-7, 8)
        for column in range(-5, 6)
    ),
)
