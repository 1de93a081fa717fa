"""The cross-promotion's templates, landscape (_L) and portrait (_P) from one source. Usage: promotion_panels.make.py OUTDIR

Each template is its own canvas over everything else, in the panels' look: plum frames on ink at 65%, white glyphs on
round buttons, cream text wells.
"""

import json
import sys
from pathlib import Path

OUT = Path(sys.argv[1])

INK_DIM = [0.251, 0.125, 0.31, 0.65]
INK = "#40204F"
HEADING = "#57227F"
WHITE = "#FFFFFF"
CLEAR = [1, 1, 1, 0]
SORTING_ORDER = 30000

# Screen, picture and card sizes of each orientation.
LAYOUTS = {
    "L": {"screen": [1280, 720], "picture": [960, 540], "card": [1060, 640], "end": [820, 560]},
    "P": {"screen": [720, 1280], "picture": [600, 900], "card": [660, 1020], "end": [620, 820]},
}


def art(name):
    return {"asset": f"Assets/Resources/Art/{name}.png"}


def ref(path, component=None):
    found = {"object": path}
    if component:
        found["component"] = component
    return found


def rect(size=(0, 0), position=(0, 0), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(position)}


def stretch(inset=0):
    return rect((-2 * inset, -2 * inset), anchor=(0, 0), anchor_max=(1, 1))


def node(name, *components, children=(), active=True):
    made = {"name": name, "components": list(components), "children": list(children)}
    if not active:
        made["active"] = False
    return made


def image(picture=None, color=WHITE, sliced=False, target=True):
    made = {"type": "Image", "color": color, "raycastTarget": target}
    if picture:
        made["sprite"] = art(picture)
        made["sliced"] = sliced
    return made


def raw(picture, target=True):
    return {"type": "RawImage", "texture": art(picture), "raycastTarget": target}


def text(words, size, color=INK, bold=False, alignment="Center", outline=None):
    made = {"type": "Text", "text": words, "fontSize": size, "bold": bold, "color": color, "alignment": alignment,
            "raycastTarget": False, "wrap": True, "shrinkToFit": True, "minFontSize": 22}
    if outline:
        made["outlineWidth"] = 3
        made["outlineColor"] = outline
    return made


def canvas(reference):
    return [{"type": "Canvas", "mode": "Overlay", "overrideSorting": True, "sortingOrder": SORTING_ORDER},
            {"type": "CanvasScaler", "mode": "WithScreen", "referenceResolution": reference,
             "matchWidthOrHeight": 0.5}]


def web_image(radius, color=WHITE):
    return {"type": "WebImage", "Radius": radius, "TriangleNum": 10, "color": color}


def round_button(name, glyph, size, position, anchor=(0.5, 0.5), children=()):
    return node(name, rect((size, size), position, anchor), image(f"Icons/{glyph}"), children=children)


def label_button(name, tone, size, position, words, anchor=(0.5, 0.5), label=None):
    """A button with its words 6 above the centre, for its lip."""
    return node(name, rect(size, position, anchor), image(f"Buttons/button_{tone}", sliced=True),
                children=[node(label or "Label", rect((size[0] - 40, size[1] - 24), (0, 6)),
                               text(words, 34, WHITE, True, outline=OUTLINES[tone]))])


OUTLINES = {"green": "#2B7430", "pink": "#AC3166", "orange": "#AD5210", "plum": "#57227F", "blue": "#1F5EA3"}


def save(name, template):
    (OUT / f"{name}.prefab").write_text(json.dumps(template, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


def picture_panel(name, layout):
    screen, picture, card = layout["screen"], layout["picture"], layout["card"]
    half_w, half_h = card[0] / 2, card[1] / 2
    download_y = -half_h + 70
    return node(
        name,
        *canvas(screen),
        {"type": "InterstitialPicPanel", "close": ref("Container/Close", "Image"),
         "download": ref("Container/Download", "Image"), "image": ref("Container/Picture", "WebImage"),
         "button_en": ref("Container/Download/En", "RawImage"), "button_zh": ref("Container/Download/Zh", "RawImage"),
         "container": ref("Container", "UiRect"), "mask": ref("Mask", "UiRect")},
        children=[
            node("Dim", stretch(), image(color=INK_DIM)),
            node("Container", stretch(), children=[
                node("Card", rect(card), image("Frames/panel_plum", sliced=True, target=False)),
                node("Well", rect((picture[0] + 24, picture[1] + 24), (0, 40)),
                     image("Frames/well", sliced=True, target=False)),
                node("Picture", rect(picture, (0, 40)), web_image(24)),
                node("Download", rect((360, 112), (0, download_y)), image(color=CLEAR), children=[
                    node("En", stretch(), raw("Promotion/download_en", False)),
                    node("Zh", stretch(), raw("Promotion/download_zh", False), active=False)]),
                round_button("Close", "close", 96, (half_w - 30, half_h - 30)),
            ]),
            node("Mask", stretch(), image(color=CLEAR), active=False),
        ])


def video_panel(name, layout):
    screen, end = layout["screen"], layout["end"]
    is_land = screen[0] > screen[1]
    bar_height = 150
    info_width = screen[0] - 360 if is_land else screen[0] - 60
    page = node(
        "Video",
        stretch(),
        {"type": "VideoPlayPanel", "video": ref("Video/Screen", "UiVideo"), "timeBtn": ref("Video/Time", "Image"),
         "timeText": ref("Video/Time/Seconds", "Text"), "soundBtn": ref("Video/Sound", "Image"),
         "soundBtnMark": ref("Video/Sound/Mark", "Image"), "skipBtn": ref("Video/Skip", "Image"),
         "skipText": ref("Video/Skip/Label", "Text"), "blockBtn": ref("Video/Block", "Image"),
         "gameIcon": ref("Video/Info/Icon", "WebImage"), "gameName": ref("Video/Info/Name", "Text"),
         "gameDesc": ref("Video/Info/Desc", "Text"), "playBtn": ref("Video/Info/Play", "Image"),
         "playText": ref("Video/Info/Play/Label", "Text")},
        children=[
            node("Screen", stretch(), {"type": "MediaPlayer", "location": "PersistentData", "autoOpen": False},
                 {"type": "UiVideo", "color": "#000000"}),
            node("Block", stretch(), image(color=CLEAR)),
            node("Shade", rect((0, 140), (0, 0), (0, 1), (1, 1), (0.5, 1)),
                 image("Frames/shade", color=[1, 1, 1, 0.8], target=False)),
            node("Time", rect((96, 96), (70, -70), (0, 1)), image("Frames/circle", color=[0.251, 0.125, 0.31, 0.7]),
                 children=[node("Seconds", stretch(), text("30", 40, WHITE, True))]),
            round_button("Sound", "sound_on", 96, (190, -70), (0, 1),
                         children=[node("Mark", stretch(), image("Icons/mute_mark", target=False))]),
            node("Skip", rect((200, 96), (-130, -70), (1, 1)), image("Frames/rounded", [0.251, 0.125, 0.31, 0.7], True),
                 children=[node("Label", rect((180, 80)), text("Skip", 34, WHITE, True))], active=False),
            node("Info", rect((info_width, bar_height), (0, 30), (0.5, 0), pivot=(0.5, 0)),
                 image("Frames/card", sliced=True, target=False), children=[
                     node("Icon", rect((110, 110), (80, 0), (0, 0.5)), web_image(24)),
                     node("Name", rect((info_width - 470, 50), (160, 28), (0, 0.5), pivot=(0, 0.5)),
                          text("", 34, HEADING, True, "Left")),
                     node("Desc", rect((info_width - 470, 56), (160, -26), (0, 0.5), pivot=(0, 0.5)),
                          text("", 24, INK, False, "Left")),
                     label_button("Play", "green", (240, 100), (-140, 0), "Tap to play", (1, 0.5)),
                 ]),
        ])
    card = node(
        "EndCard",
        stretch(),
        {"type": "FinalPanel", "bgImage": ref("EndCard/Background", "WebImage"),
         "gameIcon": ref("EndCard/Card/Icon", "WebImage"), "gameName": ref("EndCard/Card/Name", "Text"),
         "gameDesc": ref("EndCard/Card/Desc", "Text"), "playBtn": ref("EndCard/Card/Play", "Image"),
         "playText": ref("EndCard/Card/Play/Label", "Text"), "closeBtn": ref("EndCard/Card/Close", "Image")},
        children=[
            node("Background", stretch(), web_image(0, [0.7, 0.7, 0.7, 1])),
            node("Card", rect(end), image("Frames/panel_plum", sliced=True, target=False), children=[
                node("Icon", rect((180, 180), (0, end[1] / 2 - 140)), web_image(36)),
                node("Rim", rect((192, 192), (0, end[1] / 2 - 140)), image("Frames/icon_rim", sliced=True, target=False)),
                node("Name", rect((end[0] - 120, 60), (0, end[1] / 2 - 270)), text("", 44, HEADING, True)),
                node("Desc", rect((end[0] - 120, 80), (0, end[1] / 2 - 340)), text("", 28)),
                label_button("Play", "green", (360, 110), (0, -end[1] / 2 + 90), "Tap to play"),
                round_button("Close", "close", 96, (end[0] / 2 - 30, end[1] / 2 - 30)),
            ]),
        ],
        active=False)
    return node(
        name,
        *canvas(screen),
        {"type": "InterstitialVideoPanel", "videoPanel": ref("Video", "VideoPlayPanel"),
         "finalPanel": ref("EndCard", "FinalPanel"), "bgImage": ref("EndCard/Background", "WebImage")},
        children=[node("Dim", stretch(), image(color="#000000")), page, card])


for orientation, layout in LAYOUTS.items():
    for kind, make in (("Pic", picture_panel), ("Vid", video_panel)):
        name = f"InterstitialPanel{kind}_{orientation}"
        save(name, make(name, layout))


# The more-games page and its pieces. The page fits its second child to the safe area and turns its own scaler.
def more_game_button():
    return node("MoreGameButton", rect((256, 256)), image(color=CLEAR),
                {"type": "MoreGameButtonScript", "zh": ref("Zh", "RawImage"), "en": ref("En", "RawImage"),
                 "DefaultURL": "", "clickSound": {"asset": "Assets/Resources/button.ogg"},
                 "popupSound": {"asset": "Assets/Resources/popup.ogg"}},
                children=[node("Zh", rect((256, 256)), raw("Promotion/more_games_zh", False), active=False),
                          node("En", rect((256, 256)), raw("Promotion/more_games_en", False))])


def banner_item():
    return node("BannerItem", rect((1080, 400), anchor=(0, 0.5), pivot=(0, 0.5)),
                {"type": "RoundCornerRawImage", "Radius": 28}, {"type": "Button"}, {"type": "BannerItemScript"})


def table_item():
    return node(
        "TableItem", rect((1080, 100), anchor=(0, 1), pivot=(0, 1)),
        {"type": "TableItemScript", "icon": ref("Icon", "RoundCornerRawImage"), "appName": ref("Name", "Text"),
         "desc": ref("Desc", "Text"), "buttonText": ref("Install/Label", "Text"),
         "installButton": ref("Install", "Button")},
        children=[
            node("Card", rect((-16, -12), anchor=(0, 0), anchor_max=(1, 1)),
                 image("Frames/card", sliced=True, target=False)),
            node("Icon", rect((76, 76), (60, 0), (0, 0.5)), {"type": "RoundCornerRawImage", "Radius": 18}),
            node("Name", rect((560, 40), (112, 16), (0, 0.5), pivot=(0, 0.5)), text("", 30, HEADING, True, "Left")),
            node("Desc", rect((560, 32), (112, -20), (0, 0.5), pivot=(0, 0.5)), text("", 22, INK, False, "Left")),
            node("Install", rect((180, 76), (-110, 2), (1, 0.5)), image("Buttons/button_green", sliced=True),
                 {"type": "Button"},
                 children=[node("Label", rect((150, 56), (0, 4)), text("Install", 28, WHITE, True,
                                                                        outline=OUTLINES["green"]))]),
        ])


def more_game_page():
    scroll = node(
        "Scroll", stretch(),
        {"type": "ScrollView", "content": ref("SafeArea/P2/Scroll/Viewport/Root", "UiRect"),
         "viewport": ref("SafeArea/P2/Scroll/Viewport", "UiRect"), "horizontal": False},
        children=[node("Viewport", stretch(), image(color="#FFF4DC", target=True), {"type": "Mask"}, children=[
            node("Root", rect((0, 0), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)), children=[
                node("BannerView", rect((0, 400), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)),
                     image(color=CLEAR),
                     {"type": "PromotePageView", "content": ref("SafeArea/P2/Scroll/Viewport/Root/BannerView/Banners",
                                                                 "UiRect"),
                      "viewport": ref("SafeArea/P2/Scroll/Viewport/Root/BannerView", "UiRect"), "horizontal": True,
                      "vertical": False},
                     children=[node("Banners", rect((0, 400), anchor=(0, 0.5), pivot=(0, 0.5)))]),
                node("Table", rect((0, 0), anchor=(0, 1), pivot=(0, 1))),
            ])])])
    # The second view is the frame's inside, so that its width is the banners'.
    # It slides to its anchored position 0: the room above it for the ribbon comes from its anchors.
    p2 = node("P2", rect((-150, -150), anchor=(0, 0), anchor_max=(1, 0.92)), children=[
        node("Frame", rect((110, 110), (0, 10), anchor=(0, 0), anchor_max=(1, 1)),
             image("Frames/panel_plum", sliced=True, target=True)),
        node("Ribbon", rect((480, 116), (0, 60), (0.5, 1)), image("Frames/ribbon_plum", sliced=True, target=False),
             children=[node("Title", rect((300, 70), (0, 10)), text("More games", 40, WHITE, True,
                                                                     outline=OUTLINES["plum"]))]),
        scroll,
        node("Close", rect((96, 96), (20, 40), (1, 1)), image("Icons/close"), {"type": "Button"}),
    ])
    return node(
        "MoreGamePage", *canvas([1280, 720]),
        {"type": "PromoteUIScript", "P2": ref("SafeArea/P2", "UiRect"), "Mask": ref("Mask", "UiRect"),
         "SafeArea": ref("SafeArea", "UiRect"), "root": ref("SafeArea/P2/Scroll/Viewport/Root", "UiRect"),
         "bannerRoot": ref("SafeArea/P2/Scroll/Viewport/Root/BannerView/Banners", "UiRect"),
         "tableRoot": ref("SafeArea/P2/Scroll/Viewport/Root/Table", "UiRect"),
         "bannerView": ref("SafeArea/P2/Scroll/Viewport/Root/BannerView", "UiRect"),
         "bgPanel": ref("Background", "UiRect"), "close": ref("SafeArea/P2/Close", "Button"),
         "closeSound": {"asset": "Assets/Resources/close.ogg"}, "clickSound": {"asset": "Assets/Resources/button.ogg"}},
        {"type": "SoundSource"},
        children=[node("Background", stretch(), image(color=[0.251, 0.125, 0.31, 0])),
                  node("SafeArea", stretch(), children=[p2]),
                  node("Mask", stretch(), image(color=CLEAR), active=False)])


save("MoreGameButton", more_game_button())
save("BannerItem", banner_item())
save("TableItem", table_item())
save("MoreGamePage", more_game_page())
