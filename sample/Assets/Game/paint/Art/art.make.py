"""The scratch card and the crayons. Usage: art.make.py OUTDIR"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[5] / "tools/art"))
from figures import *
from widgets import GLYPHS, ROUND_BOX, round_button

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

# The fill tool: a tipped pot of paint, pouring, on a round button like the kit's icons.
POT = (
    '<g transform="translate(-6 0) rotate(35)" fill="currentColor" stroke="currentColor" stroke-width="5" stroke-linejoin="round">'
    '<path d="M-20 -12h34l-4 34h-26Z"/><path d="M-22 -18h38" stroke-width="9" stroke-linecap="round"/></g>\n'
    '<path d="M21 6Q31 18 27 25Q22 30 17 25Q14 18 21 6Z" fill="currentColor"/>\n'
)
GLYPHS["fill"] = (BLUE, POT)
save("fill_tool", ROUND_BOX, round_button("fill"))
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


# The colouring pages' regions, for the fill tool. A page is drawn as a mask of shapes, each hiding the lines of those
# before it, so a region is a shape less every shape drawn after it; the paper behind them all is region 0. Each region
# is a white mask for the brush to colour through, and one readable map tells the regions apart by their red: 10 for
# each region number, 255 where nothing may be filled. Both are half the page's size: the lines cover their edges.
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"
HREF = "{http://www.w3.org/1999/xlink}href"
SHAPES = ("path", "circle", "rect")
PAGE_BOX, MAP_BOX = (0, 0, 900, 600), (0, 0, 450, 300)
NOTHING = 255


def leaves(element, by_id, style, transforms):
    """The page's shapes in drawing order, each with its inherited style and the transforms of the uses around it."""
    style = {**style, **{key: element.get(key) for key in ("fill", "stroke", "stroke-width") if element.get(key)}}
    tag = element.tag.removeprefix(SVG)
    if tag == "use":
        yield from leaves(by_id[element.get(HREF)[1:]], by_id, style, transforms + [element.get("transform")])
    elif tag == "g":
        for child in element:
            yield from leaves(child, by_id, style, transforms)
    elif tag in SHAPES:
        geometry = {key: value for key, value in element.attrib.items() if key not in ("id", "fill", "stroke", "stroke-width")}
        yield tag, geometry, style, transforms


def shape(leaf, fill, stroke):
    tag, geometry, style, transforms = leaf
    if style["fill"] == "none":
        fill = "none"
    if style["stroke"] == "none":
        stroke = "none"
    attributes = " ".join(f'{key}="{value}"' for key, value in geometry.items())
    drawn = f'<{tag} {attributes} fill="{fill}" stroke="{stroke}" stroke-width="{style["stroke-width"]}"/>\n'
    for transform in reversed(transforms):
        drawn = f'<g transform="{transform}">\n{drawn}</g>\n'
    return drawn


def is_closed(leaf):
    tag, geometry, _, _ = leaf
    return tag != "path" or "z" in geometry["d"].lower()


def is_region(leaf):
    """A closed shape of the paper's own colour inside, with a line around it."""
    style = leaf[2]
    return is_closed(leaf) and style["fill"] not in ("none", "#fff") and style["stroke"] != "none"


def masked(mask):
    return (
        f'<mask id="region" maskUnits="userSpaceOnUse" x="0" y="0" width="900" height="600">\n{mask}</mask>\n'
        '<rect width="900" height="600" fill="#fff" mask="url(#region)"/>\n'
    )


def regions(page):
    tree = ElementTree.parse(Path(__file__).parent / f"page_{page}.svg")
    by_id = {element.get("id"): element for element in tree.iter() if element.get("id")}
    group = tree.find(f"{SVG}mask/{SVG}g")
    shapes = list(leaves(group, by_id, {"fill": "#000", "stroke": "#fff", "stroke-width": "7"}, []))
    numbers = {}
    for index, leaf in enumerate(shapes):
        if is_region(leaf):
            numbers[index] = len(numbers) + 1
    assert len(numbers) * 10 < NOTHING, page
    hidden = lambda after: "".join(shape(leaf, "#000", "#000") for leaf in shapes[after:])
    paper = '<rect width="900" height="600" fill="#fff"/>\n'
    save(f"Regions/{page}_0", MAP_BOX, place(masked(paper + hidden(0)), scale=0.5))
    for index, number in numbers.items():
        region = shape(shapes[index], "#fff", "#fff") + hidden(index + 1)
        save(f"Regions/{page}_{number}", MAP_BOX, place(masked(region), scale=0.5))
    def red(index):
        return f"rgb({10 * numbers[index] if index in numbers else NOTHING},0,0)"

    # Open lines enclose nothing: they are left out of the map.
    plan = '<rect width="900" height="600" fill="rgb(0,0,0)"/>\n' + "".join(
        shape(leaf, red(index), "none") for index, leaf in enumerate(shapes) if is_closed(leaf)
    )
    save(f"Regions/{page}_map", MAP_BOX, f'<g shape-rendering="crispEdges">\n{place(plan, scale=0.5)}</g>\n', readable=True)


for page in ("fish", "butterfly"):
    regions(page)
