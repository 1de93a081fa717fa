"""The pictures that the host's code loads by name. Usage: named_art.make.py OUTDIR"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tools/art"))
from figures import *
from widgets import *

AD_WORDS = {"": "AD", "cn": "广告"}


def video_badge(tone, word):
    """A little television that says what it will show."""
    return (
        paired(stroke("M0 -26L17 -42", tone.line) + disc(17, -41, 4.5, tone.line))
        + rect(-44, -27, 88, 70, 18, tone)
        + rect(-35, -19, 70, 44, 11, WHITE)
        + place(glyph("play", tone.line if tone is GREY else PINK.dark), -1, 0, 0.55)
        + lettering(word, 22, 0, 33, tone.line)
    )


for suffix, word in AD_WORDS.items():
    language = f"_{suffix}" if suffix else ""
    save(f"ClaimCoin/ads{language}", centred(96), video_badge(PLUM, word))
    save(f"ClaimCoin/ads_s{language}", centred(96), video_badge(GREY, word))
    mark = path("M0 0H80Q100 0 100 20V50H0Z", INK, opacity=0.75) + lettering(word, 34, 50, 25, "none")
    save(f"ad{suffix}", (0, 0, 100, 50), mark)

save_button("ClaimCoin/f03", GREY)
save_button("ClaimCoin/f04", YELLOW)

for name, icon in {"music_on": "music_on", "music_off": "music_off", "facebook": "follow", "tik_tok": "clips"}.items():
    save(f"imgs/{name}", ROUND_BOX, round_button(icon))

# Promotion icons are square: the image that shows them rounds their corners.
save("pmmoregame_button_default", ICON_BOX, icon_tile(YELLOW, place(mascot(), 0, 12, 0.56), 0))
for name, (tone, subject) in GAME_ICONS.items():
    save(f"moregame/defaulticons/{name}", ICON_BOX, icon_tile(tone, subject, 0))
