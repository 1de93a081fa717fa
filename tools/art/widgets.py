"""Glyphs, and the buttons that carry them."""

from drawing import *

PEN = "currentColor"
HEART = "M0 26C-44 -2 -24 -38 0 -14C24 -38 44 -2 0 26Z"


def _line(d, width=10):
    return stroke(d, PEN, width)


def _solid(d):
    """A filled glyph with soft corners. Inner figures are holes."""
    return f'<path d="{d}" fill="{PEN}" fill-rule="evenodd" stroke="{PEN}" stroke-width="5"/>\n'


def _ring(x, y, radius):
    return f"M{x - radius} {y}a{radius} {radius} 0 1 0 {2 * radius} 0a{radius} {radius} 0 1 0 {-2 * radius} 0Z"


_SPEAKER = _solid("M-28 -9h11l16 -14v46l-16 -14h-11Z")
_NOTES = (
    _line("M-9 18V-19L20 -25V12", 6) + _line("M-8 -15L19 -21", 9) + oval(-17, 19, 11, 9, PEN) + oval(12, 13, 11, 9, PEN)
)
_BACK = _line("M22 0H-20M-3 -19L-22 0L-3 19", 12)
_PAGE = "M-20 -27h26l14 14v40h-40Z"

# Each glyph, which spans about 60 units around the origin, with the tone of its round button.
GLYPHS = {
    "close": (RED, _line("M-17 -17L17 17M17 -17L-17 17", 13)),
    "back": (ORANGE, _BACK),
    "next": (GREEN, flipped(_BACK)),
    "play": (GREEN, _solid("M-13 -22L24 0L-13 22Z")),
    "skip": (BLUE, _solid("M-20 -19L9 0L-20 19Z") + _line("M19 -18V18", 8)),
    "replay": (TEAL, _line("M21 9A23 23 0 1 1 14 -18", 9) + _solid("M25 -27V-6H4Z")),
    "tick": (GREEN, _line("M-21 2L-7 17L22 -16", 13)),
    "plus": (GREEN, _line("M-21 0H21M0 -21V21", 13)),
    "sound_on": (BLUE, _SPEAKER + _line("M10 -10Q17 0 10 10M20 -19Q34 0 20 19", 6)),
    "sound_off": (GREY, _SPEAKER + _line("M12 -9L29 9M29 -9L12 9", 6)),
    "music_on": (PINK, _NOTES),
    "music_off": (GREY, _NOTES + stroke("M-27 -25L27 27", RED.base, 8)),
    "video": (PLUM, _solid("M-28 -14q0 -7 7 -7h42q7 0 7 7v28q0 7 -7 7h-42q-7 0 -7 -7ZM-10 -15V15L17 0Z")),
    "share": (
        TEAL,
        _line("M16 -18L-18 0L16 18", 6) + disc(16, -18, 11, PEN) + disc(-18, 0, 11, PEN) + disc(16, 18, 11, PEN),
    ),
    "camera": (BLUE, _solid("M-28 -14h13l6 -9h18l6 9h13v36h-56Z" + _ring(0, 3, 15)) + disc(0, 3, 7, PEN)),
    "album": (ORANGE, _line("M-26 -22h52v44h-52Z", 6) + _solid("M-25 20L-9 1L2 13L11 5L25 20Z") + disc(10, -9, 6, PEN)),
    "download": (GREEN, _line("M0 -25V7M-14 -5L0 9L14 -5M-23 15v9h46v-9", 9)),
    "star": (ORANGE, _solid(star_outline(32, 15))),
    "heart": (PINK, _solid(HEART)),
    "home": (ORANGE, _solid("M0 -27L29 -1H20V24H8V6H-8V24H-20V-1H-29Z")),
    "settings": (BLUE, _line(_ring(0, 0, 16), 12) + around(rect(-6.5, -31, 13, 14, 4, PEN), 8)),
    "lock": (PLUM, _line("M-13 -5v-8a13 13 0 0 1 26 0v8", 7) + _solid("M-20 -4h40v29h-40Z" + _ring(0, 10, 8))),
    "delete": (
        RED,
        _line("M-23 -18h46M-6 -25h12", 7) + _solid("M-18 -7h36l-3 33h-30ZM-11 -1v21h9v-21ZM2 -1v21h9v-21Z"),
    ),
    "more_games": (PLUM, around(rect(-27, -27, 24, 24, 7, PEN), 4)),
    "mail": (TEAL, _line("M-26 -19h52v38h-52ZM-25 -17L0 5L25 -17", 7)),
    "parents": (
        GREEN,
        disc(-11, -17, 11, PEN)
        + disc(18, -3, 8, PEN)
        + _solid("M-26 24v-9a15 15 0 0 1 30 0v9ZM12 24v-5a8 8 0 0 1 16 0v5Z"),
    ),
    "terms": (BLUE, _line(_PAGE + "M-9 -2h18M-9 12h18", 6)),
    "privacy": (PLUM, _line("M0 -27Q11 -19 24 -19Q26 16 0 28Q-26 16 -24 -19Q-11 -19 0 -27ZM-9 0L-2 8L10 -7", 7)),
    "trophy": (
        ORANGE,
        _solid("M-15 -24h30v16a15 15 0 0 1 -30 0Z")
        + _line("M0 6V22M-12 24h24", 8)
        + paired(_line("M16 -18h11q0 17 -13 18", 5)),
    ),
    "brush": (PINK, _line("M21 -22L2 0", 12) + _solid("M-3 13Q-6 27 -26 24Q-18 20 -18 12Q-13 1 -3 13Z")),
    "eraser": (TEAL, place(_line("M-24 -12h48v24h-48Z", 6) + rect(-5, -12, 29, 24, 0, PEN), turn=-40)),
    "follow": (BLUE, _solid("M-27 -23h54v38h-28l-14 13v-13h-12ZM0 12C-32 -8 -14 -27 0 -14C14 -27 32 -8 0 12Z")),
    "clips": (RED, _line("M-17 -27h34v54h-34Z", 6) + _solid("M-5 -8L8 0L-5 8Z")),
}


def glyph(name, colour=WHITE):
    return f'<g color="{colour}">\n{GLYPHS[name][1]}</g>\n'


def raised_glyph(name, tone):
    """The glyph as it stands out on a button of that tone."""
    if tone is GREY:
        return glyph(name, GREY.line)
    return place(glyph(name, tone.line), y=3, opacity=0.6) + glyph(name)


ROUND_BOX = centred(128)


def round_face(tone):
    return (
        disc(0, 3, 60, INK, opacity=0.22)
        + disc(0, -1, 60, WHITE)
        + disc(0, -1, 54, tone.line)
        + oval(0, -3.5, 52, 49.5, shaded(tone))
        + oval(0, -28, 35, 21, fade((0, WHITE, 0.55), (1, WHITE, 0)))
        + shine(-33, -31, 9, 4.5, -48, 0.8)
    )


def round_button(name, tone=None):
    tone = tone or GLYPHS[name][0]
    return round_face(tone) + place(raised_glyph(name, tone), y=-3)


def slab(width, height, radius, tone):
    """A glossy key that fills the box from the origin. Nothing varies along its middle, so it can be sliced."""
    return (
        rect(2, 8, width - 4, height - 8, radius, INK, opacity=0.2)
        + rect(2, 1, width - 4, height - 6, radius, tone.line)
        + rect(5, 4, width - 10, height - 12, radius - 3, tone.dark)
        + rect(5, 4, width - 10, height - 20, radius - 3, fade((0, tone.light), (0.7, tone.base)))
        + rect(14, 9, width - 28, radius, radius * 0.6, fade((0, WHITE, 0.5), (1, WHITE, 0)))
        + shine(radius * 0.62, radius * 0.55, radius / 4.5, radius / 9, -42, 0.85)
    )


def save_button(name, tone):
    save(name, (0, 0, 160, 104), slab(160, 104, 40, tone), border=[48, 48, 48, 44])
