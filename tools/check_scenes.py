#!/usr/bin/env python3
"""Fails when scenes/ is not what the scene generators write: runs both generators into a
temporary folder and compares every file, one line for each that differs (with its first
differing line), is missing or is left over. Exit 0 when scenes/ matches.

    tools/check_scenes.py [--scenes DIR]
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATORS = [("make_gameplay_scene.py", ["--out", "{out}/KV_Gameplay.json"]),
              ("make_front_end_scenes.py", ["--out", "{out}"])]


def first_difference(a, b):
    la, lb = a.splitlines(), b.splitlines()
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return i + 1
    return min(len(la), len(lb)) + 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--scenes", default=os.path.join(HERE, "..", "scenes"))
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="kerbside-scenes-") as out:
        for script, argv in GENERATORS:
            cmd = [sys.executable, os.path.join(HERE, script)] + [a.format(out=out) for a in argv]
            run = subprocess.run(cmd, capture_output=True, text=True)
            if run.returncode != 0:
                print("check_scenes: %s failed: %s" % (script, (run.stderr.strip() or "no output").splitlines()[-1]))
                return 1
        written = sorted(f for f in os.listdir(out) if f.endswith(".json"))
        kept = sorted(f for f in os.listdir(args.scenes) if f.endswith(".json"))
        faults = []
        for name in written:
            path = os.path.join(args.scenes, name)
            if name not in kept:
                faults.append("%s: missing; the generators write it" % path)
                continue
            with open(os.path.join(out, name), encoding="utf-8") as f:
                want = f.read()
            with open(path, encoding="utf-8") as f:
                have = f.read()
            if have != want:
                faults.append("%s:%d: differs from what the generators write" % (path, first_difference(have, want)))
        faults += ["%s: no generator writes it" % os.path.join(args.scenes, n) for n in kept if n not in written]
    for fault in faults:
        print(fault)
    if faults:
        print("check_scenes: edit tools/make_*.py and run them (python3 tools/make_gameplay_scene.py && "
              "python3 tools/make_front_end_scenes.py); never edit scenes/ by hand")
        return 1
    print("check_scenes: %d scene files match their generators" % len(written))
    return 0


if __name__ == "__main__":
    sys.exit(main())
