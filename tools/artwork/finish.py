"""Turns the raw Blender renders into the shipped PNGs.

    /usr/bin/python3 finish.py RAWDIR RESOURCEDIR [JOB ...]

Each render is resampled (Lanczos, premultiplied alpha) from twice the size
down to the stored size: the panel to 457 x 1599, every strip frame from the
render pixels that cover its draw rectangle to the stored frame size. The
PNGs are written by PIL without time stamps or text chunks, so the same
renders always give the same bytes.
"""

import json
import os
import sys

import numpy as np
from PIL import Image

import geometry as geo


def save(img, path):
    img.save(path, format="PNG", optimize=True, compress_level=9)
    print("%-14s %8d bytes" % (os.path.basename(path), os.path.getsize(path)))


def clean_alpha(img):
    """Zero the colour of fully transparent pixels: they compress better and
    no stray colour bleeds in when a frame is scaled for drawing."""
    a = np.asarray(img).copy()
    a[a[..., 3] == 0] = 0
    return Image.fromarray(a, "RGBA")


def finish_panel(raw, res):
    img = Image.open(os.path.join(raw, "panel.png")).convert("RGB")
    img = img.resize((geo.ART_W, geo.ART_H), Image.LANCZOS)
    save(img, os.path.join(res, "art_bg.png"))


def finish_strip(raw, res, name):
    with open(os.path.join(raw, name + ".json")) as f:
        info = json.load(f)
    fw, fh = info["frame"]
    count = info["count"]
    strip = Image.new("RGBA", (fw, fh * count))
    for i in range(count):
        frame = Image.open(os.path.join(raw, "%s_%02d.png" % (name, i))).convert("RGBA")
        frame = frame.resize((fw, fh), Image.LANCZOS, box=tuple(info["box"]))
        strip.paste(frame, (0, i * fh))
    save(clean_alpha(strip), os.path.join(res, name + ".png"))


def main():
    raw, res = sys.argv[1], sys.argv[2]
    jobs = sys.argv[3:] or ["panel"] + [j["name"] for j in geo.strip_jobs()]
    for job in jobs:
        if job == "panel":
            finish_panel(raw, res)
        else:
            finish_strip(raw, res, job)


if __name__ == "__main__":
    main()
