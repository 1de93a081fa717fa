"""The panels' templates and the skeletons of the gift box and the finger. Usage: panels.make.py OUTDIR

Every template is built here from the shared parts of tools/panels/layout.py, so that the panels share one look and
the near-identical ones (the settings panel's 32, the two orientations of each) come from one description.
"""

import itertools
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "Panels"))
from layout import *

OUT = sys.argv[1]
LANDSCAPE, PORTRAIT = (1280, 720), (720, 1280)


def canvas_root(name, reference, script, components=(), children=()):
    """A template that carries its own canvas, drawn by a camera. The canvas is at least the reference both ways, so
    the whole of a layout within the reference shows on any screen, however long or narrow, of that orientation."""
    return {
        "name": name,
        "components": [
            rect(stretch=True),
            {"type": "Canvas", "mode": "Camera", "planeDistance": 50},
            {"type": "CanvasScaler", "mode": "WithScreen", "referenceResolution": list(reference),
             "screenMatch": "Expand"},
            {"type": "SoundSource"},
            script,
            *components,
        ],
        "children": list(children),
    }


def write_turnable(wide_name, wide, tall_name, tall):
    """Writes a panel's two orientations, each able to take the other's places when the screen turns while it is
    open."""
    turnable(wide, tall, LANDSCAPE, PORTRAIT)
    write(OUT, f"{wide_name}.prefab", wide)
    write(OUT, f"{tall_name}.prefab", tall)


def sparkles(name, rate, radius, burst=0, loop=True, active=False):
    emitter = {"type": "ParticleEmitter", "sprite": art("Effects/sparkle"), "rate": rate, "burst": burst,
               "loop": loop, "radius": radius, "lifetime": [0.6, 1.2], "speed": [40, 140], "size": [24, 56],
               "spin": [-90, 90], "endScale": 0.2, "colors": ["#FFFFFF", "#FFF4AE", "#FFB8D4"]}
    return node(name, rect((10, 10)), emitter, {"type": "SortLayerHelperScript"}, active=active)


def confetti(name):
    emitter = {"type": "ParticleEmitter", "sprite": art("Effects/confetti"), "rate": 0, "burst": 80, "loop": False,
               "duration": 2.5, "radius": 60, "direction": 90, "spread": 120, "lifetime": [1.6, 2.4],
               "speed": [380, 760], "size": [18, 30], "spin": [-360, 360], "gravity": [0, -700, 0],
               "colors": ["#FF82B0", "#FFDC55", "#52B4F7", "#72CC4C", "#A558D6"], "endColor": [1, 1, 1, 0.6]}
    return node(name, rect((10, 10), (0, 120)), emitter, {"type": "SortLayerHelperScript"}, active=False)


# ---- The daily bonus --------------------------------------------------------------------------------------------

def day_cell(index, pos):
    here = f"DayPanel/Days/Day{index + 1}/"
    return node(f"Day{index + 1}", rect((176, 224), pos), {
        "type": "BonusItemScript",
        **{field: ref(here + path, kind) for field, (path, kind) in {
            "blockBg": ("Block", "Image"), "blockBgGlow": ("Glow", "Image"), "item": ("ItemBg/Item", "RawImage"),
            "itemBg": ("ItemBg", "Image"), "lightBg": ("ItemBg/Light", "RawImage"), "mask": ("Claimed", "Image"),
            "nameOfDay": ("Name", "Text"), "rightMark": ("Tick", "Image"), "giftFly": ("GiftFly", "SortLayerHelperScript"),
            "giftDay": ("GiftDay", "SortLayerHelperScript")}.items()}},
        children=[
            node("Glow", rect((228, 276)), image("Day/glow", raycast=False), active=False),
            node("Block", rect((176, 224)), image("Day/block")),
            label("Name", "Day 1", 30, (0, 78), 160, 44, color="#782449"),
            node("ItemBg", rect((136, 136), (0, -18)), image("Day/item", raycast=False), children=[
                node("Light", rect((170, 170)), raw("Effects/rays", color=[1, 0.93, 0.6, 0.8]), active=False),
                node("Item", rect((120, 120)), raw()),
            ]),
            node("Claimed", rect((176, 224)), image("Day/claimed", raycast=False), active=False),
            node("Tick", rect((92, 92), (52, -72)), image("Day/tick", raycast=False)),
            sparkles("GiftFly", 40, 30),
            sparkles("GiftDay", 6, 70),
        ])


def page_buttons(layout):
    """The close button, the thanks label and the reward-video button of a page."""
    close, thanks, more = layout
    return [
        icon_button("Close", "close", close),
        node("Thanks", rect((300, 70), thanks), text("No, thanks.", BUTTON, WHITE, outline=OUTLINES["plum"],
                                                     raycast=True)),
        video_offer("More", (400, 110), more),
    ]


def daily_bonus(name, reference, portrait):
    if portrait:
        board_size, board_pos, ribbon_pos = (640, 1000), (0, -20), (0, 480)
        cells = [(-190, 170), (0, 170), (190, 170), (-95, -80), (95, -80)]
        buttons = ((250, 420), (0, -420), (0, -290))
        gift_root, char_root = (0, 40), (-250, -470)
    else:
        board_size, board_pos, ribbon_pos = (1080, 560), (0, -20), (0, 260)
        cells = [((i - 2) * 196, -30) for i in range(5)]
        buttons = ((490, 220), (-210, -250), (170, -250))
        gift_root, char_root = (0, 70), (-470, -240)
    days = node("DayPanel", rect(stretch=True), {"type": "CanvasGroup"}, active=False, children=[
        node("Days", rect(stretch=True), {"type": "Canvas"}, children=[
            board("pink", board_size, board_pos),
            ribbon("Daily Bonus", "pink", 560, ribbon_pos),
            *(day_cell(i, pos) for i, pos in enumerate(cells)),
        ]),
        node("CharRoot", rect((10, 10), char_root)),
        node("Gift", rect(stretch=True), active=False, children=[
            node("Shade", rect(stretch=True), image(color=DIM, raycast=False)),
            node("GiftRoot", rect((600, 600), gift_root), image("Effects/glow", raycast=False)),
        ]),
        *page_buttons(buttons),
    ])
    box = node("BoxPanel", rect(stretch=True), {"type": "CanvasGroup"}, active=False, children=[
        board("plum", board_size, board_pos),
        ribbon("Daily Bonus", "plum", 560, ribbon_pos),
        node("Box", rect((280, 320), (0, 0)),
             {"type": "UiSkeleton", "skeletonAsset": asset("Assets/Resources/Panels/GiftBox.skeleton"),
              "startingAnimation": "aniIdle", "loops": True}),
        node("GiftRoot", rect((600, 600), gift_root), image("Effects/glow", raycast=False), active=False, children=[
            node("Gift", rect((300, 300)), raw()),
            label("Coins", "", 48, (0, -168 if not portrait else -220), 300, 60, color=WHITE,
                  outline=OUTLINES["yellow"]),
        ]),
        *page_buttons(buttons),
    ])
    script = {"type": "DailyBonusMainScript",
              "blockBg": art("Day/block_today"), "itemBg": art("Day/item_today"),
              "successParticle": ref("Success", "SortLayerHelperScript"), "charRoot": ref("DayPanel/CharRoot", "UiRect"),
              "dayPanel": ref("DayPanel", "CanvasGroup"),
              "days": [ref(f"DayPanel/Days/Day{i + 1}", "BonusItemScript") for i in range(5)],
              "fingerHint": ref("Finger", "FingerHintScript"),
              "giftPanel": ref("DayPanel/Gift"), "giftRoot": ref("DayPanel/Gift/GiftRoot", "UiRect"),
              "panelMask": ref("PanelMask", "UiRect"), "panelTitle": ref("DayPanel/Days/Ribbon/Title", "Text"),
              "closeBtn": ref("DayPanel/Close", "Image"), "thanksBtn": ref("DayPanel/Thanks", "Text"),
              "getMoreBtn": ref("DayPanel/More", "Image"), "videoIcon": ref("DayPanel/More/Badge", "RawImage"),
              "btnText": ref("DayPanel/More/Status", "Text"), "btnText1": ref("DayPanel/More/Line1", "Text"),
              "btnText2": ref("DayPanel/More/Line2", "Text"),
              "boxAnim": ref("BoxPanel/Box", "UiSkeleton"), "boxPanel": ref("BoxPanel"),
              "boxPanelTitle": ref("BoxPanel/Ribbon/Title", "Text"),
              "boxGiftRoot": ref("BoxPanel/GiftRoot", "UiRect"), "giftItem": ref("BoxPanel/GiftRoot/Gift", "RawImage"),
              "boxCoinText": ref("BoxPanel/GiftRoot/Coins", "Text"),
              "boxCloseBtn": ref("BoxPanel/Close", "Image"), "boxThanksBtn": ref("BoxPanel/Thanks", "Text"),
              "boxGetMoreBtn": ref("BoxPanel/More", "Image"), "boxVideoIcon": ref("BoxPanel/More/Badge", "RawImage"),
              "boxBtnText": ref("BoxPanel/More/Status", "Text"), "boxBtnText1": ref("BoxPanel/More/Line1", "Text"),
              "boxBtnText2": ref("BoxPanel/More/Line2", "Text")}
    finger = node("Finger", rect((10, 10)), {"type": "FingerHintScript", "graphic": ref("Finger", "UiSkeleton")},
                  {"type": "UiSkeleton", "skeletonAsset": asset("Assets/Resources/Panels/Finger.skeleton"),
                   "startingAnimation": "tap", "loops": True, "raycastTarget": False})
    return canvas_root(name, reference, script, children=[
        node("Dim", rect(stretch=True), image(color=DIM)),
        days, box, confetti("Success"),
        node("PanelMask", rect(stretch=True), image(color=CLEAR), active=False),
        finger,
    ])


write_turnable("DailyBonusPanel", daily_bonus("DailyBonusPanel", LANDSCAPE, False),
               "DailyBonusPanel_Portrait", daily_bonus("DailyBonusPanel_Portrait", PORTRAIT, True))


# ---- Claim coins ------------------------------------------------------------------------------------------------

def claim_coin(portrait):
    """The coin, its count, the get button at the height of its pulse (1.2) and the thanks label keep apart: in
    landscape the coin stands beside a column of the rest, and in portrait the close button sits below the ribbon,
    whose ends would meet it in the corner."""
    if portrait:
        size, coin, count, get, thanks = (600, 780), ((0, 150), 220), (0, -20), (0, -150), (0, -270)
        close = icon_button("closeBtn", "close", (255, 270))
    else:
        size, coin, count, get, thanks = (900, 480), ((-210, 0), 240), (175, 95), (175, -25), (175, -150)
        close = close_corner(size)
    fields = {"closeBtn": ref("Container/closeBtn", "Image"),
              "getBtn": ref("Container/Get", "Image"), "videoIcon": ref("Container/Get/Badge", "RawImage"),
              "btnText": ref("Container/Get/Status", "Text"), "btnText1": ref("Container/Get/Line1", "Text"),
              "btnText2": ref("Container/Get/Line2", "Text"), "countText": ref("Container/Count", "Text"),
              "coinText": ref("Container/Ribbon/Title", "Text"), "closeTextBtn": ref("Container/Thanks", "Text"),
              "coinIcon": ref("Container/Coin", "RawImage")}
    return popup("ClaimCoinScript", fields, [
        ribbon("", "orange", 560, (0, size[1] / 2)),
        node("Glow", rect((coin[1] * 1.5,) * 2, coin[0]), image("Effects/glow", raycast=False)),
        node("Coin", rect((coin[1], coin[1]), coin[0]), raw("Gifts/coins_small")),
        node("Count", rect((260, 90), count), text("+0", 72, WHITE, outline=OUTLINES["yellow"])),
        video_offer("Get", (420, 110), get),
        node("Thanks", rect((320, 60), thanks), text("", BODY, INK, raycast=True)),
        close,
    ], size, "orange")


write_turnable("ClaimCoinL", claim_coin(False), "ClaimCoinP", claim_coin(True))


# ---- The parent gate --------------------------------------------------------------------------------------------

def key(digit, pos):
    return node(str(digit), rect((96, 96), pos), image("Buttons/key_blue"),
                children=[label("Digit", str(digit), 44, (0, 4), 80, 70, color=WHITE, outline=OUTLINES["blue"])])


def parent_gate(portrait):
    if portrait:
        size, words_x, top = (620, 1000), 0, 380
        cells_y, pad_origin = 120, (0, -225)
    else:
        size, words_x, top = (960, 540), -215, 150
        cells_y, pad_origin = -110, (235, 0)
    cells = [node(f"Cell{i + 1}", rect((96, 96), (words_x + (i - 1) * 112, cells_y)), image("Frames/well"),
                  children=[label("Digit", "", 52, (0, 2), 80, 80, color=HEADING)]) for i in range(3)]
    pad = [(1, 0, 0), (2, 1, 0), (3, 2, 0), (4, 0, 1), (5, 1, 1), (6, 2, 1), (7, 0, 2), (8, 1, 2), (9, 2, 2),
           (0, 1, 3)]
    keys = [key(d, (pad_origin[0] + (column - 1) * 110, pad_origin[1] + (1.5 - row) * 110)) for d, column, row in pad]
    fields = {"closeBtn": ref("Container/closeBtn", "Image"), "title1": ref("Container/Title1", "Text"),
              "title2": ref("Container/Title2", "Text"), "targetTexts": ref("Container/Target", "Text"),
              "displayText": [ref(f"Container/Cell{i + 1}/Digit", "Text") for i in range(3)],
              "numBtns": [ref(f"Container/{d}", "Image") for d in range(10)]}
    return popup("ParentControlScript", fields, [
        node("Lock", rect((96, 96), (words_x, top + 60 if portrait else top + 50)), image("Icons/lock", raycast=False)),
        label("Title1", "", 30, (words_x, top - 30), 460, 84, color=HEADING),
        label("Target", "", 40, (words_x, top - 105), 480, 56, color="#EC5A93"),
        label("Title2", "", SMALL, (words_x, top - 160), 460, 40),
        *cells, *keys,
        close_corner(size),
    ], size, "blue")


write_turnable("ParentControlL", parent_gate(False), "ParentControlP", parent_gate(True))


# ---- Settings: one template for each choice of home, show, rate and follow, in both orientations -------------

SETTING_BUTTONS = [  # child name, icon, whether it is optional
    ("home", "home", "home"), ("music", None, None), ("follow", None, "follow"), ("contactus", "mail", None),
    ("rateus", "star", "rate"), ("forparents", "parents", None), ("userterms", "terms", None),
    ("privacy", "privacy", None), ("show", "trophy", "show"),
]


def setting_tile(name, icon, pos, size):
    width, height = size
    icon_pos, label_rect = (-width / 2 + 56, 2), rect((width - 120, height - 20), (50, 2))
    label_node = {"name": "Label", "components": [label_rect, text("", 26, INK, "Left")]}
    if name == "music":
        children = [node("Spot", rect((4, 4), icon_pos)), label_node,
                    node("Icon", rect((84, 84), icon_pos), image("imgs/music_on", raycast=False))]
    elif name == "follow":
        children = [node("Icon", rect((84, 84), icon_pos), image("imgs/facebook", raycast=False)),
                    label_node]
    else:
        children = [node("Icon", rect((84, 84), icon_pos), image(f"Icons/{icon}", raycast=False)), label_node]
    return node(name, rect(size, pos), image("Buttons/key_cream"), children=children)


def settings(home, show, rate, follow, portrait):
    """The settings panel with the buttons of the choices, for one orientation."""
    chosen = {"home": home, "show": show, "rate": rate, "follow": follow}
    buttons = [b for b in SETTING_BUTTONS if b[2] is None or chosen[b[2]]]
    if portrait:
        width, tile, columns, gap = 620, (276, 104), 2, (294, 122)
    else:
        width, tile, columns, gap = 1020, (300, 104), 3, (320, 122)
    rows = -(-len(buttons) // columns)
    size = (width, rows * gap[1] + 200)
    tiles = []
    for i, (name, icon, _) in enumerate(buttons):
        row, column = divmod(i, columns)
        in_row = min(columns, len(buttons) - row * columns)
        x = (column - (in_row - 1) / 2) * gap[0]
        y = ((rows - 1) / 2 - row) * gap[1] - 20
        tiles.append(setting_tile(name, icon, (x, y), tile))
    return popup("GameSettingPanelScript", {}, [
        node("Badge", rect((110, 110), (0, size[1] / 2 - 10)), image("Icons/settings", raycast=False)),
        *tiles,
        close_corner(size) | {"name": "closeBtn"},
    ], size, "plum")


for home, show, rate, follow in itertools.product((0, 1), repeat=4):
    name = f"settingpanel_home{home}_store0_show{show}_rate{rate}_follow{follow}"
    write_turnable(f"{name}_l", settings(home, show, rate, follow, False),
                   f"{name}_p", settings(home, show, rate, follow, True))


# ---- The notice, the album choice and the screenshot viewer --------------------------------------------------

def notice(name, portrait):
    """Each picture keeps its proportions within its room, which the panel's code fits it to; the main one's frame,
    12 units about it, follows it."""
    size = (620, 980) if portrait else (1040, 560)
    if portrait:
        title, main, info, go = ((0, 405), (440, 120)), ((0, 135), (520, 380)), ((0, -185), (480, 180)), (0, -375)
    else:
        title, main, info, go = ((0, 215), (540, 110)), ((-200, -25), (540, 330)), ((280, 30), (360, 220)), (280, -170)
    fields = {"closeBtn": ref("Container/closeBtn", "Image"), "title": ref("Container/Title", "RawImage"),
              "info": ref("Container/Info", "RawImage"), "mainImage": ref("Container/Frame/Main", "RawImage"),
              "btnText": ref("Container/Go/Label", "Text")}
    write(OUT, f"{name}.prefab", popup("ShowNotifyScript", fields, [
        node("Frame", rect((main[1][0] + 24, main[1][1] + 24), main[0]), image("Frames/photo", raycast=False),
             children=[node("Main", rect((-24, -24), stretch=True), raw() | {"cornerRadius": 14})]),
        node("Title", rect(title[1], title[0]), raw()),
        node("Info", rect(info[1], info[0]), raw()),
        button("Go", "green", (320, 104), go, "Go now"),
        close_corner(size),
    ], size, "orange"))


notice("ShowNotifyL", False)
notice("ShowNotifyP", True)


def album_button(name, tone, glyph, pos):
    return node(name, rect((460, 112), pos), image(f"Buttons/button_{tone}"), children=[
        node("Icon", rect((80, 80), (-165, 6)), image(f"Glyphs/{glyph}", raycast=False)),
        node("Label", rect((300, 70), (50, 6)), text("", BUTTON, WHITE, "Left", outline=OUTLINES[tone])),
    ])


size = (600, 460)
write(OUT, "LoadFromAlbumP.prefab", popup("LoadFromAlbumScript", {
    "closeBtn": ref("Container/closeBtn", "Image"), "loadBtn": ref("Container/Load", "Image"),
    "takeBtn": ref("Container/Take", "Image"), "loadText": ref("Container/Load/Label", "Text"),
    "takeText": ref("Container/Take/Label", "Text")}, [
    album_button("Load", "blue", "album", (0, 70)),
    album_button("Take", "pink", "camera", (0, -80)),
    close_corner(size),
], size, "blue"))


def icon_text_button(name, glyph, pos, tone, width):
    return node(name, rect((width, 96), pos), image(f"Buttons/button_{tone}"),
                {"type": "IconTextButton", "btnName": ref(f"Container/Buttons/{name}/Label", "Text"),
                 "icon": ref(f"Container/Buttons/{name}/Icon", "Image")},
                children=[node("Icon", rect((64, 64), (-width / 2 + 45, 6)), image(f"Glyphs/{glyph}", raycast=False)),
                          node("Label", rect((width - 100, 60), (30, 6)), text("", BUTTON, WHITE, outline=OUTLINES[tone]))])


def viewer(name, portrait):
    # The picture's shorter side is 544 units whatever the screen, so the buttons sit on its lower edge.
    buttons_y, photo_y = (-430, 70) if portrait else (-240, 50)
    spacing, width = (215, 200) if portrait else (290, 250)
    fields = {"closeBtn": ref("Container/closeBtn", "Image"), "photo": ref("Container/Photo", "RawImage"),
              "showBtn": ref("Container/Buttons/Show", "IconTextButton"),
              "saveBtn": ref("Container/Buttons/Save", "IconTextButton"),
              "shareBtn": ref("Container/Buttons/Share", "IconTextButton"),
              "bubble": ref("Container/Buttons/Bubble", "Image")}
    template = popup("ViewScreenPhotoScript", fields, [], (10, 10))
    container = template["children"][1]
    container["children"] = [
        node("Photo", rect((544, 544), (0, photo_y)), raw() | {"cornerRadius": 20}),
        node("Buttons", rect((10, 10), (0, buttons_y)), children=[
            icon_text_button("Show", "play", (-spacing, 0), "blue", width),
            icon_text_button("Save", "download", (0, 0), "green", width),
            icon_text_button("Share", "share", (spacing, 0), "pink", width),
            node("Bubble", rect((150, 150), (spacing + (0 if portrait else 100), 120)), image("Frames/bubble", raycast=False),
                 children=[node("Gift", rect((112, 112), (0, 14)), raw("Gifts/present_small"))]),
        ]),
        icon_button("closeBtn", "close", (470, 260) if not portrait else (250, 500)),
    ]
    write(OUT, f"{name}.prefab", template)


viewer("ViewScreenPhotoL", False)
viewer("ViewScreenPhotoP", True)


# ---- Skeletons ---------------------------------------------------------------------------------------------

def skeleton(name, pictures, bones, slots, skin, animations):
    write(OUT, f"Panels/{name}.skeleton", {
        "pictures": [art(p) for p in pictures], "bones": bones, "slots": slots, "skins": {"default": skin},
        "animations": animations})


skeleton("GiftBox",
         ["GiftBox/shadow", "GiftBox/box", "GiftBox/lid", "GiftBox/bow", "Effects/rays", "Effects/sparkle"],
         [{"name": "root"}, {"name": "foot", "parent": "root", "position": [0, -160]},
          {"name": "lid", "parent": "root", "position": [0, 0]},
          {"name": "bow", "parent": "lid", "position": [0, 66]},
          {"name": "burst", "parent": "root", "position": [0, 20]}],
         [{"name": "rays", "bone": "burst", "attachment": "rays", "color": "#FFFFFF00"},
          {"name": "shadow", "bone": "foot", "attachment": "shadow"},
          {"name": "box", "bone": "foot", "attachment": "box"},
          {"name": "lid", "bone": "lid", "attachment": "lid"},
          {"name": "bow", "bone": "bow", "attachment": "bow"},
          {"name": "sparkle", "bone": "burst", "attachment": "sparkle", "color": "#FFFFFF00"}],
         [{"slot": "rays", "name": "rays", "region": "rays", "scale": 0.9},
          {"slot": "shadow", "name": "shadow", "region": "shadow"},
          {"slot": "box", "name": "box", "region": "box", "position": [0, 90]},
          {"slot": "lid", "name": "lid", "region": "lid", "position": [0, 32]},
          {"slot": "bow", "name": "bow", "region": "bow", "position": [0, 40]},
          {"slot": "sparkle", "name": "sparkle", "region": "sparkle", "position": [90, 120], "scale": 1.4}],
         {"aniIdle": {"bones": {
             "foot": {"scale": [[0, 1, "SineInOut"], [0.15, [1.06, 0.92], "SineInOut"], [0.3, [0.96, 1.06], "SineInOut"],
                                [0.45, 1, "SineInOut"], [0.6, 1]]},
             "lid": {"position": [[0, [0, 0], "SineInOut"], [0.15, [0, -14], "SineInOut"], [0.3, [0, 14], "SineInOut"],
                                  [0.45, [0, 0]]],
                     "rotation": [[0, 0, "SineInOut"], [0.3, 6, "SineInOut"], [0.6, 0]]}}},
          "aniOpen": {"bones": {
              "foot": {"scale": [[0, 1, "QuadOut"], [0.12, [1.12, 0.84], "BackOut"], [0.4, 1]]},
              "lid": {"position": [[0, [0, 0], "QuadIn"], [0.12, [0, -20], "BackOut"], [0.5, [110, 260]]],
                      "rotation": [[0.12, 0, "QuadOut"], [0.5, -38]]},
              "burst": {"rotation": [[0.1, 0], [0.83, -60]], "scale": [[0.1, 0.3, "BackOut"], [0.5, 1.2]]}},
              "slots": {"lid": {"color": [[0.45, "#FFFFFF"], [0.7, "#FFFFFF00"]]},
                        "bow": {"color": [[0.45, "#FFFFFF"], [0.7, "#FFFFFF00"]]},
                        "rays": {"color": [[0.1, "#FFFFFF00"], [0.4, "#FFFFFFCC"]]},
                        "sparkle": {"color": [[0.2, "#FFFFFF00"], [0.4, "#FFFFFF"], [0.83, "#FFFFFF00"]]}}}})

skeleton("Finger", ["Finger/ring", "Finger/hand"],
         [{"name": "root"}, {"name": "ring", "parent": "root"},
          {"name": "hand", "parent": "root", "rotation": 25, "scale": 0.6}],
         [{"name": "ring", "bone": "ring", "attachment": "ring", "color": "#FFFFFF00"},
          {"name": "hand", "bone": "hand", "attachment": "hand"}],
         [{"slot": "ring", "name": "ring", "region": "ring", "scale": 0.8},
          {"slot": "hand", "name": "hand", "region": "hand", "position": [28, -106]}],
         {"tap": {"bones": {
             "hand": {"position": [[0, [40, -40], "QuadInOut"], [0.4, [0, 0], "QuadOut"], [0.6, [6, -6], "QuadInOut"],
                                   [1.0, [40, -40]], [1.666, [40, -40]]],
                      "scale": [[0.4, 1, "QuadOut"], [0.5, 0.9, "QuadOut"], [0.65, 1]]},
             "ring": {"scale": [[0.45, 0.3, "QuadOut"], [0.95, 1.3]]}},
             "slots": {"ring": {"color": [[0.45, "#FFFFFF00"], [0.5, "#FFFFFFE6"], [0.95, "#FFFFFF00"]]}}}})


# ---- The launch screen and the loading scene ------------------------------------------------------------------

def overlay_root(name, components=(), children=()):
    return {"name": name, "components": [
        rect(stretch=True), {"type": "Canvas", "overrideSorting": True, "sortingOrder": 30000},
        {"type": "CanvasScaler", "mode": "WithScreen", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
        *components], "children": list(children)}


def progress_bar(name, pos, width, words, language):
    """A bar with the loading figure riding on its filled end and the label under it."""
    here = f"Panel_{language}/"
    return [
        node(f"ProgressBar_{language}", rect((width, 48), pos), image("Progress/track", raycast=False),
             {"type": "Slider", "fill": ref(f"{here}ProgressBar_{language}/Area/Fill", "UiRect")}, children=[
                 node("Area", rect((-16, -16), stretch=True), children=[
                     node("Fill", rect(stretch=True), image("Progress/fill", raycast=False))])]),
        node(f"Loading_{language}", rect((120, 120), (pos[0] - width / 2, pos[1] + 70)),
             {"type": "UiSkeleton", "skeletonAsset": asset("Assets/Resources/Panels/Runner.skeleton"),
              "startingAnimation": "run", "loops": True, "raycastTarget": False}),
        label(f"LoadingText_{language}", words, BUTTON, (pos[0], pos[1] - 60), 420, 56, color=WHITE,
              outline=OUTLINES["plum"]),
    ]


def launch_panel(language, words):
    return node(f"Panel_{language}", rect(stretch=True), children=[
        node("Logo", rect((300, 300), (0, 90)), image("Mascot/logo", raycast=False)),
        *progress_bar(language, (0, -160), 560, words, language),
    ])


write(OUT, "LaunchScreen.prefab", overlay_root("LaunchScreen", [
    {"type": "LaunchSceneScript", **{f"{field}_{lang}": ref(f"Panel_{lang}/{field}_{lang}" if field != "Panel" else f"Panel_{lang}", kind)
                                     for lang in ("EN", "CN")
                                     for field, kind in (("Panel", "UiRect"), ("ProgressBar", "Slider"),
                                                         ("Loading", "UiSkeleton"), ("LoadingText", "Text"))},
     "HealthText": ref("HealthText", "Text"), "CopyRightText": ref("CopyRightText", "Text")}], [
    node("Background", rect((1600, 1600)), image("Backgrounds/meadow", raycast=False)),
    launch_panel("EN", "Loading..."),
    launch_panel("CN", "加载中..."),
    label("HealthText", "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。",
          SMALL, (0, 250), 1000, 90),
    label("CopyRightText", "", SMALL, (0, -290), 1000, 70),
]))

loading = overlay_root("LoadingScreen", [{"type": "CanvasGroup"},
                                         {"type": "LoadingSceneScript", "ProgressBar": ref("LoadingScreen/Bar", "Slider")}], [
    node("Background", rect((1600, 1600)), image("Backgrounds/dusk")),
    node("Mascot", rect((300, 300), (0, 60)), image("Mascot/wave", raycast=False)),
    node("Bar", rect((520, 48), (0, -150)), image("Progress/track", raycast=False),
         {"type": "Slider", "fill": ref("LoadingScreen/Bar/Area/Fill", "UiRect")}, children=[
             node("Area", rect((-16, -16), stretch=True), children=[
                 node("Fill", rect(stretch=True), image("Progress/fill", raycast=False))])]),
])
write(OUT, "Scenes/MainApp_LoadingScene.scene", {"children": [loading]})

skeleton("Runner", ["Mascot/body", "Mascot/foot", "Mascot/leaf"],
         [{"name": "root", "scale": 0.3}, {"name": "body", "parent": "root"},
          {"name": "footL", "parent": "root", "position": [-52, -120]},
          {"name": "footR", "parent": "root", "position": [52, -120]},
          {"name": "leaf", "parent": "body", "position": [6, 140]}],
         [{"name": "footL", "bone": "footL", "attachment": "foot"}, {"name": "footR", "bone": "footR", "attachment": "foot"},
          {"name": "leaf", "bone": "leaf", "attachment": "leaf"}, {"name": "body", "bone": "body", "attachment": "body"}],
         [{"slot": "footL", "name": "foot", "region": "foot", "position": [-16, -20], "scale": [-1, 1]},
          {"slot": "footR", "name": "foot", "region": "foot", "position": [16, -20]},
          {"slot": "leaf", "name": "leaf", "region": "leaf", "position": [56, 28]},
          {"slot": "body", "name": "body", "region": "body", "position": [0, 18]}],
         {"run": {"bones": {
             "body": {"position": [[0, [0, 0], "QuadOut"], [0.2, [0, 24], "QuadIn"], [0.4, [0, 0], "QuadOut"],
                                   [0.6, [0, 24], "QuadIn"], [0.8, [0, 0]]],
                      "rotation": [[0, -4, "SineInOut"], [0.4, 4, "SineInOut"], [0.8, -4]]},
             "footL": {"position": [[0, [0, 0], "SineInOut"], [0.4, [0, 30], "SineInOut"], [0.8, [0, 0]]]},
             "footR": {"position": [[0, [0, 30], "SineInOut"], [0.4, [0, 0], "SineInOut"], [0.8, [0, 30]]]},
             "leaf": {"rotation": [[0, 0, "SineInOut"], [0.2, -15, "SineInOut"], [0.4, 0, "SineInOut"],
                                   [0.6, -15, "SineInOut"], [0.8, 0]]}}}})


# ---- The rating prompt: a card of five stars that scenes place, its store page set by a script ----------------

write(OUT, "FiveStarRate.prefab", node("FiveStarRate", rect((520, 230)), image("Frames/card"),
                                       {"type": "FiveStarRateScript", "closeBtn": ref("Close", "RawImage")}, children=[
    node("Stars", rect((440, 132), (0, 0)), image("Rating/five_stars", raycast=False)),
    node("Close", rect((88, 88), (250, 105)), raw("Icons/close", raycast=True)),
]))
