"""Draws the panel's printed legends as a coverage mask (white = ink).

The mask is 4 times the art's resolution; the Blender scene prints it on the
panel as silk-screen ink, so the lettering is lit like the rest of the panel.

    /usr/bin/python3 legends.py OUT.png
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

import geometry as geo

SS = 4  # mask pixels per art pixel
HERE = os.path.dirname(os.path.abspath(__file__))
FONTS = os.path.join(HERE, "..", "..", "resources", "brand", "files")

# Radii around a knob centre, art pixels.
KNOB_TICK_IN, KNOB_TICK_OUT, KNOB_TICK_MAJOR = 64.0, 70.0, 73.0
KNOB_NUMBER_R = 84.0
SELECTOR_TICK_IN, SELECTOR_TICK_OUT = 50.0, 58.0
SELECTOR_LABEL_R = 71.0


def font(bold, size):
    name = "RobotoCondensed-Bold.ttf" if bold else "RobotoCondensed-Regular.ttf"
    return ImageFont.truetype(os.path.join(FONTS, name), int(round(size * SS)))


def text_width(draw, text, fnt, tracking):
    w = 0.0
    for i, ch in enumerate(text):
        w += draw.textlength(ch, font=fnt)
        if i + 1 < len(text):
            w += tracking * fnt.size
    return w


def draw_text(draw, text, at, fnt, tracking=0.0, align="centre"):
    """Draws text whose cap-height box is centred vertically on at[1]."""
    x, y = at[0] * SS, at[1] * SS
    w = text_width(draw, text, fnt, tracking)
    top, bottom = fnt.getbbox("H", anchor="ls")[1], 0
    baseline = y - (top + bottom) / 2.0
    if align == "centre":
        x -= w / 2.0
    elif align == "right":
        x -= w
    for ch in text:
        draw.text((x, baseline), ch, font=fnt, fill=255, anchor="ls")
        x += draw.textlength(ch, font=fnt) + tracking * fnt.size


def draw_tick(draw, centre, angle, r0, r1, width):
    a = math.radians(angle)
    dx, dy = math.sin(a), -math.cos(a)
    nx, ny = -dy, dx
    hw = width / 2.0
    pts = []
    for r, s in ((r0, -1), (r1, -1), (r1, 1), (r0, 1)):
        px = centre[0] + r * dx + s * hw * nx
        py = centre[1] + r * dy + s * hw * ny
        pts.append((px * SS, py * SS))
    draw.polygon(pts, fill=255)


def knob_legends(draw, knob):
    c = knob["centre"]
    scale = knob["scale"]
    numbers = font(True, 12.5)
    labelled = {angle for _, angle, _ in scale}
    if knob["id"] == "air_gain":
        # Minor ticks halfway between the printed steps of the air gain scale.
        minor = []
        for (v0, a0, _), (v1, a1, _) in zip(scale, scale[1:]):
            minor.append((a0 + a1) / 2.0)
    else:
        minor = [-150 + 15 * i for i in range(21)]
    for angle in minor:
        if angle not in labelled:
            draw_tick(draw, c, angle, KNOB_TICK_IN, KNOB_TICK_OUT, 1.6)
    for _, angle, text in scale:
        draw_tick(draw, c, angle, KNOB_TICK_IN, KNOB_TICK_MAJOR, 2.4)
        draw_text(draw, text, geo.polar(c, angle, KNOB_NUMBER_R), numbers)
    # The band's name sits in the gap at the bottom of its scale; the 40 Hz dial
    # has the IN/OUT lamp there, so its name moves to the open panel on its left.
    name = font(True, 13.5)
    if knob["id"] == "k40":
        draw_text(draw, knob["label"], (c[0] - 100.0, c[1]), name, tracking=0.08, align="right")
    else:
        draw_text(draw, knob["label"], (c[0], c[1] + 80.0), name, tracking=0.08)


def selector_legends(draw):
    sel = geo.AIR_BAND
    c = sel["centre"]
    labels = font(True, 13.0)
    for text, angle in zip(sel["states"], sel["angles"]):
        draw_tick(draw, c, angle, SELECTOR_TICK_IN, SELECTOR_TICK_OUT, 2.2)
        pos = geo.polar(c, angle, SELECTOR_LABEL_R + (4.0 if text == "OFF" else 0.0))
        draw_text(draw, text, pos, labels)
    draw_text(draw, "kHz", (c[0] + 4.0, c[1] + 74.0), font(False, 11.0), tracking=0.06)


def lamp_legends(draw):
    small = font(True, 12.0)
    for lamp in geo.LAMPS:
        cx, cy = lamp["centre"]
        if lamp["id"] == "inled":
            draw_text(draw, lamp["label"], (cx + 34.0, cy), small, tracking=0.1, align="left")
        else:
            draw_text(draw, lamp["label"], (cx - 33.0, cy), small, tracking=0.1, align="right")


def make_mask():
    img = Image.new("L", (geo.ART_W * SS, geo.ART_H * SS), 0)
    draw = ImageDraw.Draw(img)
    for knob in geo.KNOBS:
        knob_legends(draw, knob)
    selector_legends(draw)
    lamp_legends(draw)
    return img


if __name__ == "__main__":
    make_mask().save(sys.argv[1] if len(sys.argv) > 1 else "legends.png")
