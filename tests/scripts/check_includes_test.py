#!/usr/bin/env python3
"""scripts/check-includes on small trees made for each case: what it must refuse, and what it
must let through (a checker that passes everything would pass the real tree too)."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes")

# Every case starts from this tree: two subsystems, a seam from a to b, a shared header.
BASE = {
    "engine/core/log.h": "#pragma once\n",
    "game/a/A.cpp": '#include "game/a/A.h"\n#include "game/b/B.h"\n#include "engine/core/log.h"\n',
    "game/a/A.h": "#pragma once\n",
    "game/b/B.h": '#pragma once\n#include "game/shared.h"\n',
    "game/shared.h": '#pragma once\n#include "engine/core/log.h"\n',
    "bots/Bot.cpp": '#include "game/a/A.h"\n',
    "app/main.cpp": '#include "bots/Bot.h"\n#include "game/a/A.h"\n',
    "bots/Bot.h": "#pragma once\n",
}
SEAMS = ["a -> b/B.h", "b -> shared.h"]

# (name, files added or replaced, seams, a text the faults must contain or None for a pass)
# fmt: off
CASES = [
    ("the base tree passes",                 {}, SEAMS, None),
    ("engine includes game",                 {"engine/core/log.cpp": '#include "game/a/A.h"\n'}, SEAMS,
     "engine/core/log.cpp:1: engine/ may not include game/a/A.h"),
    ("engine climbs into game with ../",     {"engine/core/log.cpp": '#include "../../game/a/A.h"\n'}, SEAMS,
     "engine/ may not include game/a/A.h"),
    ("engine spells game through itself",    {"engine/core/log.cpp": '#include "engine/../game/a/A.h"\n'}, SEAMS,
     "engine/ may not include game/a/A.h"),
    ("game includes app in angle brackets",  {"game/a/A.h": "#pragma once\n#include <app/options.h>\n"}, SEAMS,
     "game/ may not include app/options.h"),
    ("game includes a bot",                  {"game/a/A.h": '#pragma once\n#include "bots/Bot.h"\n'}, SEAMS,
     "game/ may not include bots/Bot.h"),
    ("bots include the app",                 {"bots/Bot.h": '#pragma once\n#include "app/main.h"\n'}, SEAMS,
     "bots/ may not include app/main.h"),
    ("an include that is no seam",           {"game/b/B.cpp": '#include "game/a/A.h"\n'}, SEAMS,
     "game/b/B.cpp:1: b -> a/A.h is no seam"),
    ("a seam no include uses",               {}, SEAMS + ["a -> b/Other.h"], "seam a -> b/Other.h is used by no include"),
    ("a pattern seam covers its headers",    {"game/a/A2.cpp": '#include "game/b/B.h"\n'}, ["a -> b/*.h", "b -> shared.h"], None),
    ("two subsystems in a circle",           {"game/b/B.cpp": '#include "game/a/A.h"\n'}, SEAMS + ["b -> a/A.h"],
     "include each other in a circle: a -> b -> a"),
    ("a shared header includes a subsystem", {"game/shared.h": '#pragma once\n#include "game/a/A.h"\n'},
     SEAMS + [". -> a/A.h"], "a header directly in game/ may not include game/a/A.h"),
    ("tests may include anything",           {"tests/t.cpp": '#include "app/main.cpp"\n#include "../game/a/A.h"\n'}, SEAMS, None),
    ("commented includes are not includes",  {"engine/core/log.cpp": '// #include "game/a/A.h"\n'}, SEAMS, None),
]
# fmt: on


def contributing(seams):
    return "# Working\n\n```seams\n# a comment line\n" + "\n".join(seams) + "\n```\n"


class CheckIncludes(unittest.TestCase):
    def run_on(self, files, seams):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {**BASE, **files, "CONTRIBUTING.md": contributing(seams)}.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)) or root, exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)

    def test_cases(self):
        for name, files, seams, fault in CASES:
            with self.subTest(name):
                result = self.run_on(files, seams)
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(fault, result.stderr)

    def test_a_broken_seam_line_is_one_line_of_error(self):
        result = self.run_on({}, SEAMS + ["a b/B.h"])
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("a seam reads `from... -> header...`", result.stderr)
        self.assertEqual(len(result.stderr.strip().splitlines()), 1)


if __name__ == "__main__":
    unittest.main()
