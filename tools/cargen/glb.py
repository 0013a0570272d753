"""Writes and reads binary glTF 2.0 files (.glb) of triangle meshes, standard library only.

Meshes are given in the engine's axes (x right, y up, z forward: left-handed), with triangles
whose corners turn so that the usual cross product (b - a) x (c - a) points out of the shape.
glTF's axes are right-handed with the front at +z, so the writer mirrors x and turns every
triangle round; a reader of the file sees an ordinary glTF model facing +z.
"""

import json
import struct

MAGIC = 0x46546C67
JSON_CHUNK = 0x4E4F534A
BIN_CHUNK = 0x004E4942
FLOAT = 5126
UNSIGNED_SHORT = 5123
UNSIGNED_INT = 5125
ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963


class Material:
    def __init__(self, name, color, metallic=0.0, roughness=1.0):
        self.name = name
        self.color = tuple(color)
        self.metallic = metallic
        self.roughness = roughness

    def to_json(self):
        return {
            "name": self.name,
            "pbrMetallicRoughness": {
                "baseColorFactor": [round(c, 4) for c in self.color] + [1.0],
                "metallicFactor": self.metallic,
                "roughnessFactor": self.roughness,
            },
        }


def _pad(data, filler):
    return data + filler * (-len(data) % 4)


def _primitive_bytes(positions, normals, indices):
    # Mirror x for glTF's right-handed axes; the mirror turns triangles inside out, so each
    # one's last two corners swap back.
    p = b"".join(struct.pack("<3f", -x, y, z) for x, y, z in positions)
    n = b"".join(struct.pack("<3f", -x, y, z) for x, y, z in normals)
    turned = []
    for i in range(0, len(indices), 3):
        turned += [indices[i], indices[i + 2], indices[i + 1]]
    wide = len(positions) > 0xFFFF
    i = struct.pack("<%d%s" % (len(turned), "I" if wide else "H"), *turned)
    return p, n, i, UNSIGNED_INT if wide else UNSIGNED_SHORT


def encode(primitives):
    """The .glb bytes of one mesh made of `primitives`: (Material, positions, normals,
    indices) each, positions and normals as (x, y, z) tuples in the engine's axes."""
    binary = b""
    views, accessors, gl_primitives, materials = [], [], [], []

    def add_view(data, target):
        nonlocal binary
        views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data),
                      "target": target})
        binary = _pad(binary + data, b"\0")
        return len(views) - 1

    def add_accessor(view, component, count, kind, extra=None):
        accessor = {"bufferView": view, "componentType": component, "count": count,
                    "type": kind}
        accessor.update(extra or {})
        accessors.append(accessor)
        return len(accessors) - 1

    for material, positions, normals, indices in primitives:
        p, n, i, index_type = _primitive_bytes(positions, normals, indices)
        mirrored = [(-x, y, z) for x, y, z in positions]
        bounds = {"min": [round(min(v[a] for v in mirrored), 5) for a in range(3)],
                  "max": [round(max(v[a] for v in mirrored), 5) for a in range(3)]}
        position = add_accessor(add_view(p, ARRAY_BUFFER), FLOAT, len(positions), "VEC3", bounds)
        normal = add_accessor(add_view(n, ARRAY_BUFFER), FLOAT, len(normals), "VEC3")
        index = add_accessor(add_view(i, ELEMENT_ARRAY_BUFFER), index_type, len(indices), "SCALAR")
        materials.append(material.to_json())
        gl_primitives.append({"attributes": {"POSITION": position, "NORMAL": normal},
                              "indices": index, "material": len(materials) - 1})

    document = {
        "asset": {"version": "2.0", "generator": "stuntcar cargen"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": gl_primitives}],
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(binary)}],
    }
    text = _pad(json.dumps(document, separators=(",", ":")).encode(), b" ")
    length = 12 + 8 + len(text) + 8 + len(binary)
    return (struct.pack("<3I", MAGIC, 2, length) + struct.pack("<2I", len(text), JSON_CHUNK) + text
            + struct.pack("<2I", len(binary), BIN_CHUNK) + binary)


def decode(data):
    """(document, binary chunk) of a .glb; raises ValueError when the container is damaged."""
    if len(data) < 20:
        raise ValueError("too short")
    magic, version, length = struct.unpack_from("<3I", data, 0)
    if magic != MAGIC or version != 2 or length != len(data):
        raise ValueError("bad header")
    text_length, kind = struct.unpack_from("<2I", data, 12)
    if kind != JSON_CHUNK or 20 + text_length > len(data) or text_length % 4:
        raise ValueError("bad JSON chunk")
    document = json.loads(data[20:20 + text_length])
    at = 20 + text_length
    if at == len(data):
        return document, b""
    bin_length, kind = struct.unpack_from("<2I", data, at)
    if kind != BIN_CHUNK or at + 8 + bin_length != len(data):
        raise ValueError("bad binary chunk")
    return document, data[at + 8:]
