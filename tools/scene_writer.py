"""The one writer of scene files, shared by the scene generators: compact and readable in a
diff. Each asset, generator, object and component stands on a line of its own (an object
with a single short component keeps it on its own line), children are indented under
their parent, and every file starts with the format key the game checks on load.

    write_scene(path, "KV_MainMenu", objects, assets={...}, generators=[...])
"""
import json

# The scene-file format these generators write (engine/scene/scene_file.h, kSceneFormat).
FORMAT = 1

# A single component shorter than this stays on its object's line.
_INLINE_COMPONENT = 90


def _c(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def _obj(o, ind):
    pad = "  " * ind
    head = {k: v for k, v in o.items() if k not in ("components", "children")}
    inner = _c(head)[1:-1]
    comps = o.get("components", [])
    kids = o.get("children", [])
    if not comps and not kids:
        return pad + "{" + inner + "}"
    s = pad + "{" + inner
    if comps:
        if len(comps) == 1 and len(_c(comps[0])) < _INLINE_COMPONENT and not kids:
            return s + ', "components": [' + _c(comps[0]) + "]}"
        s += ', "components": [\n'
        s += ",\n".join(pad + "    " + _c(c) for c in comps)
        s += "]"
    if kids:
        s += ', "children": [\n'
        s += ",\n".join(_obj(k, ind + 2) for k in kids)
        s += "]"
    return s + "}"


def scene_text(scene, objects, assets=None, generators=None):
    out = "{\n"
    out += '  "format": ' + _c(FORMAT) + ",\n"
    out += '  "scene": ' + _c(scene) + ",\n"
    if assets:
        out += '  "assets": {\n'
        kinds = []
        for kind, items in assets.items():
            entries = ",\n".join("      " + _c(k) + ": " + _c(v) for k, v in items.items())
            kinds.append("    " + _c(kind) + ": {\n" + entries + "}")
        out += ",\n".join(kinds) + "},\n"
    if generators:
        out += '  "generators": [\n'
        out += ",\n".join("    " + _c(g) for g in generators)
        out += "],\n"
    out += '  "objects": [\n'
    out += ",\n".join(_obj(o, 2) for o in objects)
    out += "\n  ]\n}\n"
    json.loads(out)  # a check that the writer made valid JSON
    return out


def write_scene(path, scene, objects, assets=None, generators=None):
    text = scene_text(scene, objects, assets, generators)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
