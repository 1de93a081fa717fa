"""The daily bonus's English title face, "Font/Berlin X-Bold": Quicksand Bold from the Debian package fonts-quicksand,
a rounded face in the panels' look. Usage: titles.make.py OUTDIR"""

import shutil
import subprocess
import sys
from pathlib import Path

files = subprocess.run(["dpkg", "-L", "fonts-quicksand"], check=True, capture_output=True, text=True).stdout.split()
bold = next(Path(f) for f in files if Path(f).name == "Quicksand-Bold.ttf")
output = Path(sys.argv[1])
output.mkdir(parents=True, exist_ok=True)
shutil.copyfile(bold, output / "Berlin X-Bold.ttf")
