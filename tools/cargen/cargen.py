#!/usr/bin/env python3
"""Writes the ten cars: their models (content/models/car1.glb .. car10.glb), the wheel models
(content/models/wheel_<style>.glb) and the car prefabs (content/cars/car1.json .. car10.json).

The physics of each car (rigid body, colliders, vehicle, wheels, sounds) is kept in
physics.json and copied into its prefab unchanged: the models are only drawn. Every body is
shaped round its car's colliders and wheel places. The output is the same bytes on every run.

Usage: cargen.py [--content DIR]
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import glb  # noqa: E402
from shapes import Mesh, box, chamfered_ring, lathe, loft  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")

# The wheels' height at rest, below their connection points: the suspension settles a car of
# any mass by about 0.08 of its 0.45 rest length (stiffness 30 per unit of mass).
WHEEL_DROP = 0.37
WHEEL_RADIUS = 0.38
WHEEL_WIDTH = 0.26

GLASS = glb.Material("glass", (0.04, 0.06, 0.09), 0.0, 0.05)
RUBBER = glb.Material("rubber", (0.07, 0.07, 0.075), 0.0, 0.9)
CHROME = glb.Material("chrome", (0.86, 0.87, 0.9), 1.0, 0.2)
HEADLIGHT = glb.Material("headlight", (1.0, 0.97, 0.85), 0.0, 0.1)
TAILLIGHT = glb.Material("taillight", (0.95, 0.08, 0.06), 0.0, 0.2)
GRILLE = glb.Material("grille", (0.05, 0.05, 0.055), 0.2, 0.6)


def paint(colour):
    return glb.Material("paint", colour, 0.3, 0.35)


def trim(colour):
    return glb.Material("trim", colour, 0.1, 0.6)


# Ten designs. nose/tail: how far the bonnet front and boot back drop below the shoulder;
# rake/slope: how far the windscreen and rear window lean (metres along z); tumble: how much
# narrower the roof is than the cabin's foot.
DESIGNS = {
    "car1": dict(kind="hatchback", paint=(0.85, 0.12, 0.1), trim=(0.1, 0.1, 0.11), nose=0.12,
                 tail=0.02, rake=0.55, slope=0.25, tumble=0.14, wheel="steel"),
    "car2": dict(kind="van", paint=(0.1, 0.3, 0.85), trim=(0.12, 0.12, 0.13), nose=0.14,
                 tail=0.0, rake=0.55, slope=0.06, tumble=0.06, wheel="steel", cab_front=0.45,
                 cab_rear=0.55, roof=0.16, rack=True),
    "car3": dict(kind="pickup", paint=(0.95, 0.8, 0.1), trim=(0.1, 0.1, 0.1), nose=0.02,
                 tail=0.0, rake=0.35, slope=0.05, tumble=0.1, wheel="offroad", bed=True,
                 roof=0.06, light_bar=True, flares=True),
    "car4": dict(kind="rally", paint=(0.15, 0.65, 0.25), trim=(0.08, 0.08, 0.08), nose=0.12,
                 tail=0.05, rake=0.5, slope=0.45, tumble=0.14, wheel="five",
                 spoiler=(0.32, 1.75), flares=True, scoop=True, light_pod=True),
    "car5": dict(kind="buggy", paint=(0.95, 0.45, 0.08), trim=(0.2, 0.2, 0.25), nose=0.2,
                 tail=0.12, rake=0.6, slope=0.6, tumble=0.3, wheel="offroad", flares=True,
                 roll_bar=True),
    "car6": dict(kind="muscle", paint=(0.82, 0.84, 0.86), trim=(0.8, 0.1, 0.1), nose=0.04,
                 tail=0.0, rake=0.55, slope=0.6, tumble=0.12, wheel="five",
                 stripes=(0.0,), chrome_bumpers=True, scoop=True),
    "car7": dict(kind="sports", paint=(0.5, 0.15, 0.7), trim=(0.12, 0.12, 0.15), nose=0.2,
                 tail=0.04, rake=0.75, slope=0.6, tumble=0.16, wheel="turbine",
                 spoiler=(0.3, 1.8)),
    "car8": dict(kind="gt", paint=(0.06, 0.06, 0.07), trim=(0.85, 0.65, 0.15), nose=0.16,
                 tail=0.02, rake=0.7, slope=0.7, tumble=0.14, wheel="six",
                 stripes=(-0.25, 0.25), spoiler=(0.4, 1.8)),
    "car9": dict(kind="supercar", paint=(0.05, 0.65, 0.7), trim=(0.95, 0.95, 0.95), nose=0.24,
                 tail=0.04, rake=0.8, slope=0.75, tumble=0.16, wheel="turbine",
                 spoiler=(0.36, 1.8)),
    "car10": dict(kind="prototype", paint=(0.9, 0.7, 0.2), trim=(0.1, 0.1, 0.12), nose=0.26,
                  tail=0.04, rake=0.8, slope=0.8, tumble=0.2, wheel="six",
                  spoiler=(0.45, 1.85), skirts=True),
}

# Wheel styles: spokes (count, material) on a dish of a colour.
WHEELS = {
    "steel": dict(spokes=4, spoke=CHROME, dish=(0.55, 0.56, 0.6), tyre_shoulder=0.05),
    "five": dict(spokes=5, spoke=CHROME, dish=(0.12, 0.12, 0.13), tyre_shoulder=0.04),
    "six": dict(spokes=6, spoke=glb.Material("gold", (0.85, 0.65, 0.2), 1.0, 0.25),
                dish=(0.08, 0.08, 0.08), tyre_shoulder=0.04),
    "turbine": dict(spokes=8, spoke=CHROME, dish=(0.2, 0.2, 0.22), tyre_shoulder=0.03),
    "offroad": dict(spokes=5, spoke=glb.Material("steel", (0.3, 0.3, 0.32), 0.8, 0.4),
                    dish=(0.75, 0.75, 0.72), tyre_shoulder=0.08),
}


class Frame:
    """Where a car's parts go, from its physics: the collider boxes and the wheel places."""

    def __init__(self, physics):
        collider = next(c for c in physics["components"] if c["type"] == "BoxCollider")
        size, middle = collider["size"], collider.get("center", [0, 0, 0])
        self.half_width = size[0] / 2 + 0.03
        self.bottom = middle[1] - size[1] / 2
        self.shoulder = middle[1] + size[1] / 2 + 0.03
        self.rear = middle[2] - size[2] / 2 - 0.04
        self.front = middle[2] + size[2] / 2 + 0.04
        cabin = physics["cabin"]
        c_size = cabin["collider"]["size"]
        c_at = cabin["position"]
        self.cabin_half_width = c_size[0] / 2 + 0.02
        self.cabin_top = c_at[1] + c_size[1] / 2 + 0.02
        self.cabin_rear = c_at[2] - c_size[2] / 2 - 0.02
        self.cabin_front = c_at[2] + c_size[2] / 2 + 0.02
        wheels = physics["wheels"]
        self.wheel_radius = wheels["WheelFL"]["radius"]
        self.wheel_y = wheels["WheelFL"]["connectionPoint"][1] - WHEEL_DROP
        self.wheel_z = sorted({w["connectionPoint"][2] for w in wheels.values()})


def arch_bottom(frame, z, sill):
    """The body's lower edge at z: the sill, lifted round each wheel."""
    reach = frame.wheel_radius + 0.08
    for wz in frame.wheel_z:
        dz = abs(z - wz)
        if dz < reach:
            sill = max(sill, frame.wheel_y + math.sqrt(reach * reach - dz * dz))
    return sill


def body_stations(frame):
    zs = [frame.rear, frame.rear + 0.1, frame.rear + 0.3]
    reach = frame.wheel_radius + 0.08
    for wz in frame.wheel_z:
        zs += [wz + reach * f for f in (-1.0, -0.8, -0.45, 0.0, 0.45, 0.8, 1.0)]
    zs += [frame.front - 0.3, frame.front - 0.1, frame.front]
    return sorted(set(round(z, 4) for z in zs))


def body(mesh, frame, d, materials):
    """The lower body: shoulder line along the car, dropping to the nose and the tail, with
    chamfered edges and wheel arches."""
    sill = min(frame.bottom, frame.wheel_y + 0.05)
    length = frame.front - frame.rear
    sections = []
    for z in body_stations(frame):
        t = (z - frame.rear) / length
        top = frame.shoulder
        if t > 0.7:
            top -= d["nose"] * ((t - 0.7) / 0.3) ** 1.5
        if t < 0.15:
            top -= d["tail"] * (1 - t / 0.15)
        end = min(z - frame.rear, frame.front - z)
        inset = 0.06 if end < 0.01 else (0.02 if end < 0.15 else 0.0)
        ring = chamfered_ring(frame.half_width - inset, arch_bottom(frame, z, sill) + inset,
                              top - inset, 0.09, 0.06)
        sections.append((z, ring))
    loft(mesh, sections, lambda n: materials["paint"])
    return sections


def shoulder_at(frame, d, z):
    length = frame.front - frame.rear
    t = (z - frame.rear) / length
    top = frame.shoulder
    if t > 0.7:
        top -= d["nose"] * ((t - 0.7) / 0.3) ** 1.5
    return top


def cabin(mesh, frame, d, materials):
    """The glasshouse: windows all round under a painted roof."""
    base = shoulder_at(frame, d, frame.cabin_front) - 0.03
    w = frame.cabin_half_width
    roof_w = w - d["tumble"]
    rear_foot = frame.cabin_rear - d.get("cab_rear", 0.0)
    front_foot = frame.cabin_front + 0.25 + d.get("cab_front", 0.0)
    top = roof_top(frame, d)

    def ring(top, half, top_half):
        return [(half, base), (half, top - 0.04), (top_half, top), (-top_half, top),
                (-half, top - 0.04), (-half, base)]

    sections = [
        (rear_foot, ring(base + 0.02, w, w - 0.01)),
        (rear_foot + d["slope"], ring(top, w, roof_w)),
        (front_foot - d["rake"], ring(top, w, roof_w)),
        (front_foot, ring(base + 0.02, w, w - 0.01)),
    ]
    loft(mesh, sections, lambda n: "paint" if n[1] > 0.9 else "glass")
    # Door pillars split the side glass into windows, as long as the side is long enough.
    side_rear, side_front = rear_foot + d["slope"], front_foot - d["rake"]
    pillars = max(0, int((side_front - side_rear) / 0.8))
    for k in range(1, pillars + 1):
        z = side_rear + (side_front - side_rear) * k / (pillars + 1)
        for x0, x1 in ((-w - 0.012, -w + 0.02), (w - 0.02, w + 0.012)):
            box(mesh, "paint", (x0, base, z - 0.05), (x1, top - 0.04, z + 0.05), 0.0)


def bed(mesh, frame, materials):
    """A pickup's load bed behind the cab: side walls, a tailgate and a dark floor."""
    top = frame.shoulder + 0.22
    z0, z1 = frame.rear + 0.02, frame.cabin_rear - 0.02
    w = frame.half_width - 0.02
    box(mesh, materials["paint"], (-w, frame.shoulder - 0.02, z0), (-w + 0.08, top, z1), 0.02)
    box(mesh, materials["paint"], (w - 0.08, frame.shoulder - 0.02, z0), (w, top, z1), 0.02)
    box(mesh, materials["paint"], (-w, frame.shoulder - 0.02, z0), (w, top, z0 + 0.08), 0.02)
    box(mesh, materials["trim"], (-w + 0.08, frame.shoulder - 0.02, z0 + 0.08),
        (w - 0.08, frame.shoulder + 0.01, z1), 0.0)


def lights_and_bumpers(mesh, frame, d, materials):
    """Headlights and grille at the nose, tail lights at the back, bumpers at both ends.
    Returns where the tail lights' middles are: (x, y, z) of the right one."""
    front_top = shoulder_at(frame, d, frame.front) - 0.06
    rear_top = frame.shoulder - d["tail"] - 0.06
    w = frame.half_width - 0.06
    light_y = front_top - 0.09
    for side in (-1, 1):
        x0, x1 = sorted((side * (w - 0.36), side * (w - 0.04)))
        box(mesh, "headlight", (x0, light_y - 0.05, frame.front - 0.03),
            (x1, light_y + 0.05, frame.front + 0.012), 0.015)
    box(mesh, "grille", (-(w - 0.42), light_y - 0.1, frame.front - 0.03),
        (w - 0.42, light_y + 0.04, frame.front + 0.01), 0.02)
    tail_y = rear_top - 0.1
    tail_x = w - 0.2
    for side in (-1, 1):
        x0, x1 = sorted((side * (w - 0.36), side * (w - 0.04)))
        box(mesh, "taillight", (x0, tail_y - 0.06, frame.rear - 0.012),
            (x1, tail_y + 0.06, frame.rear + 0.03), 0.015)
    bumper_low = min(frame.bottom, frame.wheel_y + 0.05) + 0.02
    for z0, z1 in ((frame.front - 0.1, frame.front + 0.07), (frame.rear - 0.07, frame.rear + 0.1)):
        box(mesh, "chrome" if d.get("chrome_bumpers") else materials["trim"], (-(w + 0.02), bumper_low, z0),
            (w + 0.02, bumper_low + 0.16, z1), 0.04)
    return (tail_x, tail_y, frame.rear - 0.015)


def roof_top(frame, d):
    return frame.cabin_top + d.get("roof", 0.0)


def details(mesh, frame, d, materials):
    """What tells the designs apart at a glance: mirrors, wheel-arch flares, roof racks and
    lights, bonnet scoops, a roll bar."""
    base = shoulder_at(frame, d, frame.cabin_front) - 0.03
    front_foot = frame.cabin_front + 0.25 + d.get("cab_front", 0.0)
    mirror_z = front_foot - d["rake"] - 0.02
    for side in (-1, 1):
        x0, x1 = sorted((side * frame.cabin_half_width, side * (frame.cabin_half_width + 0.14)))
        box(mesh, "paint", (x0, base + 0.1, mirror_z - 0.08), (x1, base + 0.2, mirror_z), 0.02)
    top = roof_top(frame, d)
    roof_w = frame.cabin_half_width - d["tumble"]
    roof_front = front_foot - d["rake"]
    if d.get("flares"):
        reach = frame.wheel_radius + 0.12
        for wz in frame.wheel_z:
            for side in (-1, 1):
                x0, x1 = sorted((side * (frame.half_width - 0.04), side * (frame.half_width + 0.06)))
                y = arch_bottom(frame, wz, 0.0)
                box(mesh, "trim", (x0, y - 0.02, wz - reach), (x1, y + 0.07, wz + reach), 0.02)
    if d.get("rack"):
        for z in (roof_front - 0.3, frame.cabin_rear - d.get("cab_rear", 0.0) + 0.4):
            box(mesh, "trim", (-roof_w, top, z - 0.04), (roof_w, top + 0.06, z + 0.04), 0.0)
    if d.get("light_bar"):
        box(mesh, "trim", (-roof_w + 0.05, top, roof_front - 0.2), (roof_w - 0.05, top + 0.1,
                                                                   roof_front - 0.1), 0.02)
        for k in range(4):
            x = -roof_w + 0.2 + k * (2 * roof_w - 0.4) / 3
            box(mesh, "headlight", (x - 0.07, top + 0.015, roof_front - 0.095),
                (x + 0.07, top + 0.085, roof_front - 0.085), 0.0)
    if d.get("light_pod"):
        for k in range(4):
            x = -0.54 + k * 0.36
            box(mesh, "headlight", (x - 0.12, frame.shoulder - d["nose"] - 0.05, frame.front + 0.06),
                (x + 0.12, frame.shoulder - d["nose"] + 0.1, frame.front + 0.1), 0.04)
    if d.get("scoop"):
        z0 = front_foot + 0.2
        y = shoulder_at(frame, d, z0 + 0.3)
        box(mesh, "trim", (-0.22, y - 0.02, z0), (0.22, y + 0.1, z0 + 0.55), 0.04)
    if d.get("roll_bar"):
        z = frame.cabin_rear - 0.05
        for side in (-1, 1):
            x = side * (frame.cabin_half_width - 0.05)
            box(mesh, "chrome", (x - 0.04, base, z - 0.04), (x + 0.04, top + 0.1, z + 0.04), 0.0)
        box(mesh, "chrome", (-(frame.cabin_half_width - 0.01), top + 0.06, z - 0.04),
            (frame.cabin_half_width - 0.01, top + 0.14, z + 0.04), 0.0)


def extras(mesh, frame, d, materials):
    if d.get("spoiler"):
        rise, span = d["spoiler"]
        z0, z1 = frame.rear + 0.02, frame.rear + 0.38
        top = frame.shoulder - d["tail"] + rise
        box(mesh, materials["paint"], (-span / 2, top - 0.05, z0), (span / 2, top + 0.02, z1), 0.02)
        for x in (-0.55, 0.55):
            box(mesh, materials["trim"], (x - 0.04, frame.shoulder - 0.1, z0 + 0.12),
                (x + 0.04, top - 0.04, z0 + 0.26), 0.0)
    if d.get("skirts"):
        sill = min(frame.bottom, frame.wheel_y + 0.05)
        reach = frame.wheel_radius + 0.1
        z0, z1 = frame.wheel_z[0] + reach, frame.wheel_z[-1] - reach
        for side in (-1, 1):
            x0, x1 = sorted((side * frame.half_width, side * (frame.half_width + 0.05)))
            box(mesh, materials["trim"], (x0, sill, z0), (x1, sill + 0.14, z1), 0.02)


def stripes(mesh, frame, d, materials):
    """Racing stripes over the bonnet, following its drop to the nose."""
    z0 = frame.cabin_front + 0.28
    steps = 6
    for x in d.get("stripes", ()):
        for k in range(steps):
            za = z0 + (frame.front - 0.05 - z0) * k / steps
            zb = z0 + (frame.front - 0.05 - z0) * (k + 1) / steps
            ya = shoulder_at(frame, d, za) + 0.004
            yb = shoulder_at(frame, d, zb) + 0.004
            quad = [(x - 0.1, ya, za), (x + 0.1, ya, za), (x + 0.1, yb, zb), (x - 0.1, yb, zb)]
            mesh.face("trim", quad, (x, ya - 1.0, (za + zb) / 2))


def car_mesh(physics, d):
    frame = Frame(physics)
    materials = {"paint": "paint", "trim": "trim"}  # part names, given materials when written
    mesh = Mesh()
    body(mesh, frame, d, materials)
    cabin(mesh, frame, d, materials)
    if d.get("bed"):
        bed(mesh, frame, materials)
    tail = lights_and_bumpers(mesh, frame, d, materials)
    extras(mesh, frame, d, materials)
    details(mesh, frame, d, materials)
    stripes(mesh, frame, d, materials)
    return mesh, tail, frame


def wheel_mesh(style):
    """A tyre and rim turned about x, the rim's face at +x, spokes over a dish."""
    s = WHEELS[style]
    r, hw = WHEEL_RADIUS, WHEEL_WIDTH / 2
    rim = r * 0.66
    hub = r * 0.16
    sh = s["tyre_shoulder"]
    profile = [(-hw, 0.0), (-hw, rim), (-hw, r - sh), (-hw + sh, r), (hw - sh, r), (hw, r - sh),
               (hw, rim), (hw - 0.04, rim - 0.015), (hw - 0.06, hub), (hw - 0.03, 0.0)]
    materials = ["dish", "rubber", "rubber", "rubber", "rubber", "rubber", "chrome", "dish",
                 "chrome"]
    mesh = Mesh()
    lathe(mesh, profile, 14, lambda k: materials[k])
    face = hw - 0.045
    for k in range(s["spokes"]):
        a = 2 * math.pi * k / s["spokes"]
        ca, sa = math.cos(a), math.sin(a)
        half = 0.035 if s["spokes"] < 8 else 0.022
        corners = []
        for along, across in ((hub, -half), (rim - 0.01, -half * 0.7), (rim - 0.01, half * 0.7),
                              (hub, half)):
            corners.append((ca * along - sa * across, sa * along + ca * across))
        top = [(face + 0.02, y, z) for y, z in corners]
        low = [(face - 0.01, y, z) for y, z in corners]
        inside = (face, ca * (hub + rim) / 2, sa * (hub + rim) / 2)
        mesh.face("spoke", top, inside)
        for i in range(4):
            j = (i + 1) % 4
            mesh.face("spoke", [low[i], low[j], top[j], top[i]], inside)
    return mesh


def primitives(mesh, materials):
    out = []
    for name in sorted(mesh.parts):
        positions, normals, indices = mesh.parts[name]
        out.append((materials[name], positions, normals, indices))
    return out


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def rounded(v):
    return [round(x, 4) for x in v]


def prefab(key, physics, d, tail, frame):
    """The car's prefab: its physics as it was, its model, its wheels' models and its lights
    on the model's tail lights."""
    tail_x, tail_y, tail_z = tail
    wheel_scale = round(frame.wheel_radius / WHEEL_RADIUS, 4)
    children = [
        {"name": "Body", "components": [{"type": "ModelRenderer", "model": f"models/{key}.glb"}]},
        {"name": "Cabin", "components": [physics["cabin"]["collider"]],
         "position": physics["cabin"]["position"]},
    ]
    for name in ("WheelFL", "WheelFR", "WheelRL", "WheelRR"):
        left = physics["wheels"][name]["connectionPoint"][0] < 0
        tyre = {"name": "Tyre", "rotation": [0, 180, 0] if left else [0, 0, 0],
                "components": [{"type": "ModelRenderer", "model": f"models/wheel_{d['wheel']}.glb"}]}
        if wheel_scale != 1:
            tyre["scale"] = [wheel_scale] * 3
        children.append({"name": name, "components": [physics["wheels"][name]],
                         "children": [tyre]})

    def sprite(name, x, picture):
        return {"name": name, "active": False, "position": rounded([x, 0, 0]),
                "components": [{"type": "SpriteRenderer", "sprite": picture}]}

    children.append({
        "name": "Lights",
        "position": rounded([0, tail_y, tail_z]),
        "components": [
            {"type": "MeshRenderer", "mesh": "box",
             "size": rounded([2 * (tail_x - 0.2), 0.03, 0.02]),
             "materials": ["materials/rear_light.json"]},
            {"type": "CarLights", "lightRenderer": "Lights",
             "brakeImgs": ["Lights/BrakeLeft", "Lights/BrakeRight"],
             "reverseImgs": ["Lights/ReverseLeft", "Lights/ReverseRight"]},
        ],
        "children": [
            sprite("BrakeLeft", -tail_x, "textures/brake_light.png"),
            sprite("BrakeRight", tail_x, "textures/brake_light.png"),
            sprite("ReverseLeft", -(tail_x - 0.22), "textures/reverse_light.png"),
            sprite("ReverseRight", tail_x - 0.22, "textures/reverse_light.png"),
        ],
    })
    return {"name": physics["name"], "tag": physics["tag"], "components": physics["components"],
            "children": children}


def build_all():
    """{relative path: bytes} of every file this tool writes."""
    with open(os.path.join(HERE, "physics.json")) as f:
        physics = json.load(f)
    out = {}
    for style, s in WHEELS.items():
        materials = {"rubber": RUBBER, "chrome": CHROME, "spoke": s["spoke"],
                     "dish": glb.Material("dish", s["dish"], 0.6, 0.4)}
        out[f"models/wheel_{style}.glb"] = glb.encode(primitives(wheel_mesh(style), materials))
    for key, d in DESIGNS.items():
        mesh, tail, frame = car_mesh(physics[key], d)
        materials = {"paint": paint(d["paint"]), "trim": trim(d["trim"]), "glass": GLASS,
                     "headlight": HEADLIGHT, "taillight": TAILLIGHT, "grille": GRILLE,
                     "chrome": CHROME}
        out[f"models/{key}.glb"] = glb.encode(primitives(mesh, materials))
        text = json.dumps(prefab(key, physics[key], d, tail, frame), indent=1)
        out[f"cars/{key}.json"] = (text + "\n").encode()
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=CONTENT)
    args = parser.parse_args()
    for path, data in build_all().items():
        write(os.path.join(args.content, path), data)


if __name__ == "__main__":
    main()
