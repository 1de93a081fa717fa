"""The palette and the few SVG shapes that every picture is drawn with.

A shape is a string of SVG, so `+` lays one over another. As in SVG, y points down. A paint is either a Tone
(shaded and outlined) or a plain colour (flat, with no outline).
"""

import json
import math
import sys
import zlib
from pathlib import Path
from typing import NamedTuple


class Tone(NamedTuple):
    name: str
    light: str
    base: str
    dark: str
    line: str


PLUM = Tone("plum", "#cf8df0", "#a558d6", "#8039b4", "#57227f")
PINK = Tone("pink", "#ffb8d4", "#ff82b0", "#ec5a93", "#ac3166")
RED = Tone("red", "#ff9a8c", "#f95f5c", "#dc3f48", "#9e2635")
ORANGE = Tone("orange", "#ffc877", "#ff9f38", "#ef7d1c", "#ad5210")
YELLOW = Tone("yellow", "#fff4ae", "#ffdc55", "#fbb92c", "#b87414")
GREEN = Tone("green", "#b6ee7c", "#72cc4c", "#48a83c", "#2b7430")
TEAL = Tone("teal", "#98f0dc", "#45cfbb", "#24ab9f", "#15756f")
BLUE = Tone("blue", "#a0deff", "#52b4f7", "#318ee0", "#1f5ea3")
GREY = Tone("grey", "#f4f1f5", "#dcd6df", "#bdb4c3", "#877c90")
CREAM = Tone("cream", "#fffef9", "#fff4dc", "#fbdfb2", "#c8935a")
BROWN = Tone("brown", "#e8b377", "#cf8f52", "#b06f3b", "#73421f")
SNOW = Tone("snow", "#ffffff", "#ffffff", "#e4dcf5", "#6b4a8c")
TONES = (PLUM, PINK, RED, ORANGE, YELLOW, GREEN, TEAL, BLUE, GREY, CREAM, BROWN, SNOW)
RAINBOW = (RED, ORANGE, YELLOW, GREEN, BLUE, PLUM)
INK = "#40204f"
WHITE = "#ffffff"
OUTLINE = 4

_definitions = {}


def _define(tag, attributes, content):
    """Registers a gradient or clip and answers its reference. A picture carries only those that it uses."""
    name = f"{tag[0]}{zlib.crc32((attributes + content).encode()):08x}"
    _definitions[f"url(#{name})"] = f'<{tag} id="{name}" {attributes}>{content}</{tag}>\n'
    return f"url(#{name})"


def _stops(stops):
    return "".join(
        f'<stop offset="{at}" stop-color="{colour}" stop-opacity="{alpha[0] if alpha else 1}"/>'
        for at, colour, *alpha in stops
    )


def fade(*stops):
    """A top-to-bottom gradient of (offset, colour) or (offset, colour, opacity) stops."""
    return _define("linearGradient", 'x2="0" y2="1"', _stops(stops))


def halo(*stops):
    """A gradient from the centre outwards."""
    return _define("radialGradient", 'r="0.5"', _stops(stops))


def shaded(tone):
    return fade((0, tone.light), (0.5, tone.base), (1, tone.dark))


def _shape(geometry, paint, line=OUTLINE, opacity=1):
    style = f'fill="{paint}"'
    if isinstance(paint, Tone):
        style = f'fill="{shaded(paint)}" stroke="{paint.line}" stroke-width="{line}"'
    if opacity != 1:
        style += f' opacity="{opacity}"'
    return f"<{geometry} {style}/>\n"


def path(d, paint, **style):
    return _shape(f'path d="{d}"', paint, **style)


def rect(x, y, width, height, radius, paint, **style):
    return _shape(f'rect x="{x:g}" y="{y:g}" width="{width:g}" height="{height:g}" rx="{radius:g}"', paint, **style)


def oval(x, y, rx, ry, paint, turn=0, **style):
    turned = f' transform="rotate({turn:g} {x:g} {y:g})"' if turn else ""
    return _shape(f'ellipse cx="{x:g}" cy="{y:g}" rx="{rx:g}" ry="{ry:g}"{turned}', paint, **style)


def disc(x, y, radius, paint, **style):
    return oval(x, y, radius, radius, paint, **style)


def stroke(d, colour, width=OUTLINE, opacity=1, dash="none"):
    return (
        f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width:g}" opacity="{opacity}"'
        f' stroke-dasharray="{dash}"/>\n'
    )


def tube(d, tone, width):
    """A thick line with an outline."""
    return stroke(d, tone.line, width + 2 * OUTLINE) + stroke(d, tone.base, width)


def shine(x, y, rx, ry, turn=-35, opacity=0.6):
    return oval(x, y, rx, ry, WHITE, turn, opacity=opacity)


def lettering(words, size, x, y, outline):
    """White words centred on a point, for the few pictures that exist once a language."""
    font = "Quicksand" if words.isascii() else "WenQuanYi Micro Hei"
    return (
        f'<text x="{x}" y="{y + 0.35 * size:g}" font-family="{font}" font-weight="bold" font-size="{size}"'
        f' text-anchor="middle" fill="{WHITE}" stroke="{outline}" stroke-width="{size / 5:g}"'
        f' paint-order="stroke">{words}</text>\n'
    )


def place(shapes, x=0, y=0, scale=1, turn=0, opacity=1):
    transform = f"translate({x:g} {y:g}) rotate({turn:g}) scale({scale:g})"
    return f'<g transform="{transform}" opacity="{opacity}">\n{shapes}</g>\n'


def scatter(shapes, *places):
    """One copy at each (x, y[, scale[, turn]])."""
    return "".join(place(shapes, *where) for where in places)


def flipped(shapes):
    return f'<g transform="scale(-1 1)">\n{shapes}</g>\n'


def paired(shapes):
    """The shapes and their mirror image about x = 0."""
    return shapes + flipped(shapes)


def around(shapes, count):
    """Copies turned evenly about the origin."""
    return "".join(place(shapes, turn=360 * i / count) for i in range(count))


def inside(window, shapes):
    """The part of the shapes that lies within the window, itself a shape."""
    return f'<g clip-path="{_define("clipPath", "", window)}">\n{shapes}</g>\n'


def star_outline(outer, inner, points=5, soften=0.2):
    """Path data of a star about the origin, its corners rounded."""
    corners = [
        complex(math.sin(math.pi * i / points), -math.cos(math.pi * i / points)) * (inner if i % 2 else outer)
        for i in range(2 * points)
    ]
    d = ""
    for i, corner in enumerate(corners):
        before, after = (corner + (corners[(i + step) % len(corners)] - corner) * soften for step in (-1, 1))
        start, control, end = (f"{point.real:.1f} {point.imag:.1f}" for point in (before, corner, after))
        d += f"{'L' if i else 'M'}{start}Q{control} {end}"
    return d + "Z"


def centred(width, height=None):
    """The box of that size about the origin."""
    height = height or width
    return (-width / 2, -height / 2, width, height)


def save(name, box, shapes, joint=None, **meta):
    """Writes the (x, y, width, height) box of a drawing to the output folder, one pixel a unit.

    `joint`, a point of the drawing, becomes the picture's pivot. Other keywords go to its .meta file as they are.
    """
    x, y, width, height = box
    file = Path(sys.argv[1]) / f"{name}.svg"
    file.parent.mkdir(parents=True, exist_ok=True)
    used = "".join(text for reference, text in _definitions.items() if reference in shapes)
    file.write_text(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}"'
        f' viewBox="{x:g} {y:g} {width} {height}" stroke-linecap="round" stroke-linejoin="round">\n'
        f"<defs>\n{used}</defs>\n{shapes}</svg>\n",
        encoding="utf-8",
    )
    if joint:
        meta["pivot"] = [round((joint[0] - x) / width, 4), round(1 - (joint[1] - y) / height, 4)]
    if meta:
        file.with_suffix(".png.meta").write_text(json.dumps(meta) + "\n")
