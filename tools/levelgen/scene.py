"""Scene objects of a prefab and their JSON form (the engine's prefab file format).

Component fields may hold other nodes; they are written as paths from the prefab's root, so
pieces can be built in any order and moved between parents before the file is written.
"""

import json


class Node:
    def __init__(self, name, position=(0, 0, 0), rotation=(0, 0, 0), scale=None, tag=None,
                 active=True):
        self.name = name
        self.tag = tag
        self.active = active
        self.position = tuple(position)
        self.rotation = tuple(rotation)
        self.scale = tuple(scale) if scale is not None else None
        self.components = []
        self.children = []
        self.parent = None

    def add(self, child):
        if any(c.name == child.name for c in self.children):
            raise ValueError(f"'{child.name}' already exists under '{self.path()}'")
        child.parent = self
        self.children.append(child)
        return child

    def component(self, type_name, **fields):
        self.components.append({"type": type_name, **fields})
        return self

    def walk(self):
        """This node and everything under it, parents first."""
        yield self
        for child in self.children:
            yield from child.walk()

    def path(self):
        """Path from the prefab root: "." for the root itself."""
        names = []
        node = self
        while node.parent is not None:
            names.append(node.name)
            node = node.parent
        return "/".join(reversed(names)) or "."

    def unique_name(self, stem):
        """`stem` with the lowest free number among this node's children."""
        taken = {c.name for c in self.children}
        n = 1
        while f"{stem}{n}" in taken:
            n += 1
        return f"{stem}{n}"


def _value(value):
    if isinstance(value, Node):
        return value.path()
    if isinstance(value, (list, tuple)):
        return [_value(v) for v in value]
    if isinstance(value, float):
        return _number(value)
    return value


def _number(x):
    r = round(x, 4)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r


def to_json(node):
    out = {"name": node.name}
    if node.tag:
        out["tag"] = node.tag
    if not node.active:
        out["active"] = False
    if any(abs(c) > 1e-9 for c in node.position):
        out["position"] = [_number(c) for c in node.position]
    if any(abs(c) > 1e-9 for c in node.rotation):
        out["rotation"] = [_number(c) for c in node.rotation]
    if node.scale is not None:
        out["scale"] = [_number(c) for c in node.scale]
    if node.components:
        out["components"] = [{k: _value(v) for k, v in c.items()} for c in node.components]
    if node.children:
        out["children"] = [to_json(c) for c in node.children]
    return out


def dumps(node):
    """Compact but diff-friendly: one object per line, nested by indentation."""
    return _dump(to_json(node), 0) + "\n"


def _dump(obj, depth):
    pad = "  " * depth
    keys = [k for k in obj if k != "children"]
    head = ", ".join(f"{json.dumps(k)}: {json.dumps(obj[k], ensure_ascii=False)}" for k in keys)
    if "children" not in obj:
        return pad + "{" + head + "}"
    inner = ",\n".join(_dump(c, depth + 1) for c in obj["children"])
    return pad + "{" + head + ', "children": [\n' + inner + "\n" + pad + "]}"
