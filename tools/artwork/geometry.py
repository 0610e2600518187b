"""Faceplate geometry of the Velm EQ panel, in art pixels of art_bg.png.

Shared by the legend drawing, the Blender scene and the review composites.
Coordinates: origin top-left of the art, x right, y down. Angles: degrees
clockwise from 12 o'clock. Plain Python (no bpy, no PIL) so Blender's own
interpreter can import it too.
"""

import math

ART_W, ART_H = 457, 1599
PANEL_MM = (38.1, 133.35)
# Pixels per millimetre along x; the art is square-pixelled, so y uses the same.
PX_PER_MM = ART_W / PANEL_MM[0]

# Brand zones: lettering painted out, badges drawn over them at run time.
ZONES = {
    "logo": (277.1, 18.0, 167.9, 64.8),
    "model": (290.3, 1514.9, 127.1, 54.0),
    "air_band_title": (18.0, 54.0, 173.9, 78.0),
}

BAND_SCALE = [(-5, -150, "5"), (-3, -90, "3"), (0, 0, "0"), (3, 90, "3"), (5, 150, "5")]
GAIN_SCALE = [(0, -150, "0"), (2, -90, "2"), (4, -25, "4"), (6, 25, "6"), (8, 90, "8"), (10, 150, "10")]

# Knob strips: draw rect (x, y, w, h), stored frame size, rotation centre in frame pixels.
KNOBS = [
    # id, strip, label, centre, rect, frame, centre_in_frame, scale
    dict(id="air_gain", strip="knob_1", label="AIR GAIN", centre=(344.2, 506.2),
         rect=(264, 426, 193, 198), frame=(145, 149), cif=(60.23, 60.17), scale=GAIN_SCALE),
    dict(id="k2k5", strip="knob_2", label="2.5 kHz", centre=(152.3, 687.3),
         rect=(72, 607, 198, 198), frame=(149, 149), cif=(60.29, 60.26), scale=BAND_SCALE),
    dict(id="k650", strip="knob_3", label="650 Hz", centre=(343.0, 869.6),
         rect=(263, 790, 194, 197), frame=(146, 148), cif=(60.08, 59.75), scale=BAND_SCALE),
    dict(id="k160", strip="knob_4", label="160 Hz", centre=(152.3, 1050.7),
         rect=(72, 971, 198, 197), frame=(149, 148), cif=(60.29, 59.84), scale=BAND_SCALE),
    dict(id="k40", strip="knob_5", label="40 Hz", centre=(341.9, 1231.9),
         rect=(262, 1152, 195, 198), frame=(146, 149), cif=(59.93, 59.93), scale=BAND_SCALE),
    dict(id="ksub", strip="knob_6", label="SUB", centre=(152.3, 1407.0),
         rect=(72, 1327, 198, 198), frame=(149, 149), cif=(60.29, 60.02), scale=BAND_SCALE),
]
KNOB_FRAMES = 64
KNOB_ANGLE_FIRST, KNOB_ANGLE_LAST = -150.0, 150.0
KNOB_AREA_RADIUS = 70.8

AIR_BAND = dict(id="air_band", strip="air_band", centre=(115.1, 263.9),
                rect=(24, 173, 190, 190), frame=(143, 143), count=6,
                states=["OFF", "2.5", "5", "10", "20", "40"],
                angles=[-98, -47, -12, 18, 52, 76])

IN_OUT = dict(id="in_out", strip="in_out", centre=(330.2, 1432.6),
              rect=(267, 1370, 126, 125), frame=(95, 95), count=2, states=["out", "in"])

LAMPS = [
    dict(id="peak", strip="peak", label="PEAK", centre=(152.3, 445.0),
         rect=(123, 415, 59, 60), frame=(44, 45), colour=(0xFF, 0x2A, 0x1A)),
    dict(id="signal", strip="signal", label="SIGNAL", centre=(152.3, 543.4),
         rect=(123, 514, 59, 59), frame=(44, 44), colour=(0xC8, 0xE0, 0x3A)),
    dict(id="inled", strip="inled", label="IN/OUT", centre=(333.5, 1338.6),
         rect=(304, 1309, 59, 59), frame=(44, 44), colour=(0x3C, 0xFF, 0x5A)),
]
LAMP_RADIUS = 13.2


def knob_area(knob):
    """Where a knob frame lands on the art: the frame's rotation centre on the
    control's centre, scaled by draw width / frame width."""
    k = knob["rect"][2] / knob["frame"][0]
    cx, cy = knob["centre"]
    return (cx - k * knob["cif"][0], cy - k * knob["cif"][1], knob["rect"][2], knob["rect"][3])


def knob_frame_index(angle):
    return int(round((KNOB_FRAMES - 1) * (angle - KNOB_ANGLE_FIRST) / (KNOB_ANGLE_LAST - KNOB_ANGLE_FIRST)))


def frame_angle(index):
    return KNOB_ANGLE_FIRST + (KNOB_ANGLE_LAST - KNOB_ANGLE_FIRST) * index / (KNOB_FRAMES - 1)


def polar(centre, angle, dist):
    a = math.radians(angle)
    return centre[0] + dist * math.sin(a), centre[1] - dist * math.cos(a)


def strip_jobs():
    """Every image strip: name, draw rect on the art, stored frame size, frame count."""
    jobs = []
    for k in KNOBS:
        jobs.append(dict(name=k["strip"], rect=knob_area(k), frame=k["frame"], count=KNOB_FRAMES))
    jobs.append(dict(name="air_band", rect=AIR_BAND["rect"], frame=AIR_BAND["frame"], count=AIR_BAND["count"]))
    jobs.append(dict(name="in_out", rect=IN_OUT["rect"], frame=IN_OUT["frame"], count=IN_OUT["count"]))
    for lamp in LAMPS:
        jobs.append(dict(name=lamp["strip"], rect=lamp["rect"], frame=lamp["frame"], count=2))
    return jobs
