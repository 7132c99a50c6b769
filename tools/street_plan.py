"""The town's street plan as the game has it: the constants of game/world/town_layout.h,
read from the header itself, so the generator and the game cannot drift apart. The header
keeps to a plain form this reads: `inline constexpr float kName = 12, kOther = 0.12f;` and
`inline constexpr std::array<float, N> kName = {...};`.

    plan = read_street_plan()
    plan["kRoadWidth"], plan["kRoadsX"]  ->  12, (-200, -120, -40, 40, 120, 200)
"""
import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game", "world", "town_layout.h")

_DECLARATION = re.compile(r"inline\s+constexpr\s+(float|std::array<float,\s*(\d+)>)\s+([^;]+);")
_NUMBER = re.compile(r"^-?\d+(\.\d+)?f?$")


def _number(text, where):
    text = text.strip()
    if not _NUMBER.match(text):
        raise ValueError("%s: '%s' is not a plain number" % (where, text))
    text = text.rstrip("f")
    # Whole numbers stay ints, as the scene files have always written them.
    return float(text) if "." in text else int(text)


def _split_outside_braces(text):
    parts, depth, start = [], 0, 0
    for i, ch in enumerate(text):
        depth += ch == "{"
        depth -= ch == "}"
        if ch == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def read_street_plan(path=HEADER):
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"//[^\n]*", "", f.read())
    plan = {}
    for kind, size, declarators in _DECLARATION.findall(text):
        for decl in _split_outside_braces(declarators):
            name, _, value = decl.partition("=")
            name, value = name.strip(), value.strip()
            where = "%s: %s" % (os.path.relpath(path), name)
            if size:
                if not (value.startswith("{") and value.endswith("}")):
                    raise ValueError("%s: an array needs a {...} value" % where)
                items = tuple(_number(v, where) for v in value[1:-1].split(","))
                if len(items) != int(size):
                    raise ValueError("%s: %d values for an array of %s" % (where, len(items), size))
                plan[name] = items
            else:
                plan[name] = _number(value, where)
    return plan
