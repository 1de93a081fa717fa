#!/usr/bin/env python3
"""Makes docs/panels.png: every panel in both languages, on the widest and the squarest screens of each orientation.

Usage: tools/panels/sheet.py [BUILD]   (BUILD is the build folder, build/dev by default; it must have tests_panels)

The panel tests leave a screenshot of each case in a folder when PLUMWICK_PANEL_SHOTS names one; this lays them out
in a grid, one row a panel, as an SVG that rsvg-convert renders.
"""

import base64
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PANELS = ["daily_bonus", "claim_coins", "parent_gate", "settings", "notice", "album", "screenshot_viewer"]
SCREENS = [("4x3", 1024, 768), ("19.5x9", 1300, 600), ("3x4", 768, 1024), ("9x19.5", 600, 1300)]
LANGUAGES = ["en", "zh"]
CELL, GAP, HEADING, LEFT = 190, 14, 40, 190


def shoot(build, folder):
    environment = dict(os.environ, PLUMWICK_PANEL_SHOTS=str(folder))
    subprocess.run([build / "bin/tests_panels", "--gtest_filter=Panels/LookTest.*"], env=environment, check=True,
                   stdout=subprocess.DEVNULL)


def sheet(folder):
    columns = [(screen, language) for screen in SCREENS for language in LANGUAGES]
    width = LEFT + len(columns) * (CELL + GAP)
    height = HEADING + len(PANELS) * (CELL + GAP)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{width}" height="{height}"><rect width="100%" height="100%" fill="#fff4dc"/>']
    text = 'font-family="Quicksand, sans-serif" font-weight="bold" fill="#57227f"'
    for column, ((name, w, h), language) in enumerate(columns):
        x = LEFT + column * (CELL + GAP) + CELL / 2
        parts.append(f'<text x="{x}" y="26" font-size="18" text-anchor="middle" {text}>{name} {language}</text>')
    for row, panel in enumerate(PANELS):
        y = HEADING + row * (CELL + GAP)
        parts.append(f'<text x="12" y="{y + CELL / 2}" font-size="18" {text}>{panel.replace("_", " ")}</text>')
        for column, ((name, w, h), language) in enumerate(columns):
            shot = folder / f"{panel}_{name}_{language}.png"
            scale = CELL / max(w, h)
            fw, fh = w * scale, h * scale
            x = LEFT + column * (CELL + GAP) + (CELL - fw) / 2
            data = base64.b64encode(shot.read_bytes()).decode()
            parts.append(f'<image x="{x}" y="{y + (CELL - fh) / 2}" width="{fw}" height="{fh}" '
                         f'xlink:href="data:image/png;base64,{data}"/>')
    parts.append("</svg>")
    return "\n".join(parts)


build = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build/dev"
with tempfile.TemporaryDirectory() as temporary:
    folder = Path(temporary)
    shoot(build.resolve(), folder)
    drawing = folder / "sheet.svg"
    drawing.write_text(sheet(folder))
    subprocess.run(["rsvg-convert", drawing, "-o", ROOT / "docs/panels.png"], check=True)
print("docs/panels.png")
