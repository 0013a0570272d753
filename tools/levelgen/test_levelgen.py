"""Tests of the level generator: run with python3 -m unittest discover tools/levelgen"""

import copy
import json
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checks  # noqa: E402
import levels  # noqa: E402
from geometry import Pose, apply, from_euler, matmul, to_euler  # noqa: E402
from level import RAIL_SHARE, RAMP_ANGLE, Level  # noqa: E402
from scene import Node, to_json  # noqa: E402
from track import LOOP_HEADROOM, Track  # noqa: E402


def close(a, b, tolerance=1e-6):
    return all(abs(x - y) < tolerance for x, y in zip(a, b))


def same_rotation(m, n):
    return all(close(r, s) for r, s in zip(m, n))


class EulerTest(unittest.TestCase):
    def test_engine_conventions(self):
        # (Euler angles, local vector, where it must point) in the engine's axes.
        cases = [
            ((-30, 0, 0), (0, 0, 1), (0, math.sin(math.radians(30)), math.cos(math.radians(30)))),
            ((0, 90, 0), (0, 0, 1), (1, 0, 0)),
            ((0, 0, 90), (1, 0, 0), (0, 1, 0)),
            # Z applies first, then X, then Y.
            ((90, 90, 0), (0, 1, 0), (1, 0, 0)),
        ]
        for euler, local, world in cases:
            with self.subTest(euler=euler):
                self.assertTrue(close(apply(from_euler(euler), local), world))

    def test_reading_back_gives_the_same_rotation(self):
        for euler in [(-50, 0, 0), (-88, 90, 0), (120, -45, 30), (89.9, 10, -170)]:
            with self.subTest(euler=euler):
                self.assertTrue(same_rotation(from_euler(to_euler(from_euler(euler))),
                                              from_euler(euler)))


def box_top_ends(node):
    """World centres of the back and front edges of a box's top face (a road piece)."""
    comp = next(c for c in node.components if c["type"] == "BoxCollider")
    pose = Pose.euler(node.position, node.rotation)
    half = comp["size"][2] / 2
    top = comp["size"][1] / 2
    return pose.point((0, top, -half)), pose.point((0, top, half))


class TrackTest(unittest.TestCase):
    def test_pieces_join_where_the_last_one_ended(self):
        # Each builds a few pieces; every piece's top must start where the previous one's ends.
        cases = {
            "ramps": lambda t: (t.straight(20), t.ramp(24, 2.5), t.straight(10), t.kicker(14, 2)),
            "slopes": lambda t: (t.slope(10, 3), t.slope(10, -3), t.straight(5)),
            "banked": lambda t: (t.banked(30, 10.0), t.banked(30, 0.0), t.straight(5)),
        }
        for name, lay in cases.items():
            with self.subTest(name):
                track = Track(Node("Track"))
                lay(track)
                ends = [box_top_ends(n) for n in track.node.children]
                for (_, front), (back, _) in zip(ends, ends[1:]):
                    # Sloped boxes reach a hair past their corners.
                    self.assertTrue(close(front, back, 0.02), (front, back))
                self.assertTrue(close(ends[-1][1], track.position, 0.02))

    def test_turn_ends_on_its_new_heading(self):
        track = Track(Node("Track"))
        track.turn(30, 60)
        track.turn(-30, 60)
        self.assertAlmostEqual(track.yaw, 0.0)
        # Two opposite arcs of radius r and angle a shift the road by 2r(1 - cos a).
        self.assertAlmostEqual(track.position[0], 2 * 60 * (1 - math.cos(math.radians(30))))

    def test_low_loop_pieces_keep_clear_of_the_other_road(self):
        track = Track(Node("Track"), width=6)
        track.straight(10)
        track.loop(9, shift=7)
        road_in, road_out = (-3.0, 3.0), (4.0, 10.0)
        pieces = [n for n in track.node.children if n.name.startswith("Loop")]
        low = 0
        for node in pieces:
            size = node.components[0]["size"]
            pose = Pose.euler(node.position, node.rotation)
            corners = [pose.point((sx * size[0] / 2, sy * size[1] / 2, sz * size[2] / 2))
                       for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
            if min(c[1] for c in corners) >= LOOP_HEADROOM:
                continue
            low += 1
            # Beyond the bottom (climbing) a piece hangs over the road out, before it over the
            # road in.
            other = road_out if node.position[2] > 10 else road_in
            lo, hi = min(c[0] for c in corners), max(c[0] for c in corners)
            with self.subTest(node.name):
                self.assertTrue(hi < other[0] or lo > other[1], (lo, hi))
        self.assertGreater(low, 4)


class LookTest(unittest.TestCase):
    def test_a_loop_is_drawn_all_round(self):
        # The pieces left undrawn are one run, and the curved surface spans exactly their arc.
        track = Track(Node("Track"), width=6)
        track.straight(10)
        track.loop(9, shift=7, pieces=30)
        pieces = [n for n in track.node.children if n.name.startswith("Loop")]
        undrawn = [i for i, n in enumerate(pieces)
                   if not any(c["type"] == "MeshRenderer" for c in n.components)]
        self.assertEqual(undrawn, list(range(undrawn[0], undrawn[-1] + 1)))
        ring = next(n for n in track.node.children if n.name.startswith("Ring"))
        surface = ring.components[0]
        self.assertAlmostEqual(-ring.rotation[0], 12.0 * undrawn[0])
        self.assertAlmostEqual(surface["arc"], 12.0 * len(undrawn))
        self.assertEqual(surface["width"], 6 + 7)

    def test_coins_spin_about_the_upright_inside_a_volume_that_stays_put(self):
        lvl = Level(99)
        coin = lvl.coins(1)[0]
        self.assertEqual(coin.components[0]["type"], "BoxCollider")
        face = coin.children[0]
        self.assertEqual([c["type"] for c in face.components], ["MeshRenderer", "RotateObject"])
        axis = [i for i, turn in enumerate(face.components[1]["RotateOffset"]) if turn]
        self.assertEqual(len(axis), 1)
        local = [1.0 if i == axis[0] else 0.0 for i in range(3)]
        upright = apply(from_euler(coin.rotation), local)
        self.assertTrue(close([abs(x) for x in upright], (0, 1, 0)), upright)

    def test_rails_are_drawn_only_and_within_their_share_of_the_draws(self):
        for make in (levels.level2, levels.level12):
            root = make().build()
            nodes = [n for n in root.walk()]
            rails = [n for n in nodes if n.name.startswith("Rail")]
            with self.subTest(root.name):
                self.assertTrue(rails)
                self.assertFalse(any(c["type"] == "BoxCollider" for n in rails
                                     for c in n.components))
                draws = sum(c["type"] == "MeshRenderer" for n in nodes for c in n.components)
                self.assertLessEqual(len(rails), RAIL_SHARE * (draws - len(rails)))


class RampTest(unittest.TestCase):
    def test_each_ride_turns_its_pivot_about_its_own_x_axis_only(self):
        # The ride sets the pivot's local X angle to RAMP_ANGLE and keeps the Y and Z angles
        # it reads back. That is a turn about the pivot's own X axis only if the angles read
        # back are the ones written, with no Z angle.
        for number, describe in enumerate(levels.LEVELS, start=1):
            for obj, path in checks.walk(to_json(describe().build())):
                if not any(c.get("tag") == "RotateCollider" for c in obj.get("children", [])):
                    continue
                start = from_euler(obj["rotation"])
                x, y, z = to_euler(start)
                ride = matmul(start, from_euler((RAMP_ANGLE - x, 0, 0)))
                with self.subTest(level=number, pivot=path):
                    self.assertTrue(same_rotation(from_euler((RAMP_ANGLE, y, z)), ride))


def minimal_level():
    lvl = Level(1)
    lvl.track.straight(40)
    lvl.savepoint()
    lvl.finish(runout=20)
    lvl.abyss()
    return to_json(lvl.build())


class ChecksTest(unittest.TestCase):
    def test_written_levels_have_no_problems(self):
        written = [to_json(describe().build()) for describe in levels.LEVELS]
        self.assertEqual(checks.check(written), [])

    def test_faults_are_reported(self):
        def hide_nothing(level):
            checks.resolve(level, "Props/FinishEffect")["active"] = True

        def lose_target(level):
            gate = checks.resolve(level, "Volumes/GateVolume")
            gate["components"][1]["finishParticles"] = "Props/NoSuchGate"

        def tilt_save_point(level):
            checks.resolve(level, "Volumes/SavePoint1")["rotation"] = [10, 0, 0]

        def spin_and_swing(level):
            checks.resolve(level, "Props")["children"].append(
                {"name": "Swing", "components": [
                    {"type": "RotateObject", "pingpong": True, "RotateOffset": [0, 0, 40]}]})

        def solid_coin(level):
            coin = {"name": "Coin", "tag": "Coin", "components": [
                {"type": "BoxCollider", "size": [1, 1, 1]}]}
            checks.resolve(level, "Volumes")["children"].append(coin)

        def block_the_road(level):
            checks.resolve(level, "Props")["children"].append(
                {"name": "Rock", "position": [0.5, 1.0, 20], "components": [
                    {"type": "BoxCollider", "size": [2, 2, 2]}]})

        def drain(level):
            volumes = checks.resolve(level, "Volumes")
            volumes["children"] = [c for c in volumes["children"] if c.get("tag") != "Obstacle"]

        def stop_short(level):
            route = checks.components(level, "AutopilotRoute")[0]
            route["points"] = route["points"][:2]

        def break_the_route(level):
            route = checks.components(level, "AutopilotRoute")[0]
            route["points"][1] = [0, 0.5, 500]

        cases = [
            (block_the_road, "'Rock' stands on the route"),
            (drain, "no fail volume under 'Road1'"),
            (stop_short, "the route does not reach the finish volume"),
            (break_the_route, "route points 0 and 1 lie"),
            (hide_nothing, "finish effect is not hidden"),
            (lose_target, "names missing 'Props/NoSuchGate'"),
            (tilt_save_point, "save point is not upright"),
            (spin_and_swing, "swinging RotateObject without a delay"),
            (solid_coin, "tag Coin without a trigger box"),
        ]
        for spoil, expected in cases:
            with self.subTest(expected):
                level = copy.deepcopy(minimal_level())
                spoil(level)
                problems = checks.check_level(1, level)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_two_levels_with_one_layout_are_reported(self):
        problems = checks.check([minimal_level(), minimal_level()])
        self.assertIn("level2 has the layout of level1", problems)

    def test_missing_tags_and_props_are_reported_for_the_whole_set(self):
        problems = checks.check([minimal_level()])
        for missing in ("tag RotateCollider", "tag Coin", "uses moveObj", '"CubeZ"'):
            with self.subTest(missing):
                self.assertTrue(any(missing in p for p in problems), problems)

    def test_files_on_disk_match_the_descriptions(self):
        here = os.path.dirname(os.path.abspath(__file__))
        content = os.path.join(here, "..", "..", "content", "levels")
        for number, describe in enumerate(levels.LEVELS, start=1):
            with self.subTest(level=number):
                with open(os.path.join(content, f"level{number}.json")) as f:
                    written = json.load(f)
                self.assertEqual(written, json.loads(json.dumps(to_json(describe().build()))))


if __name__ == "__main__":
    unittest.main()
