"""Draws the Brisko brand images: two wordmarks and the mark.

    /usr/bin/python3 brand.py OUTDIR

The wordmark is the word set in DM Sans Bold with open tracking, light
(for dark panels) and dark (for light panels). The mark is a geometric "B":
an upright bar and two stacked half-discs, the lower one larger. Everything is drawn at 4x and reduced,
so the edges are smooth; transparent around the shapes.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONTS = os.path.join(HERE, "..", "..", "resources", "brand", "files")
SS = 4
WORD = "BRISKO"
TRACKING = 0.24        # extra space between letters, in em
WORD_HEIGHT = 72       # cap height of the stored wordmark, pixels
LIGHT = (0xED, 0xED, 0xEA)
DARK = (0x1E, 0x1E, 0x20)


def save(img, path):
    img.save(path, format="PNG", optimize=True, compress_level=9)
    print("%-26s %6d bytes %s" % (os.path.basename(path), os.path.getsize(path), img.size))


def coloured(mask, colour):
    img = Image.new("RGBA", mask.size, (*colour, 0))
    img.putalpha(mask)
    return img


def wordmark_mask():
    # Size the font so the capitals are WORD_HEIGHT * SS pixels tall.
    probe = ImageFont.truetype(os.path.join(FONTS, "DMSans-Bold.ttf"), 1000)
    cap = -probe.getbbox("H", anchor="ls")[1]
    size = int(round(1000 * WORD_HEIGHT * SS / cap))
    font = ImageFont.truetype(os.path.join(FONTS, "DMSans-Bold.ttf"), size)
    pad = 4 * SS
    advance = [font.getlength(ch) for ch in WORD]
    width = int(sum(advance) + TRACKING * size * (len(WORD) - 1)) + 2 * pad
    height = WORD_HEIGHT * SS + 2 * pad
    mask = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(mask)
    x = pad
    for ch, adv in zip(WORD, advance):
        draw.text((x, pad + WORD_HEIGHT * SS), ch, font=font, fill=255, anchor="ls")
        x += adv + TRACKING * size
    box = mask.getbbox()
    # Trim to the ink plus a small even margin; keep whole stored pixels.
    margin = 2 * SS
    left, top, right, bottom = box[0] - margin, box[1] - margin, box[2] + margin, box[3] + margin
    w = (right - left + SS - 1) // SS * SS
    h = (bottom - top + SS - 1) // SS * SS
    mask = mask.crop((left, top, left + w, top + h))
    return mask.resize((w // SS, h // SS), Image.LANCZOS)


def mark_mask(side=256):
    n = side * SS
    mask = Image.new("L", (n, n), 0)
    d = ImageDraw.Draw(mask)
    u = n / 16.0                  # grid unit
    left, right = 3 * u, 13 * u
    top, bottom = 1.5 * u, 14.5 * u
    bar = 3.2 * u                 # width of the upright
    waist = top + 5.6 * u         # where the two bowls meet
    # Bowls: half-discs on the right of the bar, upper one smaller.
    up_r = (waist - top) / 2.0
    lo_r = (bottom - waist) / 2.0
    # The upper bowl stops short of the lower one's right edge.
    up_cx = right - 2.0 * lo_r + up_r
    d.rectangle((left, top, left + bar, bottom), fill=255)
    d.rectangle((left, top, up_cx, waist), fill=255)
    d.pieslice((up_cx - up_r, top, up_cx + up_r, waist), -90, 90, fill=255)
    lo_cx = right - lo_r
    d.rectangle((left, waist, lo_cx, bottom), fill=255)
    d.pieslice((lo_cx - lo_r, waist, lo_cx + lo_r, bottom), -90, 90, fill=255)
    # Counters: the holes of the bowls.
    c = 1.45 * u
    d.rounded_rectangle((left + bar, top + c, up_cx + up_r - 2.2 * u, waist - c), radius=(waist - top - 2 * c) / 2, fill=0)
    d.rounded_rectangle((left + bar, waist + c, lo_cx + lo_r - 2.4 * u, bottom - c), radius=(bottom - waist - 2 * c) / 2, fill=0)
    return mask.resize((side, side), Image.LANCZOS)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    word = wordmark_mask()
    save(coloured(word, LIGHT), os.path.join(out, "brisko-wordmark-white.png"))
    save(coloured(word, DARK), os.path.join(out, "brisko-wordmark-black.png"))
    save(coloured(mark_mask(), (255, 255, 255)), os.path.join(out, "brisko-mark.png"))


if __name__ == "__main__":
    main()
