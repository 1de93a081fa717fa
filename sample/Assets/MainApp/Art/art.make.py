"""The catalogue's background and game icons. Usage: art.make.py OUTDIR"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[4] / "tools/art"))
from figures import *


def bunting():
    def flag(i):
        x = 100 * i - 750
        sag = (x % 800 - 400) / 400
        return place(path("M-32 0H32L0 62Z", shaded(RAINBOW[i % len(RAINBOW)])), x, 80 * (1 - sag * sag), 1, -22 * sag)

    return "".join(map(flag, range(16))) + paired(stroke("M0 0Q400 160 800 0", WHITE, 6))


# The catalogue's camera always shows 7.2 units of height, at 100 pixels a unit on a landscape screen and magnified on a
# portrait one, so only the middle of the square meadow is ever seen, and never smaller than drawn: a band of it, a
# little taller than the screen, and without mipmaps.
save("background", (-800, -380, 1600, 760), meadow() + place(bunting(), y=-470), mipmaps=False)

for name, (tone, subject) in GAME_ICONS.items():
    rim = rect(-140, -132, 280, 276, 64, INK, opacity=0.22) + rect(-140, -142, 280, 278, 64, WHITE)
    save(f"icon_{name}", centred(288), rim + place(icon_tile(tone, subject, 53), y=-3))
