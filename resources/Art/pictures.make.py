"""Rewards, skeleton pieces, effects, backgrounds and promotion art. Usage: pictures.make.py OUTDIR"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools/art"))
from figures import *
from widgets import *


def coin_pile():
    flat = path(
        "M-54 0v18a54 20 0 0 0 108 0v-18Z", YELLOW._replace(light=YELLOW.dark, base=YELLOW.dark, dark=ORANGE.base)
    )
    flat += oval(0, 0, 54, 20, YELLOW) + oval(0, 0, 36, 11, YELLOW.dark, opacity=0.6)
    stacks = ((0, 46, 7), (-82, 76, 4), (84, 76, 3))
    heap = "".join(place(flat, x + 3 * (i % 2), y - 21 * i) for x, y, count in stacks for i in range(count))
    return heap + place(coin(), 8, 72, 0.95, -12) + scatter(sparkle(YELLOW.base), (-98, -62, 0.8), (100, -36, 0.6))


def coin_bag():
    return (
        path("M-34 -62L-64 -116Q-34 -134 -18 -114Q0 -138 20 -114Q40 -134 64 -116L34 -62Z", PLUM, line=5)
        + path("M-34 -66C-130 -10 -142 122 -50 122H50C142 122 130 -10 34 -66Z", PLUM, line=5)
        + tube("M-38 -64Q0 -52 38 -64M30 -60Q62 -56 70 -30", YELLOW, 10)
        + shine(-68, 6, 30, 9, -58, 0.45)
        + scatter(coin(), (0, 38, 0.9), (98, 100, 0.56, 20), (-104, 106, 0.45, -20))
    )


def lollipop():
    swirl = "M0 0a9 9 0 0 1 18 0a22 22 0 0 1 -44 0a36 36 0 0 1 72 0a50 50 0 0 1 -100 0a64 64 0 0 1 128 0"
    sweet = disc(0, 0, 86, PINK, line=5) + stroke(swirl, WHITE, 13) + shine(-44, -56, 20, 7)
    return place(tube("M0 20V142", CREAM, 14) + place(sweet, y=-40) + place(gift_bow(TEAL), 0, 110, 0.42), turn=16)


def balloons():
    def balloon(tone):
        return path("M0 56l-10 16h20Z", tone) + oval(0, 0, 50, 60, tone) + shine(-20, -28, 17, 8, -55)

    strings = stroke("M-56 44Q-24 90 0 140M58 48Q24 90 0 140M0 -4Q-8 80 0 140", PLUM.line, 3)
    return (
        strings
        + place(balloon(YELLOW), 0, -78)
        + place(balloon(BLUE), -74, -22, 1, -16)
        + place(balloon(RED), 74, -18, 1, 16)
    )


def cupcake():
    icing = "M-86 26C-122 20 -112 -30 -76 -30C-86 -70 -40 -76 -26 -78Q0 -100 28 -78C60 -78 84 -60 76 -30C112 -30 122 20 86 26Q64 46 42 30Q20 48 0 32Q-20 48 -42 30Q-64 46 -86 26Z"
    sprinkles = ((-62, 2, 30), (-34, -50, -30), (4, 10, 60), (40, -48, 20), (68, 0, -40), (-22, -6, -70))
    return (
        path("M-88 20L-68 120Q0 138 68 120L88 20Z", TEAL, line=5)
        + paired(stroke("M17 44L14 120M52 44L42 116", TEAL.line, 4, 0.4))
        + path(icing, PINK, line=5)
        + stroke("M-72 -28Q0 -8 56 -28", PINK.line, 4, 0.4)
        + scatter(stroke("M-6 0H6", WHITE, 7), *((x, y, 1, turn) for x, y, turn in sprinkles))
        + stroke("M2 -116Q6 -134 22 -138", GREEN.line, 5)
        + disc(0, -98, 23, RED)
        + shine(-8, -106, 7, 4)
    )


def hand():
    """Points up. The fingertip is the origin."""
    glove = "M-19 20C-19 -6 19 -6 19 20V64C24 48 50 50 52 72C60 58 82 62 83 84C92 74 110 80 110 100V126Q110 164 88 182H10Q-16 168 -52 118C-66 96 -40 80 -19 112Z"
    return (
        path(glove, SNOW, line=6)
        + stroke("M19 64V94M52 72V98M83 84V104", SNOW.line, 5)
        + stroke("M30 132l3 24M53 132v24M76 132l-3 24", PLUM.light, 5)
        + rect(-2, 176, 102, 36, 16, PLUM, line=6)
    )


def save_rewards():
    gifts = {
        "coins": coin_pile(),
        "coin_bag": coin_bag(),
        "lollipop": lollipop(),
        "balloons": balloons(),
        "cupcake": cupcake(),
        "crown": place(crown(), 0, 70, 1.36),
        "teddy": place(bear_head() + bow_tie(RED, 116), 0, 0, 0.95),
        "present_blue": place(gift(BLUE, PINK), scale=0.86),
        "present_green": place(gift(GREEN, ORANGE), scale=0.86),
    }
    for name, drawing in gifts.items():
        save(f"Gifts/{name}", centred(384), place(drawing, scale=1.28))
    save("Gifts/coin", ROUND_BOX, coin())
    save("Gifts/coins_small", centred(240), place(coin_pile(), scale=0.8))
    save("Gifts/present_small", centred(112), place(gift(PINK, YELLOW), scale=0.33))
    save("Rating/star_on", ROUND_BOX, place(star(), y=4))
    save("Rating/star_off", ROUND_BOX, place(star(GREY), y=4))
    arc = ((-192, 22, 0.72, -20), (192, 22, 0.72, 20), (-104, 2, 0.86, -10), (104, 2, 0.86, 10), (0, -6, 1.05))
    save("Rating/five_stars", centred(480, 144), scatter(star(), *arc))


def save_skeleton_pieces():
    save("GiftBox/box", (-128, -28, 256, 196), gift_box(PINK, YELLOW), joint=(0, 160))
    save("GiftBox/lid", (-144, -72, 288, 80), gift_lid(PINK, YELLOW), joint=(0, 0))
    save("GiftBox/bow", (-120, -160, 240, 108), gift_bow(YELLOW), joint=(0, -66))
    save("GiftBox/shadow", centred(320, 64), oval(0, 0, 160, 32, halo((0.4, INK, 0.35), (1, INK, 0))))
    save("Finger/hand", (-64, -8, 184, 228), hand(), joint=(0, 0))
    ring = "M-52 0a52 52 0 1 0 104 0a52 52 0 1 0 -104 0"
    save(
        "Finger/ring",
        ROUND_BOX,
        disc(0, 0, 52, WHITE, opacity=0.3) + stroke(ring, PINK.base, 15) + stroke(ring, WHITE, 9),
    )
    save("Mascot/body", (-152, -180, 304, 324), plum_body(), joint=(0, 0))
    save("Mascot/body_blink", (-152, -180, 304, 324), plum_body(blink=True), joint=(0, 0))
    save("Mascot/leaf", (-8, -72, 128, 88), leaf(), joint=(0, 0))
    save("Mascot/arm", (-16, -32, 96, 64), plum_arm(), joint=(0, 0))
    save("Mascot/foot", (-24, -12, 80, 64), plum_foot(), joint=(0, 0))


def save_effects():
    save("Effects/rays", centred(512), rays(256, YELLOW.light))
    save(
        "Effects/glow", centred(256), disc(0, 0, 128, halo((0, WHITE), (0.4, YELLOW.light, 0.75), (1, YELLOW.base, 0)))
    )
    save("Effects/sparkle", centred(64), disc(0, 0, 26, halo((0, YELLOW.light), (1, YELLOW.base, 0))) + sparkle())
    save("Effects/confetti", centred(32), path("M-13 -8Q0 -14 13 -8V8Q0 2 -13 8Z", WHITE))
    save("Effects/star", centred(64), path(star_outline(33, 16), WHITE))
    save("Effects/heart", ROUND_BOX, heart())
    save("Effects/cloud", (-160, -96, 320, 144), cloud())


def dusk():
    twinkles = [((i * 577) % 1560 - 780, (i * i * 131) % 1000 - 780, 0.25 + i % 4 / 8) for i in range(44)]
    moon = path("M20 -80A82 82 0 1 0 78 30A66 66 0 0 1 20 -80Z", shaded(YELLOW))
    return (
        rect(*BACKGROUND_BOX, 0, fade((0, "#5b34a3"), (0.42, "#a567d6"), (0.7, "#ffadcb")))
        + scatter(sparkle(YELLOW.light), *twinkles)
        + place(disc(0, 0, 170, halo((0, YELLOW.light, 0.4), (1, YELLOW.light, 0))) + moon, -540, -220)
        + place(scatter(cloud(), *((x, 340 - abs(x) / 7, 1.7) for x in range(-750, 800, 300))), opacity=0.35)
        + path(
            "M-800 350" + "q100 -110 200 -10" * 4 + "q100 -100 200 10" * 4 + "V800H-800Z",
            fade((0, "#ffe3ef"), (1, "#dfb0ef")),
        )
    )


def save_brand():
    save("Mascot/wave", centred(440), place(mascot(), y=16))
    save("Mascot/cheer", centred(440), place(mascot(cheering=True), y=16))
    # The launch screen shows the logo at 300 x 300 and the backgrounds at one pixel a unit: none of them is ever drawn
    # smaller than it is, so none needs mipmaps.
    save("Mascot/logo", centred(300), place(logo(), scale=300 / 512), mipmaps=False)
    save("Backgrounds/meadow", BACKGROUND_BOX, meadow(), mipmaps=False)
    save("Backgrounds/dusk", BACKGROUND_BOX, dusk(), mipmaps=False)
    dots = scatter(sparkle(WHITE), (32, 32, 0.5)) + disc(96, 96, 9, WHITE)
    save("Backgrounds/pattern", (0, 0, 128, 128), rect(0, 0, 128, 128, 0, "#ffe6d2") + dots, wrap="Repeat")
    splash = (
        meadow()
        + place(rays(480), y=20, opacity=0.8)
        + oval(0, 305, 190, 24, GREEN.dark, opacity=0.5)
        + place(mascot(), 0, 70, 1.4)
    )
    save("Splash/Default-Landscape", centred(1600, 900), splash)
    save("Splash/Default-Portrait", centred(900, 1600), splash)


# The words of the pictures that exist once a language, each with its font size.
PROMOTION_WORDS = {
    "en": (("Download", 44), ("More Games", 34), ("NEW", 25)),
    "zh": (("立即下载", 46), ("更多游戏", 46), ("新", 40)),
}


def save_promotion():
    button = slab(360, 112, 46, GREEN) + place(raised_glyph("download", GREEN), 62, 49, 0.9)
    badge = place(slab(240, 240, 56, ORANGE), -120, -116) + place(plum_mark(), 0, -16, 0.44)
    rosette = path(star_outline(46, 37, 12, 0.3), RED, line=3)
    for language, (download, more_games, new) in PROMOTION_WORDS.items():
        save(f"Promotion/download_{language}", (0, 0, 360, 112), button + lettering(*download, 214, 49, GREEN.line))
        save(f"Promotion/more_games_{language}", ICON_BOX, badge + lettering(*more_games, 0, 68, PLUM.line))
        save(f"Promotion/new_{language}", centred(96), rosette + place(lettering(*new, 0, 0, RED.line), turn=-12))
    save(
        "Promotion/banner",
        centred(1080, 400),
        place(meadow(), y=40, scale=0.675) + place(mascot(cheering=True), 0, 44, 0.85),
    )


save_rewards()
save_skeleton_pieces()
save_effects()
save_brand()
save_promotion()
