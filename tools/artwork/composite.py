"""Review pictures: the strips' frames laid over the art the way the faceplate
lays them, at a few settings, side by side.

    /usr/bin/python3 composite.py RESOURCEDIR OUT.png [SCALE]

Knob frames are chosen by round(63 x (angle + 150) / 300) and drawn with their
rotation centre on the control's centre (top-left = centre - k x
centre_in_frame, k = draw width / frame width); switch and lamp frames by
position at their rectangles. The brand badges are sketched roughly (the
plug-in paints the real ones) so the picture reads as the finished panel.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

import geometry as geo

HERE = os.path.dirname(os.path.abspath(__file__))
BRAND = os.path.join(HERE, "..", "..", "resources", "brand", "files")

SETTINGS = [
    # name, band value, air gain value, air band position, in_out frame, lamps lit
    ("all at 0, AIR off", 0.0, 0.0, 0, 1, False),
    ("all at +5, AIR 10 kHz, lamps lit", 5.0, 10.0, 3, 1, True),
    ("all at -5, gain 5, AIR 40 kHz, out", -5.0, 5.0, 5, 0, False),
]


def scale_angle(scale, value):
    pts = sorted((v, a) for v, a, _ in scale)
    for (v0, a0), (v1, a1) in zip(pts, pts[1:]):
        if v0 <= value <= v1:
            return a0 + (a1 - a0) * (value - v0) / (v1 - v0)
    return pts[0][1] if value < pts[0][0] else pts[-1][1]


def load(res, name):
    path = os.path.join(res, name + ".png")
    return Image.open(path) if os.path.exists(path) else None


def frame_of(strip, index, fw, fh):
    return strip.crop((0, index * fh, fw, (index + 1) * fh))


def lay(canvas, frame, x, y, w, h):
    """Draw frame stretched to (x, y, w, h) on the art, sub-pixel exact."""
    fw, fh = frame.size
    sx, sy = fw / w, fh / h
    pre = frame.convert("RGBa")
    out = pre.transform(canvas.size, Image.AFFINE, (sx, 0, -x * sx, 0, sy, -y * sy), resample=Image.BICUBIC)
    canvas.alpha_composite(out.convert("RGBA"))


def sketch_badges(canvas):
    d = ImageDraw.Draw(canvas)
    ink = (230, 231, 232, 255)
    x, y, w, h = geo.ZONES["logo"]
    s = min(w, h)
    sx, sy = x + (w - s) / 2, y + (h - s) / 2
    d.rounded_rectangle((sx, sy, sx + s, sy + s), radius=4, fill=(16, 17, 19, 255), outline=(0, 0, 0, 150))
    mark_path = os.path.join(BRAND, "brisko-mark.png")
    if os.path.exists(mark_path):
        mark = Image.open(mark_path).convert("RGBA")
        mw = int(0.72 * s)
        mark = mark.resize((mw, max(1, int(mark.height * mw / mark.width))), Image.LANCZOS)
        canvas.alpha_composite(mark, (int(sx + (s - mark.width) / 2), int(sy + (s - mark.height) / 2)))
    bold = ImageFont.truetype(os.path.join(BRAND, "RobotoCondensed-Bold.ttf"), 39)
    x, y, w, h = geo.ZONES["air_band_title"]
    d.text((x, y + h / 2), "AIR", font=bold, fill=ink, anchor="lm")
    x, y, w, h = geo.ZONES["model"]
    name = ImageFont.truetype(os.path.join(BRAND, "DMSans-Bold.ttf"), 24)
    tag = ImageFont.truetype(os.path.join(BRAND, "DMSans-Regular.ttf"), 9)
    d.text((x + w / 2, y + 22), "BK-T2", font=name, fill=ink, anchor="mm")
    d.text((x + w / 2, y + 43), "V E L M   E Q", font=tag, fill=ink, anchor="mm")


def compose(res, setting):
    _, band, gain, air_pos, in_out, lit = setting
    canvas = Image.open(os.path.join(res, "art_bg.png")).convert("RGBA")
    sketch_badges(canvas)
    for k in geo.KNOBS:
        strip = load(res, k["strip"])
        if strip is None:
            continue
        fw, fh = k["frame"]
        value = gain if k["id"] == "air_gain" else band
        index = geo.knob_frame_index(scale_angle(k["scale"], value))
        lay(canvas, frame_of(strip, index, fw, fh), *geo.knob_area(k))
    others = [(geo.AIR_BAND, air_pos), (geo.IN_OUT, in_out)] + [(l, 1 if lit else 0) for l in geo.LAMPS]
    for spec, index in others:
        strip = load(res, spec["strip"])
        if strip is None:
            continue
        fw, fh = spec["frame"]
        lay(canvas, frame_of(strip, index, fw, fh), *spec["rect"])
    return canvas


def main():
    res, out = sys.argv[1], sys.argv[2]
    scale = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
    pics = [compose(res, s) for s in SETTINGS]
    gap = 24
    sheet = Image.new("RGB", (len(pics) * (geo.ART_W + gap) - gap, geo.ART_H), (255, 255, 255))
    for i, p in enumerate(pics):
        sheet.paste(p.convert("RGB"), (i * (geo.ART_W + gap), 0))
    if scale != 1.0:
        sheet = sheet.resize((int(sheet.width * scale), int(sheet.height * scale)), Image.LANCZOS)
    sheet.save(out)
    for i, p in enumerate(pics):
        p.convert("RGB").save(os.path.splitext(out)[0] + "_%d.png" % i)


if __name__ == "__main__":
    main()
