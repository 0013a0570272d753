"""A stand-in driver that tries a level's track in a test scene, without the game's rules.

The headless runner plays a fixed script, so the driver closes its loop by replaying: it runs
the script so far, reads the car's state at its end, picks the inputs for the next short
stretch from the level's route, appends them and runs again. Runs are deterministic, so every
replay reaches the same state. On level road it steers by pure pursuit; where the road is steep
(in a loop) it holds the car on the route's line by its sideways offset, measured along the
route's own right-hand direction, which also holds upside down. Gas and brake keep the car
under the route's speed limits.
"""

import math

import drivetest
from geometry import add, dot, length, scale, sub

CHUNK = 0.2  # seconds of driving per decision
WHEELBASE = 2.7
STEER_LOCK = (35.0, 12.0)  # degrees at rest and at top speed
TOP_SPEED = 30.0
# Braking manages about 11 units/s^2; plan on less.
BRAKING = 6.0


def _norm(v):
    n = length(v)
    return scale(v, 1 / n) if n > 1e-9 else v


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


class Route:
    def __init__(self, points, speeds, ups):
        """`ups`: the road's up direction at each point (inward in a loop)."""
        self.points = list(points)
        self.speeds = list(speeds)
        self.rights = [_norm(_cross(ups[i], _norm(sub(b, a))))
                       for i, (a, b) in enumerate(zip(self.points, self.points[1:]))]
        self.rights.append(self.rights[-1])

    def nearest(self, p, hint):
        """The segment nearest p, searching a little around the last one."""
        best, best_d = hint, float("inf")
        for i in range(max(0, hint - 2), min(len(self.points) - 1, hint + 12)):
            d = length(sub(p, self._foot(i, p)[0]))
            if d < best_d:
                best, best_d = i, d
        return best

    def _foot(self, i, p):
        a, ab = self.points[i], sub(self.points[i + 1], self.points[i])
        t = max(0.0, min(1.0, dot(sub(p, a), ab) / max(dot(ab, ab), 1e-9)))
        return add(a, scale(ab, t)), t * length(ab)

    def lateral(self, p, i):
        """Sideways offset of p from segment i's line (positive to the right), and that
        right-hand direction."""
        a, d = self.points[i], _norm(sub(self.points[i + 1], self.points[i]))
        off = sub(p, a)
        off = sub(off, scale(d, dot(off, d)))
        return dot(off, self.rights[i]), self.rights[i]

    def along(self, i, p, distance):
        """The route point `distance` on from p's foot on segment i."""
        left = distance + self._foot(i, p)[1]
        while i < len(self.points) - 1:
            a, b = self.points[i], self.points[i + 1]
            if left <= length(sub(b, a)):
                return add(a, scale(_norm(sub(b, a)), left))
            left -= length(sub(b, a))
            i += 1
        return self.points[-1]

    def speed_limit(self, i):
        """The highest speed from which braking still meets every limit ahead; 0 for none."""
        limit, travelled = 0.0, 0.0
        for j in range(i + 1, len(self.points)):
            travelled += length(sub(self.points[j], self.points[j - 1]))
            if self.speeds[j] > 0:
                s = self.speeds[j]
                allowed = math.sqrt(s * s + 2 * BRAKING * max(0.0, travelled - 8.0))
                limit = allowed if limit == 0 else min(limit, allowed)
            if travelled > 80:
                break
        return limit


def _pursuit(route, i, p, v, speed):
    """Pure pursuit on the ground plane; None where the road is steep."""
    d = _norm(sub(route.points[i + 1], route.points[i]))
    if abs(d[1]) > 0.5 or speed < 2.0 or abs(v[1]) > 0.5 * speed:
        return None
    reach = max(6.0, 0.6 * speed)
    target = route.along(i, p, reach)
    if abs(target[1] - p[1]) > 0.3 * reach:
        return None
    to = (target[0] - p[0], target[2] - p[2])
    angle = math.atan2(v[0] * to[1] - v[2] * to[0], v[0] * to[0] + v[2] * to[1])
    # Positive steering turns toward +X, clockwise seen from above: against the angle, which
    # is counted counter-clockwise in the (x, z) plane.
    delta = math.degrees(math.atan2(2 * WHEELBASE * math.sin(-angle), math.hypot(*to)))
    fraction = min(1.0, speed / TOP_SPEED)
    return delta / (STEER_LOCK[0] + (STEER_LOCK[1] - STEER_LOCK[0]) * fraction)


def drive(binary, tree, work, scene, route, seconds, log=None):
    """Drives the test scene for `seconds`; returns (time, values) after each decision."""
    steps, hint, history, t = [], 0, [], 0.0
    controls = {"gas": 1, "brake": 0, "steer": 0}
    while t < seconds:
        script = {"scene": scene,
                  "steps": steps + [{"drive": controls}, {"seconds": CHUNK}, {"snapshot": True}]}
        code, lines, err = drivetest.run_file(binary, tree, work, script)
        if code != 0:
            raise RuntimeError(err)
        steps = script["steps"][:-1]
        state = [line for line in lines if "state" in line][-1]
        values = state["state"]["values"]
        history.append((state["time"], values))
        t += CHUNK
        p, v = values.get("player.position"), values.get("player.velocity")
        if p is None:
            continue
        hint = route.nearest(p, hint)
        side, right = route.lateral(p, hint)
        speed = length(v)
        steer = _pursuit(route, hint, p, v, speed)
        if steer is None:
            steer = -0.35 * side - 0.12 * dot(v, right)
        steer = max(-1.0, min(1.0, steer))
        limit = route.speed_limit(hint)
        over = limit and speed > limit
        controls = {"gas": 0 if over else 1, "brake": 1 if over and speed > limit + 1 else 0,
                    "steer": round(steer, 3)}
        if log:
            log(f"{t:6.2f} p=({p[0]:6.1f},{p[1]:6.1f},{p[2]:6.1f}) v={speed:5.1f} "
                f"side={side:5.2f} steer={steer:5.2f} limit={limit:4.1f}")
    return history
