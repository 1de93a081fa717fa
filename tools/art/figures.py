"""Characters and things that appear in more than one picture. Each is drawn about the origin."""

import cmath
import math

from drawing import *
from widgets import HEART


def eye(blink=False):
    if blink:
        return stroke("M-15 4Q0 -14 15 4", INK, 7)
    return oval(0, 0, 16, 20, INK) + disc(-5, -8, 7, WHITE) + disc(6, 8, 3, WHITE)


def smile():
    mouth = "M-25 0Q0 7 25 0Q23 35 0 35Q-23 35 -25 0Z"
    return path(mouth, INK) + inside(path(mouth, INK), oval(0, 33, 17, 14, PINK.base)) + stroke(mouth, INK)


def face(blink=False):
    """About 200 wide, with the eyes on y = 0."""
    cheeks = paired(oval(78, 32, 21, 13, "#ff7fae", opacity=0.75))
    return cheeks + scatter(eye(blink), (-47, 0), (47, 0)) + place(smile(), y=24)


def sparkle(colour=WHITE):
    return path("M0 -30Q4 -4 30 0Q4 4 0 30Q-4 4 -30 0Q-4 -4 0 -30Z", colour)


def star(tone=YELLOW):
    """About 110 wide."""
    return (
        path(star_outline(62, 31), tone)
        + path(star_outline(40, 20), tone.light, opacity=0.55)
        + shine(-9, -26, 11, 4, -62, 0.85)
    )


def heart(tone=PINK):
    return place(path(HEART, tone, line=2) + shine(-13, -10, 6, 3, -45), scale=2)


def leaf():
    """Grows up and to the right from the origin."""
    return path("M0 0C4 -52 56 -72 112 -58C104 -6 56 22 0 0Z", GREEN, line=5) + stroke(
        "M6 -4Q46 -36 88 -46M36 -24l4 -18M52 -33l16 9", GREEN.line, 4, 0.55
    )


PLUM_OUTLINE = "M0 -112C60 -146 142 -98 142 4C142 92 70 136 0 136C-70 136 -142 92 -142 4C-142 -98 -60 -146 0 -112Z"
LEAF_JOINT, ARM_JOINT, FOOT_JOINT = (6, -140), (126, 36), (52, 120)


def plum_body(blink=False):
    return (
        tube("M0 -108Q-2 -140 14 -164", BROWN, 12)
        + path(PLUM_OUTLINE, PLUM, line=6)
        + inside(path(PLUM_OUTLINE, INK), oval(0, 150, 130, 80, halo((0, PINK.base, 0.6), (1, PINK.base, 0))))
        + stroke("M0 -111Q-16 -88 -13 -62", PLUM.line, 5, 0.5)
        + shine(-82, -68, 34, 16, -45)
        + shine(-115, -22, 7, 7)
        + place(face(blink), y=4)
    )


def plum_arm():
    """The right arm, held out from its shoulder."""
    return path("M-8 -16Q24 -20 42 -22C74 -28 78 22 44 20Q20 18 -8 16Z", PLUM, line=5)


def plum_foot():
    return path("M-18 -6H14V14C52 12 54 46 24 46H-6Q-20 46 -18 24Z", PLUM, line=5)


def plum_mark():
    return place(leaf(), *LEAF_JOINT) + plum_body()


def mascot(cheering=False):
    """The plum, waving or with both arms up. Fits a box of 440."""
    return (
        paired(place(plum_foot(), *FOOT_JOINT))
        + place(plum_arm(), *ARM_JOINT, turn=-38)
        + flipped(place(plum_arm(), *ARM_JOINT, turn=-38 if cheering else 42))
        + place(leaf(), *LEAF_JOINT)
        + plum_body(blink=cheering)
    )


def logo():
    """The plum on a golden rosette, 500 wide."""
    return (
        path(star_outline(250, 220, 16, 0.5), YELLOW, line=6)
        + disc(0, 0, 200, CREAM, line=5)
        + place(plum_mark(), y=30, scale=1.02)
        + scatter(sparkle(YELLOW.dark), (-108, -122, 0.7), (160, -62, 0.45))
    )


BEAR_FUR = Tone("fur", "#e9b77c", "#dba062", "#c4854a", BROWN.line)


def bear_head():
    return (
        paired(disc(95, -92, 46, BEAR_FUR, line=5) + disc(97, -94, 26, "#f9cdb4"))
        + oval(0, 0, 130, 112, BEAR_FUR, line=5)
        + shine(-62, -68, 30, 12, -30, 0.35)
        + paired(oval(86, 32, 21, 14, "#ff8f9c", opacity=0.7))
        + scatter(eye(), (-48, -12, 0.85), (48, -12, 0.85))
        + oval(0, 44, 54, 43, shaded(CREAM))
        + path("M-15 57Q0 88 15 57L0 50Z", PINK.dark)
        + stroke("M0 32V47M-26 50Q-12 66 0 47Q12 66 26 50", INK, 5)
        + path("M-19 20Q0 10 19 20Q18 36 0 39Q-18 36 -19 20Z", INK)
        + shine(-6, 21, 7, 3, -8)
    )


def bow_tie(tone, y):
    wing = path("M0 0Q30 -30 52 -26Q64 0 52 26Q30 30 0 0Z", tone) + stroke("M18 -3l14 -6M18 3l14 6", tone.line, 3, 0.6)
    return place(paired(wing) + disc(0, 0, 14, tone), y=y)


def crown():
    """Stands on y = 0."""
    return (
        path("M-72 0L-88 -84L-44 -48L0 -104L44 -48L88 -84L72 0Q0 14 -72 0Z", YELLOW, line=5)
        + scatter(disc(0, 0, 12, PINK), (-88, -86), (0, -106), (88, -86))
        + path("M-77 -16Q0 -4 77 -16L74 6Q0 20 -74 6Z", ORANGE, line=5)
        + oval(0, -42, 14, 18, RED)
        + shine(-4, -48, 6, 3, -60)
        + paired(disc(48, -29, 8, BLUE, line=3))
    )


def coin():
    return (
        disc(0, 4, 56, YELLOW.line)
        + disc(0, -2, 55, YELLOW)
        + disc(0, -2, 41, fade((0, ORANGE.base), (1, YELLOW.base)))
        + place(path(star_outline(33, 17), ORANGE.dark), y=2)
        + place(path(star_outline(33, 17), YELLOW.light), y=-1)
        + stroke("M-44 -20A48 48 0 0 1 -18 -46", WHITE, 5, 0.9)
    )


def gift_box(tone, ribbon):
    return (
        rect(-120, -20, 240, 180, 22, tone, line=5)
        + paired(scatter(disc(0, 0, 11, WHITE, opacity=0.5), (92, 46), (56, 76), (92, 106), (56, 134)))
        + rect(-26, -20, 52, 180, 0, ribbon, line=5)
        + rect(-118, -18, 236, 36, 14, tone.line, opacity=0.35)
    )


def gift_lid(tone, ribbon):
    return (
        rect(-138, -66, 276, 68, 20, tone, line=5)
        + stroke("M-118 -51H-48M48 -51H84", WHITE, 8, 0.6)
        + rect(-30, -66, 60, 68, 4, ribbon, line=5)
    )


def gift_bow(ribbon):
    loop = path("M8 -80C26 -150 110 -178 112 -114C112 -70 56 -62 8 -70Z", ribbon, line=5)
    fold = path("M16 -80Q50 -122 74 -108Q70 -84 16 -76Z", ribbon.line, opacity=0.45)
    return paired(loop + fold + shine(70, -136, 17, 5, -18)) + rect(-25, -104, 50, 44, 17, ribbon, line=5)


def gift(tone, ribbon):
    return gift_box(tone, ribbon) + gift_lid(tone, ribbon) + gift_bow(ribbon)


def crayon(tone):
    """Upright, 64 by 256."""
    return (
        path("M-20 -70L-7 -118Q0 -128 7 -118L20 -70Z", tone)
        + rect(-27, -74, 54, 196, 10, tone)
        + rect(-29, -46, 58, 140, 4, tone.light)
        + stroke("M-29 -46h58v140h-58Z", tone.line)
        + stroke("M-27 -26q9 -10 18 0t18 0t18 0M-27 74q9 -10 18 0t18 0t18 0", tone.line, 5, 0.7)
        + oval(0, 24, 14, 30, tone.dark)
        + stroke("M-19 -8V54M-6 -102l-5 20", WHITE, 4, 0.7)
    )


def jelly(tone=RED):
    outline = "M-128 84C-122 10 -112 -58 -78 -84Q-58 -104 -36 -94Q0 -116 36 -94Q58 -104 78 -84C112 -58 122 10 128 84Q112 112 74 102Q38 122 0 108Q-38 122 -74 102Q-112 112 -128 84Z"
    return (
        path(outline, tone, line=5)
        + paired(stroke("M38 -88Q72 -30 74 96", tone.light, 7, 0.45))
        + stroke("M-80 -58Q-100 -24 -104 22", WHITE, 11, 0.65)
        + shine(-6, -86, 22, 6, -4)
    )


def melon_slice():
    pip = path("M0 -8Q9 6 0 8Q-9 6 0 -8Z", INK)
    return (
        path("M-100 -30A100 100 0 0 0 100 -30Z", GREEN)
        + path("M-87 -28A87 85 0 0 0 87 -28Z", "#f2ffd9")
        + path("M-78 -28A78 75 0 0 0 78 -28Z", shaded(RED))
        + scatter(pip, (-50, -6, 1, 50), (-25, 16, 1, 25), (0, -6), (25, 16, 1, -25), (50, -6, 1, -50))
    )


def flower(tone):
    return around(oval(0, -17, 12, 16, tone.light), 5) + disc(0, 0, 10, YELLOW.dark)


def cloud():
    return path(
        "M-110 40C-165 40 -160 -30 -108 -24C-108 -84 -30 -104 -2 -56C30 -92 96 -66 88 -18C156 -30 166 40 106 40Z",
        fade((0.4, WHITE), (1, "#eaf3ff")),
    )


def sun():
    return (
        disc(0, 0, 210, halo((0.3, YELLOW.light, 0.9), (1, YELLOW.light, 0)))
        + around(stroke("M0 -104V-128", YELLOW.base, 15), 12)
        + disc(0, 0, 84, shaded(YELLOW))
        + place(face(blink=True), y=-8, scale=0.62)
    )


def tree():
    """A plum tree that stands on the origin."""
    crown_outline = "M-84 -110C-160 -110 -166 -212 -104 -226C-110 -306 -20 -334 16 -292C74 -326 138 -270 112 -218C170 -196 152 -108 84 -110Q0 -80 -84 -110Z"
    fruit = disc(0, 0, 16, shaded(PLUM)) + shine(-5, -6, 5, 3)
    return (
        oval(0, 0, 80, 13, GREEN.dark, opacity=0.35)
        + path("M-26 0Q-12 -60 -18 -130H18Q12 -60 26 0Q0 8 -26 0Z", shaded(BROWN))
        + path(crown_outline, fade((0, "#9fe070"), (1, "#4cb257")))
        + scatter(fruit, (-88, -164), (-48, -248), (-14, -176), (52, -252), (84, -166), (28, -128))
    )


def rainbow():
    """Stands on y = 0, 520 wide."""
    return "".join(
        stroke(f"M{-radius} 0A{radius} {radius} 0 0 1 {radius} 0", tone.base, 23)
        for radius, tone in zip(range(248, 0, -22), RAINBOW)
    )


def rays(radius, colour=WHITE, count=12):
    edges = [cmath.rect(1.1 * radius, math.pi * i / count) for i in range(2 * count)]
    wedges = (f"M0 0L{a.real:.1f} {a.imag:.1f}L{b.real:.1f} {b.imag:.1f}Z" for a, b in zip(edges[::2], edges[1::2]))
    spokes = path("".join(wedges), INK)
    return inside(spokes, disc(0, 0, radius, halo((0.2, colour), (1, colour, 0))))


# Backgrounds are square, so that one picture covers both orientations. The middle 740 units always show.
BACKGROUND_BOX = centred(1600)


def sky():
    return (
        rect(*BACKGROUND_BOX, 0, fade((0, "#6cc4fb"), (0.35, "#aee3ff"), (0.56, "#ffeedd"), (0.66, "#ffd9de")))
        + scatter(
            cloud(),
            (-560, -250, 0.95),
            (290, -300, 0.6),
            (700, -70, 0.7),
            (-200, -560, 1.1),
            (250, -690, 0.8),
            (620, -560),
            (-660, -640, 0.7),
        )
        + place(sun(), 560, -240, 0.85)
    )


def hills():
    return (
        path("M-800 130Q-560 0 -260 120T320 110T800 110V800H-800Z", "#b9e9b4")
        + path("M-800 200Q-480 110 -120 200T800 160V800H-800Z", fade((0, "#b5ea7f"), (0.4, "#86d465")))
        + scatter(tree(), (-650, 215, 0.95), (-450, 180, 0.5), (660, 240, 0.8))
        + path("M-800 330Q-400 240 0 280T800 300V800H-800Z", fade((0, "#a2e26c"), (1, "#55b957")))
    )


def flowers():
    tuft = stroke("M-14 0l-6 -16M0 0v-24M14 0l6 -16", GREEN.dark, 6, 0.55)
    return (
        scatter(tuft, (-500, 345), (440, 350), (-270, 440), (90, 690), (300, 560), (-600, 620), (660, 520), (-190, 770))
        + scatter(
            flower(SNOW),
            (-720, 370),
            (-380, 330, 0.7),
            (560, 345, 0.8),
            (220, 730, 1.3),
            (-300, 580, 1.1),
            (520, 660, 1.2),
        )
        + scatter(
            flower(PINK), (-600, 345, 0.8), (720, 360), (310, 450, 0.9), (-130, 690, 1.2), (-520, 520), (-700, 720, 1.3)
        )
    )


def meadow():
    return sky() + place(rainbow(), -300, 185, 1.25, opacity=0.6) + hills() + flowers()


def palette_board():
    board = "M10 -78C84 -78 112 -26 102 16C94 46 62 26 48 44C38 60 58 84 4 84C-66 84 -104 44 -104 0C-104 -46 -54 -78 10 -78Z"
    wells = ((-58, 30), (-64, -16), (-26, -46), (22, -48), (64, -20), (-10, 52))
    return path(board, CREAM) + "".join(
        disc(x, y, 17, tone, line=3) + shine(x - 5, y - 6, 5, 3) for (x, y), tone in zip(wells, RAINBOW)
    )


ICON_BOX = centred(256)


def icon_tile(tone, subject, radius):
    return inside(
        rect(*ICON_BOX, radius, INK),
        rect(*ICON_BOX, 0, shaded(tone))
        + place(rays(220), opacity=0.4)
        + scatter(sparkle(), (-94, -88, 0.5), (100, 70, 0.35))
        + subject,
    )


# The tone and the subject of each game's icon.
GAME_ICONS = {
    "paint": (ORANGE, place(palette_board(), -4, 8) + place(crayon(PINK), 52, 14, 0.72, 212)),
    "jelly": (
        TEAL,
        place(jelly() + place(face(), y=-4, scale=0.85), -6, -8, 0.76) + place(melon_slice(), 56, 68, 0.55, -22),
    ),
    "dressup": (PINK, place(bear_head() + place(crown(), 0, -92, 0.85), 0, 32, 0.7)),
}
