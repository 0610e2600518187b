"""Blender scene of the Velm EQ front panel; renders the panel or one image strip.

    blender -b --factory-startup --python scene.py -- JOB OUTDIR SAMPLES [FRAMES]

JOB is "panel" or a strip name (knob_1 .. knob_6, air_band, in_out, peak,
signal, inled). FRAMES optionally lists frame indices ("0,31,63") for quick
looks. Writes 16-bit RGBA renders at twice the final size plus a JSON file
that says which render pixels cover the strip's draw rectangle; finish.py
turns them into the shipped PNGs.

World units are millimetres; the panel's top face lies in z = 0 with art
pixel (0, 0) at its top-left corner. The camera is orthographic and looks
straight down, so every strip render lines up with the panel render.
"""

import json
import math
import os
import sys

import bmesh
import bpy
from mathutils import Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import geometry as geo  # noqa: E402

PX = geo.PX_PER_MM
PANEL_W = geo.ART_W / PX
PANEL_H = geo.ART_H / PX
SEED = 7
BUTTON_IN = -2.6  # how far the IN/OUT cap sinks when latched in, mm


def to_world(ax, ay):
    return (ax - geo.ART_W / 2.0) / PX, -(ay - geo.ART_H / 2.0) / PX


# ---------------------------------------------------------------- node helpers

def new_material(name):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nt = mat.node_tree
    nt.nodes.clear()
    out = nt.nodes.new("ShaderNodeOutputMaterial")
    return mat, nt, out


def node(nt, kind, **values):
    n = nt.nodes.new(kind)
    for key, value in values.items():
        if hasattr(n, key):
            setattr(n, key, value)
        else:
            n.inputs[key].default_value = value
    return n


def link(nt, a, b):
    nt.links.new(a, b)


def math_node(nt, op, a, b=None, clamp=False):
    n = nt.nodes.new("ShaderNodeMath")
    n.operation = op
    n.use_clamp = clamp
    for i, v in enumerate((a, b)):
        if v is None:
            continue
        if isinstance(v, (int, float)):
            n.inputs[i].default_value = v
        else:
            link(nt, v, n.inputs[i])
    return n.outputs[0]


def principled(nt, colour, rough, metallic=0.0, spec=0.5, **extra):
    p = nt.nodes.new("ShaderNodeBsdfPrincipled")
    p.inputs["Base Color"].default_value = (*colour, 1.0)
    p.inputs["Roughness"].default_value = rough
    p.inputs["Metallic"].default_value = metallic
    p.inputs["Specular"].default_value = spec
    for key, value in extra.items():
        p.inputs[key.replace("_", " ")].default_value = value
    return p


def mix(nt, fac, a, b):
    m = nt.nodes.new("ShaderNodeMixShader")
    link(nt, fac, m.inputs[0])
    link(nt, a.outputs[0], m.inputs[1])
    link(nt, b.outputs[0], m.inputs[2])
    return m


def pointer_mask(nt, half_width, r_from, r_to=100.0):
    """1 on a line from r_from outwards along the object's +Y (its pointer)."""
    tc = node(nt, "ShaderNodeTexCoord")
    sep = nt.nodes.new("ShaderNodeSeparateXYZ")
    link(nt, tc.outputs["Object"], sep.inputs[0])
    # A soft edge half a render pixel wide keeps the line clean when it turns.
    edge = 0.03
    ax = math_node(nt, "ABSOLUTE", sep.outputs[0])
    across = math_node(nt, "SUBTRACT", half_width + edge, ax)
    across = math_node(nt, "DIVIDE", across, 2 * edge, clamp=True)
    along = math_node(nt, "SUBTRACT", sep.outputs[1], r_from)
    along = math_node(nt, "DIVIDE", along, 2 * edge, clamp=True)
    beyond = math_node(nt, "SUBTRACT", r_to, sep.outputs[1])
    beyond = math_node(nt, "DIVIDE", beyond, 2 * edge, clamp=True)
    m = math_node(nt, "MULTIPLY", across, along)
    return math_node(nt, "MULTIPLY", m, beyond)


# ---------------------------------------------------------------- materials

def panel_material(legend_path):
    mat, nt, out = new_material("panel")
    tc = node(nt, "ShaderNodeTexCoord")
    sep = nt.nodes.new("ShaderNodeSeparateXYZ")
    link(nt, tc.outputs["Object"], sep.inputs[0])
    u = math_node(nt, "ADD", math_node(nt, "DIVIDE", sep.outputs[0], PANEL_W), 0.5)
    v = math_node(nt, "ADD", math_node(nt, "DIVIDE", sep.outputs[1], PANEL_H), 0.5)
    uv = nt.nodes.new("ShaderNodeCombineXYZ")
    link(nt, u, uv.inputs[0])
    link(nt, v, uv.inputs[1])
    tex = nt.nodes.new("ShaderNodeTexImage")
    tex.image = bpy.data.images.load(legend_path)
    tex.image.colorspace_settings.name = "Non-Color"
    tex.interpolation = "Cubic"
    tex.extension = "EXTEND"
    link(nt, uv.outputs[0], tex.inputs[0])
    ink = tex.outputs["Color"]

    # Brushed grain: noise stretched along the panel's length.
    mapping = node(nt, "ShaderNodeMapping")
    mapping.inputs["Scale"].default_value = (1.0, 0.006, 1.0)
    link(nt, tc.outputs["Object"], mapping.inputs[0])
    grain = node(nt, "ShaderNodeTexNoise", Scale=24.0, Detail=3.0, Roughness=0.6)
    link(nt, mapping.outputs[0], grain.inputs[0])
    coarse = node(nt, "ShaderNodeTexNoise", Scale=0.08, Detail=1.0, Roughness=0.5)
    link(nt, tc.outputs["Object"], coarse.inputs[0])

    g = math_node(nt, "SUBTRACT", grain.outputs["Fac"], 0.5)
    shade = math_node(nt, "ADD", math_node(nt, "MULTIPLY", g, 0.9), 1.0)
    cshade = math_node(nt, "ADD", math_node(nt, "MULTIPLY",
                                            math_node(nt, "SUBTRACT", coarse.outputs["Fac"], 0.5), 0.25), 1.0)
    shade = math_node(nt, "MULTIPLY", shade, cshade)
    base = node(nt, "ShaderNodeMixRGB", blend_type="MULTIPLY")
    base.inputs[0].default_value = 1.0
    base.inputs[1].default_value = (0.040, 0.041, 0.045, 1.0)
    sh = node(nt, "ShaderNodeCombineRGB")
    for i in range(3):
        link(nt, shade, sh.inputs[i])
    link(nt, sh.outputs[0], base.inputs[2])
    rough = math_node(nt, "ADD", math_node(nt, "MULTIPLY", g, 0.3), 0.36)

    bump = node(nt, "ShaderNodeBump", Strength=0.06, Distance=0.02)
    height = math_node(nt, "ADD", math_node(nt, "MULTIPLY", grain.outputs["Fac"], 0.3),
                       math_node(nt, "MULTIPLY", ink, 1.0))
    link(nt, height, bump.inputs["Height"])

    metal = principled(nt, (0.06, 0.062, 0.068), 0.4, metallic=0.8, spec=0.5, Anisotropic=0.75)
    # Brushed along the panel's length: a fixed tangent, not the default radial one.
    along = node(nt, "ShaderNodeCombineXYZ", Y=1.0)
    link(nt, along.outputs[0], metal.inputs["Tangent"])
    link(nt, base.outputs[0], metal.inputs["Base Color"])
    link(nt, rough, metal.inputs["Roughness"])
    link(nt, bump.outputs[0], metal.inputs["Normal"])
    paint = principled(nt, (0.80, 0.79, 0.75), 0.5, spec=0.35)
    link(nt, bump.outputs[0], paint.inputs["Normal"])
    m = mix(nt, ink, metal, paint)
    link(nt, m.outputs[0], out.inputs[0])
    return mat


def knob_body_material():
    mat, nt, out = new_material("knob_body")
    body = principled(nt, (0.018, 0.018, 0.02), 0.3, spec=0.5, Clearcoat=0.3, Clearcoat_Roughness=0.2)
    line = principled(nt, (0.85, 0.84, 0.8), 0.45, spec=0.4)
    m = mix(nt, pointer_mask(nt, 0.19, 3.9), body, line)
    link(nt, m.outputs[0], out.inputs[0])
    return mat


def spun_metal(nt, colour, rough):
    p = principled(nt, colour, rough, metallic=1.0, Anisotropic=0.85)
    tan = node(nt, "ShaderNodeTangent", direction_type="RADIAL", axis="Z")
    link(nt, tan.outputs[0], p.inputs["Tangent"])
    return p


def knob_cap_material():
    mat, nt, out = new_material("knob_cap")
    metal = spun_metal(nt, (0.66, 0.66, 0.67), 0.2)
    line = principled(nt, (0.02, 0.02, 0.02), 0.5, spec=0.3)
    m = mix(nt, pointer_mask(nt, 0.16, 0.9), metal, line)
    link(nt, m.outputs[0], out.inputs[0])
    return mat


def selector_material():
    mat, nt, out = new_material("selector")
    body = principled(nt, (0.018, 0.018, 0.02), 0.32, spec=0.5, Clearcoat=0.3, Clearcoat_Roughness=0.2)
    line = principled(nt, (0.86, 0.85, 0.8), 0.45, spec=0.4)
    m = mix(nt, pointer_mask(nt, 0.2, 0.6, 3.55), body, line)
    link(nt, m.outputs[0], out.inputs[0])
    return mat


def chrome_material():
    mat, nt, out = new_material("chrome")
    p = principled(nt, (0.85, 0.85, 0.86), 0.12, metallic=1.0)
    link(nt, p.outputs[0], out.inputs[0])
    return mat


def steel_material():
    mat, nt, out = new_material("steel")
    p = principled(nt, (0.62, 0.62, 0.63), 0.3, metallic=1.0)
    link(nt, p.outputs[0], out.inputs[0])
    return mat


def black_material(name, rough):
    mat, nt, out = new_material(name)
    p = principled(nt, (0.02, 0.02, 0.022), rough, spec=0.5)
    link(nt, p.outputs[0], out.inputs[0])
    return mat


def lens_material(name, colour, lit):
    mat, nt, out = new_material(name)
    c = tuple((x / 255.0) ** 2.2 for x in colour)
    if lit:
        tc = node(nt, "ShaderNodeTexCoord")
        sep = nt.nodes.new("ShaderNodeSeparateXYZ")
        link(nt, tc.outputs["Object"], sep.inputs[0])
        r = math_node(nt, "SQRT", math_node(nt, "ADD", math_node(nt, "MULTIPLY", sep.outputs[0], sep.outputs[0]),
                                           math_node(nt, "MULTIPLY", sep.outputs[1], sep.outputs[1])))
        hot = math_node(nt, "SUBTRACT", 1.0, math_node(nt, "DIVIDE", r, 1.45), clamp=True)
        strength = math_node(nt, "ADD", math_node(nt, "MULTIPLY", math_node(nt, "POWER", hot, 1.5), 14.0), 2.0)
        p = principled(nt, c, 0.1, spec=0.5)
        p.inputs["Emission"].default_value = (*c, 1.0)
        link(nt, strength, p.inputs["Emission Strength"])
    else:
        p = principled(nt, tuple(0.18 * x + 0.004 for x in c), 0.08, spec=0.6, Clearcoat=1.0,
                       Clearcoat_Roughness=0.05)
    link(nt, p.outputs[0], out.inputs[0])
    return mat


# ---------------------------------------------------------------- meshes

def lathe(name, profile, segments=192, flute=None):
    """Surface of revolution from (r, z, material) points, outside to centre.
    flute(theta, index) scales the radius of ring `index` (None: round)."""
    bm = bmesh.new()
    rings = []
    for j, (r, z, _) in enumerate(profile):
        if r <= 0.0:
            rings.append([bm.verts.new((0.0, 0.0, z))])
            continue
        ring = []
        for i in range(segments):
            t = 2.0 * math.pi * i / segments
            rr = r * (flute(t, j) if flute else 1.0)
            ring.append(bm.verts.new((rr * math.sin(t), rr * math.cos(t), z)))
        rings.append(ring)
    for j in range(len(rings) - 1):
        a, b = rings[j], rings[j + 1]
        mat = profile[j + 1][2]
        for i in range(segments):
            i2 = (i + 1) % segments
            if len(b) == 1:
                f = bm.faces.new((a[i], a[i2], b[0]))
            else:
                f = bm.faces.new((a[i], a[i2], b[i2], b[i]))
            f.material_index = mat
    bm.normal_update()
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    for p in me.polygons:
        p.use_smooth = True
    me.use_auto_smooth = True
    me.auto_smooth_angle = math.radians(40)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def fix_normals(obj):
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(obj.data)
    bm.free()


def knob(name, ax, ay):
    body, cap = 0, 1
    profile = [
        (5.0, 0.0, body), (5.0, 0.85, body), (4.96, 1.0, body), (4.85, 1.12, body),
        (4.45, 1.55, body), (4.33, 1.75, body), (4.3, 1.95, body),
        (4.3, 9.6, body), (4.26, 10.05, body), (4.15, 10.35, body), (3.98, 10.55, body),
        (3.8, 10.62, body), (3.62, 10.62, body), (3.55, 10.52, body), (3.5, 10.45, cap),
        (3.0, 10.44, cap), (1.5, 10.41, cap), (0.0, 10.4, cap),
    ]
    flutes = 32

    def flute(t, j):
        if 6 <= j <= 10:
            f = 0.5 + 0.5 * math.cos(flutes * t)
            return 1.0 - 0.035 * f ** 3
        return 1.0

    obj = lathe(name, profile, segments=flutes * 8, flute=flute)
    fix_normals(obj)
    obj.data.materials.append(MATS["knob_body"])
    obj.data.materials.append(MATS["knob_cap"])
    x, y = to_world(ax, ay)
    obj.location = (x, y, 0.0)
    return obj


def selector(name, ax, ay):
    base = lathe(name + "_base", [
        (3.7, 0.0, 0), (3.7, 0.8, 0), (3.62, 1.0, 0), (3.3, 1.25, 0), (2.6, 1.4, 0), (0.0, 1.45, 0)])
    fix_normals(base)
    base.data.materials.append(MATS["selector"])
    bm = bmesh.new()
    outline = [(-1.45, -3.1), (1.45, -3.1), (1.45, 2.3), (0.0, 3.85), (-1.45, 2.3)]
    verts = [bm.verts.new((x, y, 1.2)) for x, y in outline]
    face = bm.faces.new(verts)
    ext = bmesh.ops.extrude_face_region(bm, geom=[face])
    top = [v for v in ext["geom"] if isinstance(v, bmesh.types.BMVert)]
    for v in top:
        v.co.z = 8.0
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    bar = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(bar)
    bev = bar.modifiers.new("bevel", "BEVEL")
    bev.width = 0.55
    bev.segments = 5
    bev.limit_method = "NONE"
    bar.modifiers.new("smooth", "WEIGHTED_NORMAL")
    me.use_auto_smooth = True
    for p in me.polygons:
        p.use_smooth = True
    me.materials.append(MATS["selector"])
    x, y = to_world(ax, ay)
    base.location = bar.location = (x, y, 0.0)
    return [base, bar]


def push_button(name, ax, ay):
    """A latching push switch in a chrome collar whose bore flares open at the
    top, so from the front one sees how deep the cap sits: proud when out,
    sunk into the collar's shade when in."""
    bezel = lathe(name + "_bezel", [
        (5.0, 0.0, 0), (5.0, 1.4, 0), (4.95, 1.9, 0), (4.82, 2.2, 0), (4.62, 2.32, 0),
        (4.45, 2.2, 0), (4.1, 1.2, 0), (4.0, 0.6, 0), (3.98, -3.0, 0)])
    fix_normals(bezel)
    bezel.data.materials.append(MATS["chrome"])
    cap = lathe(name + "_cap", [
        (3.85, -6.0, 0), (3.85, 2.4, 0), (3.78, 2.75, 0), (3.6, 2.95, 0), (3.3, 3.05, 0),
        (2.0, 3.13, 0), (0.0, 3.16, 0)])
    fix_normals(cap)
    cap.data.materials.append(MATS["button"])
    x, y = to_world(ax, ay)
    bezel.location = cap.location = (x, y, 0.0)
    return bezel, cap


def lamp(name, ax, ay, lens_mats):
    bezel = lathe(name + "_bezel", [
        (2.35, 0.0, 0), (2.35, 0.3, 0), (2.28, 0.6, 0), (2.1, 0.82, 0), (1.85, 0.9, 0),
        (1.6, 0.82, 0), (1.5, 0.6, 0), (1.48, 0.0, 0)])
    fix_normals(bezel)
    bezel.data.materials.append(MATS["chrome"])
    prof = [(1.42, 0.0, 0)]
    for i in range(1, 9):
        a = math.radians(90.0 * i / 8)
        prof.append((1.42 * math.cos(a), 0.55 + 0.9 * math.sin(a), 0))
    prof[-1] = (0.0, prof[-1][1], 0)
    lens = lathe(name + "_lens", prof, segments=96)
    fix_normals(lens)
    lens.data.materials.append(lens_mats[0])
    x, y = to_world(ax, ay)
    bezel.location = lens.location = (x, y, 0.0)
    return bezel, lens


def screw(name, ax, ay):
    prof = [(2.3, 0.0, 0)]
    for i in range(1, 10):
        a = math.radians(90.0 * i / 9)
        prof.append((2.3 * math.cos(a) ** 0.55, 1.15 * math.sin(a), 0))
    prof[-1] = (0.0, 1.15, 0)
    head = lathe(name, prof, segments=128)
    fix_normals(head)
    head.data.materials.append(MATS["steel"])
    # Hex socket cut into the head.
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=6, radius1=0.82, radius2=0.82, depth=2.0)
    me = bpy.data.meshes.new(name + "_hex")
    bm.to_mesh(me)
    bm.free()
    hexo = bpy.data.objects.new(name + "_hex", me)
    bpy.context.scene.collection.objects.link(hexo)
    hexo.location = (0.0, 0.0, 1.35)
    hexo.rotation_euler.z = math.radians(17.0)
    hexo.parent = head
    cut = head.modifiers.new("socket", "BOOLEAN")
    cut.object = hexo
    cut.operation = "DIFFERENCE"
    hexo.hide_render = True
    x, y = to_world(ax, ay)
    head.location = (x, y, 0.0)
    return head


def panel(legend_path):
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        v.co.x *= PANEL_W
        v.co.y *= PANEL_H
        v.co.z = v.co.z * 2.0 - 1.0
    me = bpy.data.meshes.new("panel")
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new("panel", me)
    bpy.context.scene.collection.objects.link(obj)
    bev = obj.modifiers.new("bevel", "BEVEL")
    bev.width = 0.22
    bev.segments = 4
    bev.limit_method = "ANGLE"
    me.use_auto_smooth = True
    for p in me.polygons:
        p.use_smooth = True
    me.materials.append(panel_material(legend_path))
    return obj


# ---------------------------------------------------------------- scene

def lights():
    def area(name, loc, size, power, size_y=None, target=(0.0, 0.0, 0.0)):
        data = bpy.data.lights.new(name, "AREA")
        data.energy = power
        data.shape = "RECTANGLE"
        data.size = size
        data.size_y = size_y or size
        obj = bpy.data.objects.new(name, data)
        bpy.context.scene.collection.objects.link(obj)
        obj.location = loc
        d = Vector(target) - Vector(loc)
        obj.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()
        return obj

    # Key: a big softbox high at the upper left; shadows fall to the lower right.
    area("key", (-260.0, 330.0, 420.0), 260.0, 2.6e6)
    # Overhead strip box: gives the metal its sheen.
    area("top", (-160.0, 220.0, 700.0), 140.0, 0.9e6, size_y=500.0)
    # Fill from the lower right, weak, so shadows do not go black.
    area("fill", (320.0, -300.0, 300.0), 300.0, 0.35e6)

    world = bpy.data.worlds.new("studio")
    world.use_nodes = True
    bg = world.node_tree.nodes["Background"]
    bg.inputs[0].default_value = (0.55, 0.56, 0.58, 1.0)
    bg.inputs[1].default_value = 0.05
    bpy.context.scene.world = world


def camera(rect, res):
    """Orthographic camera showing art rectangle rect at res render pixels."""
    scene = bpy.context.scene
    data = bpy.data.cameras.new("cam")
    data.type = "ORTHO"
    data.sensor_fit = "HORIZONTAL"
    data.ortho_scale = rect[2] / PX
    data.clip_start = 1.0
    data.clip_end = 2000.0
    cam = bpy.data.objects.new("cam", data)
    scene.collection.objects.link(cam)
    x, y = to_world(rect[0] + rect[2] / 2.0, rect[1] + rect[3] / 2.0)
    cam.location = (x, y, 500.0)
    scene.camera = cam
    scene.render.resolution_x, scene.render.resolution_y = res
    scene.render.resolution_percentage = 100
    scene.render.pixel_aspect_x = scene.render.pixel_aspect_y = 1.0


def setup_render(samples, transparent):
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    cy = scene.cycles
    cy.device = "CPU"
    cy.samples = samples
    cy.seed = SEED
    cy.use_animated_seed = False
    cy.use_adaptive_sampling = False
    cy.use_denoising = False
    cy.max_bounces = 6
    cy.diffuse_bounces = 3
    cy.glossy_bounces = 3
    cy.transmission_bounces = 4
    cy.transparent_max_bounces = 8
    cy.blur_glossy = 1.0
    cy.caustics_reflective = False
    cy.caustics_refractive = False
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 2
    scene.render.film_transparent = transparent
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.image_settings.color_depth = "16"
    scene.render.use_stamp = False
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium High Contrast"
    scene.view_settings.exposure = 0.0


MATS = {}


def build(legend_path):
    for obj in list(bpy.data.objects):
        bpy.data.objects.remove(obj)
    MATS.update(
        knob_body=knob_body_material(), knob_cap=knob_cap_material(), selector=selector_material(),
        chrome=chrome_material(), steel=steel_material(), button=black_material("button", 0.38))
    lights()
    groups = {"panel": [panel(legend_path)]}
    groups["panel"].append(screw("screw_top", 228.5, 27.0))
    groups["panel"].append(screw("screw_bottom", 228.5, 1572.0))
    knobs = {}
    for k in geo.KNOBS:
        knobs[k["strip"]] = knob(k["strip"], *k["centre"])
        groups[k["strip"]] = [knobs[k["strip"]]]
    sel = selector("air_band", *geo.AIR_BAND["centre"])
    groups["air_band"] = sel
    bezel, cap = push_button("in_out", *geo.IN_OUT["centre"])
    groups["in_out"] = [bezel, cap]
    lamps = {}
    for l in geo.LAMPS:
        mats = (lens_material(l["id"] + "_dark", l["colour"], False),
                lens_material(l["id"] + "_lit", l["colour"], True))
        b, lens = lamp(l["strip"], *l["centre"], mats)
        groups[l["strip"]] = [b, lens]
        lamps[l["strip"]] = (lens, mats)
    return groups, knobs, sel, cap, lamps


def show_only(groups, job):
    for name, objs in groups.items():
        for obj in objs:
            obj.visible_camera = (name == job) or (job == "panel" and name == "panel")


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    job, outdir, samples = argv[0], argv[1], int(argv[2])
    only = [int(x) for x in argv[3].split(",")] if len(argv) > 3 else None
    os.makedirs(outdir, exist_ok=True)
    legend_path = os.path.join(outdir, "legends.png")
    groups, knobs, sel, cap, lamps = build(legend_path)
    show_only(groups, job)

    # Resting positions for the panel's shadows.
    for k in geo.KNOBS:
        knobs[k["strip"]].rotation_euler.z = 0.0
    for obj in sel:
        obj.rotation_euler.z = -math.radians(geo.AIR_BAND["angles"][0])
    cap.location.z = BUTTON_IN

    scene = bpy.context.scene
    if job == "panel":
        setup_render(samples, transparent=False)
        camera((0.0, 0.0, geo.ART_W, geo.ART_H), (2 * geo.ART_W, 2 * geo.ART_H))
        if only is not None:
            # Quick look at a band of the panel: art rows only[0] .. only[1].
            scene.render.use_border = True
            scene.render.use_crop_to_border = True
            scene.render.border_min_x, scene.render.border_max_x = 0.0, 1.0
            scene.render.border_min_y = 1.0 - only[1] / geo.ART_H
            scene.render.border_max_y = 1.0 - only[0] / geo.ART_H
        scene.render.filepath = os.path.join(outdir, "panel.png")
        bpy.ops.render.render(write_still=True)
        return

    spec = next(j for j in geo.strip_jobs() if j["name"] == job)
    setup_render(samples, transparent=True)
    rect, frame = spec["rect"], spec["frame"]
    # Square render pixels, twice the stored frame's resolution across; a margin
    # of two pixels each side lets finish.py resample the exact rectangle.
    p = rect[2] / (2.0 * frame[0])
    res = (int(math.ceil(rect[2] / p)) + 4, int(math.ceil(rect[3] / p)) + 4)
    view = (rect[0] + rect[2] / 2.0 - res[0] * p / 2.0, rect[1] + rect[3] / 2.0 - res[1] * p / 2.0,
            res[0] * p, res[1] * p)
    camera(view, res)
    box = ((rect[0] - view[0]) / p, (rect[1] - view[1]) / p,
           (rect[0] + rect[2] - view[0]) / p, (rect[1] + rect[3] - view[1]) / p)
    with open(os.path.join(outdir, job + ".json"), "w") as f:
        json.dump(dict(box=box, frame=frame, count=spec["count"]), f)

    for i in range(spec["count"]):
        if only is not None and i not in only:
            continue
        if job.startswith("knob_"):
            knobs[job].rotation_euler.z = -math.radians(geo.frame_angle(i))
        elif job == "air_band":
            for obj in sel:
                obj.rotation_euler.z = -math.radians(geo.AIR_BAND["angles"][i])
        elif job == "in_out":
            cap.location.z = 0.0 if i == 0 else BUTTON_IN
        else:
            lens, mats = lamps[job]
            lens.data.materials[0] = mats[i]
        scene.render.filepath = os.path.join(outdir, "%s_%02d.png" % (job, i))
        bpy.ops.render.render(write_still=True)


main()
