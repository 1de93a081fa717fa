"""The bear, its room and its clothes, all drawn about the bear's centre so that they fit. Usage: art.make.py OUTDIR"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[5] / "tools/art"))
from figures import *

HEAD_Y = -120
EYE_X, EYE_Y = 48, HEAD_Y - 12
SHIRT = "M-72 -28Q0 14 72 -28Q124 -24 168 40Q148 72 114 82Q124 125 112 168Q0 204 -112 168Q-124 125 -114 82Q-148 72 -168 40Q-124 -24 -72 -28Z"
HAT_BOX, SHIRT_BOX, GLASSES_BOX = (-150, -390, 300, 220), (-176, -40, 352, 240), (-136, -188, 272, 112)


def bear():
    sole = oval(66, 232, 25, 20, CREAM.dark) + scatter(disc(0, 0, 7, CREAM.dark), (44, 205), (66, 199), (88, 205))
    return (
        paired(oval(128, 65, 38, 78, BEAR_FUR, -35, line=5) + oval(152, 102, 17, 20, CREAM.dark, -35))
        + oval(0, 95, 112, 130, BEAR_FUR, line=5)
        + oval(0, 102, 70, 78, shaded(CREAM))
        + paired(oval(66, 222, 54, 46, BEAR_FUR, line=5) + sole)
        + place(bear_head(), y=HEAD_Y)
    )


def shirt(tone, print_, trim):
    cloth = path(SHIRT, shaded(tone))
    edges = stroke("M-72 -28Q0 14 72 -28M112 168Q0 204 -112 168", trim, 28)
    edges += paired(path("M168 40Q148 72 114 82L110 68Q140 60 159 28Z", trim))
    return (
        cloth
        + inside(cloth, print_ + edges)
        + stroke(SHIRT, tone.line, 5)
        + paired(stroke("M114 82Q110 60 100 44", tone.line))
    )


def sailor_shirt():
    stripes = "".join(stroke(f"M-170 {y}Q0 {y + 40} 170 {y}", BLUE.base, 15) for y in range(4, 160, 33))
    return shirt(SNOW._replace(line=BLUE.line), stripes, BLUE.dark) + bow_tie(RED, 18)


def heart_shirt():
    dots = "".join(
        disc(x + 22 * (y // 40 % 2), y, 7, WHITE, opacity=0.7) for y in range(10, 180, 40) for x in range(-176, 176, 44)
    )
    return shirt(PINK, dots, WHITE) + place(heart(RED), 0, 84)


def party_hat():
    cone = "M-66 -208L0 -350L66 -208Q0 -184 -66 -208Z"
    stripes = "".join(stroke(f"M-80 {y}Q0 {y + 6} 80 {y - 44}", YELLOW.base, 16) for y in (-196, -238, -280))
    frill = "".join(disc(x, -197 - x * x / 400, 13, PINK, line=3) for x in (-60, 60, -40, 40, -20, 20, 0))
    return (
        path(cone, shaded(TEAL))
        + inside(path(cone, INK), stripes)
        + stroke(cone, TEAL.line, 5)
        + frill
        + disc(0, -354, 20, PINK)
    )


def sun_hat():
    return (
        oval(0, -212, 144, 34, YELLOW, line=5)
        + path("M-80 -220C-84 -330 84 -330 80 -220Q0 -190 -80 -220Z", YELLOW, line=5)
        + path("M-77 -248Q0 -220 77 -248L80 -220Q0 -190 -80 -220Z", RED)
        + shine(-36, -276, 22, 8, -30)
        + place(around(oval(0, -17, 12, 16, SNOW, line=2), 5) + disc(0, 0, 10, ORANGE, line=2), 52, -234)
    )


def glasses(tone, lens, glass):
    """`lens` is path data about one eye."""
    side = place(
        path(lens, glass, opacity=0.22) + tube(lens, tone, 6) + stroke("M-20 -10l10 -10", WHITE, 4, 0.8),
        EYE_X + 3,
        EYE_Y,
    )
    return (
        paired(tube(f"M88 {EYE_Y - 8}L126 {EYE_Y - 14}", tone, 5))
        + tube(f"M-14 {EYE_Y - 6}Q0 {EYE_Y - 16} 14 {EYE_Y - 6}", tone, 5)
        + paired(side)
    )


def window():
    pane = rect(-130, -150, 260, 290, 24, INK)
    view = (
        rect(-130, -150, 260, 290, 0, fade((0, "#7ccbfb"), (1, "#e3f6ff")))
        + place(sun(), 56, -76, 0.4)
        + place(cloud(), -60, -40, 0.45)
    )
    view += oval(0, 170, 220, 90, GREEN.light) + place(tree(), -56, 116, 0.35)
    curtain = path("M170 -176H70Q84 -30 146 30Q116 100 124 170H170Z", PINK) + tube("M142 30H172", YELLOW, 9)
    return (
        rect(-144, -164, 288, 318, 34, CREAM)
        + inside(pane, view)
        + stroke("M0 -150V140M-130 0H130", CREAM.base, 10)
        + paired(curtain)
        + tube("M-188 -178H188", BROWN, 10)
    )



def beach_ball(radius):
    """A toy on the floor, drawn flat in six coloured gores so that it reads as a ball and not as a button."""
    gores = ""
    for i, tone in enumerate((RED, YELLOW, BLUE, RED, YELLOW, BLUE)):
        a, b = math.radians(60 * i - 20), math.radians(60 * i + 40)
        gores += path(f"M0 0L{radius * math.cos(a):.1f} {radius * math.sin(a):.1f}"
                      f"A{radius} {radius} 0 0 1 {radius * math.cos(b):.1f} {radius * math.sin(b):.1f}Z", tone.base)
    rim = f"M{-radius} 0A{radius} {radius} 0 1 0 {radius} 0A{radius} {radius} 0 1 0 {-radius} 0Z"
    return gores + disc(0, 0, radius * 0.22, WHITE) + stroke(rim, PLUM.line)

def room():
    wall = rect(*BACKGROUND_BOX, 0, "#d5f3ea") + "".join(
        rect(x, -800, 60, 1000, 0, "#c3ecdf") for x in range(-790, 800, 120)
    )
    wall += place(
        scatter(
            sparkle(),
            *((x + 120 * (y // 160 % 2), y, 0.5) for y in range(-760, 100, 160) for x in range(-760, 800, 240)),
        ),
        opacity=0.9,
    )
    boards = "".join(stroke(f"M{x} 200L{x * 2.2:g} 800", BROWN.dark, 4, 0.3) for x in range(-770, 800, 140))
    floor = (
        rect(-800, 190, 1600, 610, 0, fade((0, "#efc38c"), (1, "#f9dcae")))
        + boards
        + rect(-810, 160, 1620, 38, 0, CREAM)
    )
    rug = oval(0, 310, 350, 88, PLUM.light) + oval(0, 310, 305, 72, "#f0d9ff") + oval(0, 310, 240, 53, PINK.light)
    portrait = (
        rect(-84, -84, 168, 168, 20, YELLOW)
        + rect(-68, -68, 136, 136, 10, CREAM.light)
        + place(plum_mark(), 0, 12, 0.33)
    )
    books = "".join(
        rect(-140 + 32 * i, -height, 30, height, 5, tone)
        for i, (tone, height) in enumerate(((RED, 92), (BLUE, 78), (YELLOW, 100), (GREEN, 84)))
    )
    shelf = books + place(gift(PLUM, YELLOW), 78, -48, 0.3) + rect(-164, 0, 328, 20, 9, BROWN)
    plant = (
        scatter(leaf(), (0, -70, 1, -20), (0, -70, 1.1, -62), (0, -70, 1, -108))
        + path("M-50 -70H50L38 0H-38Z", ORANGE)
        + rect(-58, -84, 116, 24, 10, ORANGE)
    )
    ball = oval(6, 48, 46, 11, INK, opacity=0.18) + beach_ball(46)
    return (
        wall
        + floor
        + rug
        + place(window(), -500, -110)
        + place(portrait, 520, -220, 0.9, 4)
        + place(shelf, 520, 40)
        + place(plant, -660, 270)
        + place(ball, 360, 230)
        + place(rainbow(), 0, -520, 0.7, opacity=0.7)
        + scatter(cloud(), (-140, -516, 0.5), (140, -516, 0.5))
    )


save("background", BACKGROUND_BOX, room())
save("bear", centred(400, 560), bear())
save("hat_party", HAT_BOX, party_hat())
save("hat_sun", HAT_BOX, sun_hat())
save("hat_crown", HAT_BOX, place(crown(), y=-208))
save("shirt_sailor", SHIRT_BOX, sailor_shirt())
save("shirt_heart", SHIRT_BOX, heart_shirt())
save("shirt_star", SHIRT_BOX, shirt(GREEN, "", YELLOW.base) + place(star(), 0, 92, 0.95))
save("glasses_round", GLASSES_BOX, glasses(BLUE, "M-36 0a36 36 0 1 0 72 0a36 36 0 1 0 -72 0Z", BLUE.light))
save("glasses_heart", GLASSES_BOX, glasses(RED, "M0 38C-72 -2 -32 -58 0 -28C32 -58 72 -2 0 38Z", PINK.base))
