"""The built-in typefaces, taken from the Debian packages fonts-quicksand and fonts-wqy-microhei. Usage: fonts.make.py OUTDIR"""

import shutil
import sys
from pathlib import Path

PACKAGED = {
    "Quicksand-Regular.ttf": "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
    "Quicksand-Bold.ttf": "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
    "wqy-microhei.ttc": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
}

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
for name, packaged in PACKAGED.items():
    shutil.copyfile(packaged, out / name)
