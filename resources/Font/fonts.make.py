"""The UI's two fonts, taken from the Debian packages that scripts/packages.txt lists. Usage: fonts.make.py OUTDIR

"SourceHanSansSC-Bold" is the bold face (Quicksand Bold, whose missing Chinese letters come from the built-in Chinese
typeface); "simhei" is the regular face, which holds both scripts (WenQuanYi Micro Hei).
"""

import shutil
import subprocess
import sys
from pathlib import Path

FONTS = {
    "SourceHanSansSC-Bold.ttf": ("fonts-quicksand", "Quicksand-Bold.ttf"),
    "simhei.ttc": ("fonts-wqy-microhei", "wqy-microhei.ttc"),
}


def installed(package, name):
    """The file of that name that the package installed."""
    files = subprocess.run(["dpkg", "-L", package], check=True, capture_output=True, text=True).stdout.split()
    return next(Path(f) for f in files if Path(f).name == name)


output = Path(sys.argv[1])
output.mkdir(parents=True, exist_ok=True)
for target, (package, name) in FONTS.items():
    shutil.copyfile(installed(package, name), output / target)
