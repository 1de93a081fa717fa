"""The built-in typefaces, taken from the Debian packages that hold them. Usage: fonts.make.py OUTDIR"""

import shutil
import subprocess
import sys
from pathlib import Path

# Each file the app needs, by the package that installs it.
PACKAGED = {
    "Quicksand-Regular.ttf": "fonts-quicksand",
    "Quicksand-Bold.ttf": "fonts-quicksand",
    "wqy-microhei.ttc": "fonts-wqy-microhei",
}


def installed(package, name):
    listing = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        if Path(line).name == name:
            return Path(line)
    sys.exit(f"{package} has no {name}")


out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
for name, package in PACKAGED.items():
    shutil.copyfile(installed(package, name), out / name)
