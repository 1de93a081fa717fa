"""Frames, buttons, bars and day cells. Usage: controls.make.py OUTDIR"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools/art"))
from figures import *
from widgets import *


def panel(tone):
    return (
        rect(2, 12, 252, 244, 62, INK, opacity=0.25)
        + rect(2, 2, 252, 246, 62, tone.line)
        + rect(6, 6, 244, 236, 58, tone.dark)
        + rect(6, 6, 244, 229, 58, fade((0, tone.light), (0.28, tone.base)))
        + rect(21, 21, 214, 203, 44, tone.line, opacity=0.55)
        + rect(24, 24, 208, 197, 41, CREAM.dark)
        + rect(24, 31, 208, 190, 41, fade((0.2, "#fffaf0"), (0.8, CREAM.base)))
        + stroke("M16 52Q22 22 52 15", WHITE, 5, 0.75)
    )


def ribbon(tone):
    tail = path("M150 36H236L212 72L236 110H150Z", tone._replace(light=tone.base, base=tone.dark))
    fold = path("M150 110V86H186Z", tone.line)
    return (
        paired(tail + fold)
        + rect(-188, 4, 376, 88, 20, tone)
        + rect(-176, 11, 352, 28, 13, fade((0, WHITE, 0.5), (1, WHITE, 0)))
        + stroke("M-168 82H168", tone.light, 3, 0.7)
    )


def well(size, radius, rim, floor):
    """A hollow that other things lie in."""
    return rect(0, 0, size, size, radius, rim) + rect(3, 8, size - 6, size - 11, radius - 4, floor)


def save_frames():
    for tone in (PLUM, PINK, BLUE, ORANGE):
        save(f"Frames/panel_{tone.name}", (0, 0, 256, 256), panel(tone), border=[80] * 4)
        save(f"Frames/ribbon_{tone.name}", (-240, 0, 480, 116), ribbon(tone), border=[110, 0, 110, 0])
    card = (
        rect(2, 8, 92, 88, 26, INK, opacity=0.15) + rect(2, 2, 92, 88, 26, CREAM.dark) + rect(5, 5, 86, 81, 23, WHITE)
    )
    photo = (
        rect(2, 8, 124, 120, 18, INK, opacity=0.25)
        + rect(2, 2, 124, 120, 18, GREY.base)
        + rect(4, 4, 120, 116, 16, WHITE)
    )
    icon_rim = stroke(
        "M48 6H80A42 42 0 0 1 122 48V80A42 42 0 0 1 80 122H48A42 42 0 0 1 6 80V48A42 42 0 0 1 48 6Z", WHITE, 11
    )
    bubble = path(
        "M44 4H136Q176 4 176 44V108Q176 148 136 148H112L90 176L68 148H44Q4 148 4 108V44Q4 4 44 4Z",
        SNOW._replace(line=PINK.dark),
        line=6,
    )
    save("Frames/card", (0, 0, 96, 96), card, border=[36] * 4)
    save("Frames/well", (0, 0, 96, 96), well(96, 26, "#e9c592", "#fce9c6"), border=[36] * 4)
    save("Frames/photo", (0, 0, 128, 128), photo, border=[32] * 4)
    save("Frames/icon_rim", (0, 0, 128, 128), icon_rim, border=[52] * 4)
    save("Frames/bubble", (0, 0, 180, 180), bubble)
    save("Frames/rounded", (0, 0, 64, 64), rect(0, 0, 64, 64, 24, WHITE), border=[26] * 4)
    save("Frames/circle", ROUND_BOX, disc(0, 0, 63, WHITE))
    save("Frames/shade", (0, 0, 8, 128), rect(0, 0, 8, 128, 0, fade((0, INK, 0), (1, INK, 0.85))))


def save_buttons():
    for tone in (PLUM, PINK, RED, ORANGE, YELLOW, GREEN, TEAL, BLUE, GREY, CREAM):
        save_button(f"Buttons/button_{tone.name}", tone)
        save(f"Buttons/key_{tone.name}", (0, 0, 96, 96), slab(96, 96, 26, tone), border=[36] * 4)
        save(f"Buttons/round_{tone.name}", ROUND_BOX, round_face(tone))
    for name in GLYPHS:
        save(f"Icons/{name}", ROUND_BOX, round_button(name))
        save(f"Glyphs/{name}", centred(96), place(glyph(name), scale=1.35))
    save("Icons/mute_mark", ROUND_BOX, stroke("M-33 -35L33 31", WHITE, 17) + stroke("M-33 -35L33 31", RED.dark, 10))


def save_progress():
    track = rect(0, 0, 128, 48, 24, WHITE) + rect(4, 4, 120, 40, 20, PLUM.line) + rect(6, 10, 116, 33, 16, PLUM.dark)
    fill = rect(0, 0, 64, 32, 16, shaded(YELLOW)) + rect(9, 4, 46, 8, 4, WHITE, opacity=0.7)
    spinner = "".join(place(disc(0, -46, 6 + i, WHITE, opacity=round(0.3 + i / 10, 1)), turn=45 * i) for i in range(8))
    save("Progress/track", (0, 0, 128, 48), track, border=[26, 0, 26, 0])
    save("Progress/fill", (0, 0, 64, 32), fill, border=[16, 0, 16, 0])
    save("Progress/spinner", ROUND_BOX, spinner)
    save("Progress/dot_on", centred(32), disc(0, 0, 14, WHITE) + disc(0, 0, 11, shaded(PINK)))
    save("Progress/dot_off", centred(32), disc(0, 0, 11, INK, opacity=0.25) + disc(0, 0, 9, WHITE))


def save_day_cells():
    box, border = (0, 0, 176, 224), [40] * 4
    pale_pink = Tone("pale", "#ffe0ec", "#ffbbd5", PINK.base, PINK.line)
    glow = "".join(
        rect(i, i, 160 - 2 * i, 160 - 2 * i, 58 - i, YELLOW.light, opacity=round(0.02 + i / 160, 3))
        for i in range(0, 28, 2)
    )
    save("Day/block", box, slab(176, 224, 30, pale_pink), border=border)
    save("Day/block_today", box, slab(176, 224, 30, YELLOW), border=border)
    save("Day/claimed", box, rect(2, 1, 172, 218, 30, PLUM.dark, opacity=0.24), border=border)
    save("Day/item", (0, 0, 136, 136), well(136, 24, "#f094b9", "#fff5f9"), border=[32] * 4)
    save("Day/item_today", (0, 0, 136, 136), well(136, 24, "#f0ab2e", "#fffbe2"), border=[32] * 4)
    save("Day/glow", (0, 0, 160, 160), glow, border=[64] * 4)
    tick = "M-38 2L-12 30L40 -30"
    save(
        "Day/tick",
        ROUND_BOX,
        stroke(tick, WHITE, 40) + tube(tick, GREEN, 20) + stroke("M-38 -1l8 8M22 -14L38 -32", WHITE, 5, 0.6),
    )


save_frames()
save_buttons()
save_progress()
save_day_cells()
