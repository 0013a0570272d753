"""Tests of the car generator: run with python3 -m unittest discover tools/cargen"""

import json
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cargen  # noqa: E402
import glb  # noqa: E402
import shapes  # noqa: E402

COMPONENT_BYTES = {5121: 1, 5123: 2, 5125: 4, 5126: 4}
TYPE_COUNT = {"SCALAR": 1, "VEC2": 2, "VEC3": 3}

OUTPUT = cargen.build_all()
with open(os.path.join(cargen.HERE, "physics.json")) as f:
    PHYSICS = json.load(f)


def accessor_values(document, binary, index):
    accessor = document["accessors"][index]
    view = document["bufferViews"][accessor["bufferView"]]
    size = COMPONENT_BYTES[accessor["componentType"]] * TYPE_COUNT[accessor["type"]]
    start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
    code = {5123: "H", 5125: "I", 5126: "f"}[accessor["componentType"]]
    n = TYPE_COUNT[accessor["type"]]
    return [struct.unpack_from("<%d%s" % (n, code), binary, start + i * size)
            for i in range(accessor["count"])]


class WriterTest(unittest.TestCase):
    def test_every_model_reads_back_within_its_buffers(self):
        for path, data in OUTPUT.items():
            if not path.endswith(".glb"):
                continue
            with self.subTest(path=path):
                document, binary = glb.decode(data)
                self.assertEqual(document["buffers"][0]["byteLength"], len(binary))
                for view in document["bufferViews"]:
                    self.assertLessEqual(view["byteOffset"] + view["byteLength"], len(binary))
                    self.assertEqual(view["byteOffset"] % 4, 0)
                for accessor in document["accessors"]:
                    view = document["bufferViews"][accessor["bufferView"]]
                    size = COMPONENT_BYTES[accessor["componentType"]] * TYPE_COUNT[accessor["type"]]
                    self.assertLessEqual(accessor["count"] * size, view["byteLength"])
                for primitive in document["meshes"][0]["primitives"]:
                    corners = len(accessor_values(document, binary,
                                                  primitive["attributes"]["POSITION"]))
                    indices = accessor_values(document, binary, primitive["indices"])
                    self.assertEqual(len(indices) % 3, 0)
                    self.assertLess(max(i for (i,) in indices), corners)

    def test_the_same_bytes_on_every_run(self):
        self.assertEqual(cargen.build_all(), OUTPUT)

    def test_triangles_face_out_of_the_shape(self):
        # A unit box written and read back: in glTF's right-handed axes every triangle's
        # normal from its corners' order points away from the box's middle.
        mesh = cargen.Mesh()
        cargen.box(mesh, "paint", (-1, -1, -1), (1, 1, 1))
        document, binary = glb.decode(glb.encode(cargen.primitives(mesh, {"paint": cargen.RUBBER})))
        primitive = document["meshes"][0]["primitives"][0]
        p = accessor_values(document, binary, primitive["attributes"]["POSITION"])
        idx = [i for (i,) in accessor_values(document, binary, primitive["indices"])]
        self.assertEqual(len(idx), 36)
        for k in range(0, len(idx), 3):
            a, b, c = (p[i] for i in idx[k:k + 3])
            n = shapes.cross(shapes.sub(b, a), shapes.sub(c, a))
            middle = [(a[i] + b[i] + c[i]) / 3 for i in range(3)]
            self.assertGreater(shapes.dot(n, middle), 0)


class CarsTest(unittest.TestCase):
    def triangles(self, path):
        document, _ = glb.decode(OUTPUT[path])
        return sum(document["accessors"][p["indices"]]["count"] // 3
                   for p in document["meshes"][0]["primitives"])

    def test_models_keep_within_their_triangle_budgets(self):
        for path in OUTPUT:
            if path.endswith(".glb"):
                with self.subTest(path=path):
                    budget = 400 if "wheel_" in path else 3000
                    self.assertLessEqual(self.triangles(path), budget)

    def test_prefabs_keep_the_physics_and_draw_the_models(self):
        physics = PHYSICS
        for key in cargen.DESIGNS:
            with self.subTest(car=key):
                car = json.loads(OUTPUT[f"cars/{key}.json"])
                self.assertEqual(car["components"], physics[key]["components"])
                children = {c["name"]: c for c in car["children"]}
                self.assertEqual(children["Cabin"]["components"], [physics[key]["cabin"]["collider"]])
                models = []
                for name, wheel in physics[key]["wheels"].items():
                    self.assertEqual(children[name]["components"], [wheel])
                    models.append(children[name]["children"][0]["components"][0]["model"])
                models.append(children["Body"]["components"][0]["model"])
                for model in models:
                    self.assertIn(model, OUTPUT)

    def test_bodies_cover_their_colliders(self):
        for key in cargen.DESIGNS:
            with self.subTest(car=key):
                document, _ = glb.decode(OUTPUT[f"models/{key}.glb"])
                accessors = [document["accessors"][p["attributes"]["POSITION"]]
                             for p in document["meshes"][0]["primitives"]]
                low = [min(a["min"][i] for a in accessors) for i in range(3)]
                high = [max(a["max"][i] for a in accessors) for i in range(3)]
                frame = cargen.Frame(PHYSICS[key])
                self.assertLessEqual(low[2], frame.rear + 1e-4)
                self.assertGreaterEqual(high[2], frame.front - 1e-4)
                self.assertGreaterEqual(high[1], frame.cabin_top - 1e-4)
                self.assertGreaterEqual(high[0], frame.half_width - 1e-4)


if __name__ == "__main__":
    unittest.main()
