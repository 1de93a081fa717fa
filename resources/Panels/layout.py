"""Template nodes for the panels, written as the JSON that scenes and templates use.

A node is a dict; `node` builds one from a name, a rectangle, components and children. Rectangles count in canvas units
with y up, on a canvas at least 1280 x 720 (landscape) or 720 x 1280 (portrait) both ways, whose scaler expands; a
landscape panel keeps within about 1080 x 620 and a portrait one within 620 x 1080.
"""

import json
from pathlib import Path

ART = "Assets/Resources/Art/"
INK = "#40204F"
HEADING = "#57227F"
WHITE = "#FFFFFF"
DIM = [0.25, 0.125, 0.31, 0.65]
CLEAR = [0, 0, 0, 0]
OUTLINES = {"plum": "#57227F", "pink": "#AC3166", "blue": "#1F5EA3", "orange": "#AD5210", "yellow": "#B87414",
            "green": "#2B7430", "teal": "#15756F", "red": "#9E2635"}

TITLE, BUTTON, BODY, SMALL = 44, 34, 28, 24

# How far the dimmed screen runs past the panel's own rectangle, which a panel may sit a little above the middle of.
SPILL = (400, 400)


NAMED = ("ClaimCoin/", "imgs/")


def art(name):
    """A picture of the kit, or one of those that the code loads by name, which lie at the top."""
    folder = "Assets/Resources/" if name.startswith(NAMED) else ART
    return {"asset": f"{folder}{name}.png"}


def asset(path):
    return {"asset": path}


def ref(path, component=None):
    value = {"object": path}
    if component:
        value["component"] = component
    return value


def rect(size=(0, 0), pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": list(size),
                "anchoredPosition": list(pos)}
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def image(sprite=None, color=None, raycast=True, **fields):
    component = {"type": "Image"}
    if sprite:
        component["sprite"] = art(sprite)
    if color is not None:
        component["color"] = color
    if not raycast:
        component["raycastTarget"] = False
    component.update(fields)
    return component


def raw(texture=None, color=None, raycast=False):
    component = {"type": "RawImage", "raycastTarget": raycast}
    if texture:
        component["texture"] = art(texture) if "/" in texture else asset(texture)
    if color is not None:
        component["color"] = color
    return component


def text(words="", size=BODY, color=INK, align="Center", outline=None, bold=True, raycast=False, shrink=True):
    component = {"type": "Text", "text": words, "fontSize": size, "bold": bold, "color": color, "alignment": align,
                 "raycastTarget": raycast, "shrinkToFit": shrink, "minFontSize": 18}
    if outline:
        component.update(outlineWidth=3, outlineColor=outline)
    return component


def node(name, rectangle, *components, children=(), active=True):
    value = {"name": name, "components": [rectangle, *components]}
    if not active:
        value["active"] = False
    if children:
        value["children"] = list(children)
    return value


def label(name, words, size, pos=(0, 0), width=400, height=None, **style):
    return node(name, rect((width, height or size * 1.6), pos), text(words, size, **style))


def ribbon(title_words, tone, width, pos, title_name="Title"):
    """A title ribbon centred on a panel's top edge."""
    return node("Ribbon", rect((width, 116), pos), image(f"Frames/ribbon_{tone}", raycast=False),
                children=[label(title_name, title_words, TITLE, (0, 10), width - 150, 70, color=WHITE,
                                 outline=OUTLINES[tone])])


def board(tone, size, pos=(0, 0)):
    return node("Body", rect(size, pos), image(f"Frames/panel_{tone}"))


def icon_button(name, glyph, pos, size=96):
    return node(name, rect((size, size), pos), image(f"Icons/{glyph}"))


def button(name, tone, size, pos, words="", children=()):
    """A button with a label that sits 6 above its middle, for its lip."""
    parts = [label("Label", words, BUTTON, (0, 6), size[0] - 40, size[1] - 30,
                   color=INK if tone in ("yellow", "cream", "grey") else WHITE,
                   outline=None if tone in ("yellow", "cream", "grey") else OUTLINES.get(tone))] if words else []
    return node(name, rect(size, pos), image(f"Buttons/button_{tone}"), children=[*parts, *children])


def video_offer(name, size, pos):
    """The reward-video button: its badge, a status line and two lines beside it."""
    width, height = size
    return node(name, rect(size, pos), image("ClaimCoin/f04"), children=[
        node("Badge", rect((96, 96), (-width / 2 + 62, 6)), raw("ClaimCoin/ads")),
        label("Status", "", BODY, (44, 6), width - 130, 50, color="#494949"),
        label("Line1", "", SMALL, (44, 24), width - 130, 36),
        label("Line2", "", BODY, (44, -12), width - 130, 40),
    ])


def popup(script, fields, body_children, size, tone="pink", extra_components=()):
    """A panel on BasePanel: a dimmed screen, the body, and the modal mask, in that order."""
    container = node("Container", rect(size), children=[board(tone, size), *body_children])
    return {
        "name": script,
        "components": [rect(stretch=True), {"type": "SoundSource"},
                       {"type": script, "container": ref("Container", "UiRect"), "maskLayer": ref("Mask", "UiRect"),
                        **fields}, *extra_components],
        "children": [
            node("Dim", rect(SPILL, stretch=True), image(color=DIM)),
            container,
            node("Mask", rect(SPILL, stretch=True), image(color=CLEAR), active=False),
        ],
    }


def close_corner(size, inset=30):
    """The close button on a panel's top right corner."""
    return icon_button("closeBtn", "close", (size[0] / 2 - inset, size[1] / 2 - inset))


def turnable(wide, tall, wide_reference, tall_reference):
    """Lets the two orientations of one panel follow a turn of the screen: each template gets the places of both for
    every rectangle that differs between them. The two must have the same tree, with only sizes and positions apart."""
    rects, wide_places, tall_places = [], [], []

    def walk(a, b, path):
        assert not path or a["name"] == b["name"], f"{path}: {a['name']} against {b['name']}"
        ra, rb = a["components"][0], b["components"][0]
        assert ra["type"] == rb["type"] == "UiRect", path
        assert {k: v for k, v in ra.items() if k not in ("anchoredPosition", "sizeDelta")} == \
            {k: v for k, v in rb.items() if k not in ("anchoredPosition", "sizeDelta")}, f"{path}: anchors differ"
        if path and (ra["anchoredPosition"], ra["sizeDelta"]) != (rb["anchoredPosition"], rb["sizeDelta"]):
            rects.append(ref(path, "UiRect"))
            wide_places.append([*ra["anchoredPosition"], *ra["sizeDelta"]])
            tall_places.append([*rb["anchoredPosition"], *rb["sizeDelta"]])
        children_a, children_b = a.get("children", []), b.get("children", [])
        assert len(children_a) == len(children_b), f"{path}: the trees differ"
        names = [child["name"] for child in children_a]
        for child_a, child_b in zip(children_a, children_b):
            child_path = f"{path}/{child_a['name']}" if path else child_a["name"]
            walk(child_a, child_b, child_path)
            assert names.count(child_a["name"]) == 1 or not any(r["object"] == child_path for r in rects), child_path

    walk(wide, tall, "")
    for template in (wide, tall):
        template["components"].append({"type": "UiOrientationLayout", "rects": rects, "wide": wide_places,
                                       "tall": tall_places, "wideReference": list(wide_reference),
                                       "tallReference": list(tall_reference)})


def write(folder, name, template):
    path = Path(folder) / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(template, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
