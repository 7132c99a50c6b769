#!/usr/bin/env python3
"""The game itself, timed in a window on Mesa's software rasteriser (LP_NUM_THREADS=2):

  cold start   from the launch of the process to the first presented frame of the splash,
               a new save folder each run (the files of the game are in the disk cache),
               against a plain SDL and OpenGL program's first presented frame (floor_frame)
               launched alternately with it
  level 2      --level 2 --vehicle 0 --autopilot, 1280x720, at quality Low (1), Medium (3)
               and High (4), written into the save through the game's save store first;
               median and 95th percentile of the time between presented frames
  floor        floor_frame: a clear and one full-screen textured quad, presented, in the
               same window size, run before each round of the three qualities; each
               quality's median is also given as a multiple of the floor of its round

  bench/game_timing.py BUILD_DIR OUT.json [--cold-runs N] [--level-runs N] [--seconds S]

The window is on an Xvfb server this script starts (a display of its own), or with
--offscreen on SDL's offscreen driver. The game prints its timings when KERBSIDE_FRAME_LOG=1
(app/windowed_loop.cpp): the monotonic clock at the first presented frame, and the frame
time summary at the end. The result is one JSON file in Google Benchmark's layout, which
bench/run's table reads.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FIRST_FRAME = re.compile(r"first frame presented at ([0-9.]+) s")
FRAME_TIMES = re.compile(r"frame times over (\d+) frames: median ([0-9.]+) ms, p95 ([0-9.]+) ms, "
                         r"max [0-9.]+ ms, mean ([0-9.]+) ms")
QUALITIES = [("Low", 1), ("Medium", 3), ("High", 4)]
FLOOR_FIRST_FRAME = re.compile(r"floor_frame: first frame presented at ([0-9.]+) s")
FLOOR_TIMES = re.compile(r"floor_frame: frame times over (\d+) frames: median ([0-9.]+) ms")


def start_xvfb():
    """An Xvfb server on a free display number; returns (process, ':N')."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        server.wait()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def run_game(game, args, env):
    """Runs the game to its end; returns (launch time on the monotonic clock, output, peak MB, exit code)."""
    launched = time.monotonic()
    p = subprocess.Popen([game] + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         errors="replace")
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    return launched, out, usage.ru_maxrss / 1024, p.returncode


def spread(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values)}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dir")
    ap.add_argument("out")
    ap.add_argument("--cold-runs", type=int, default=7)
    ap.add_argument("--level-runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=20, help="game time of each level run")
    ap.add_argument("--offscreen", action="store_true", help="SDL's offscreen driver instead of Xvfb")
    o = ap.parse_args()
    game = os.path.join(o.build_dir, "app", "kerbside")
    save_quality = os.path.join(o.build_dir, "bench", "game", "save_quality")
    floor = os.path.join(o.build_dir, "bench", "render", "floor_frame")
    for program in (game, save_quality, floor):
        if not os.access(program, os.X_OK):
            sys.exit(f"game_timing: {program} is not built")

    env = dict(os.environ, LP_NUM_THREADS="2", SDL_AUDIODRIVER="dummy", KERBSIDE_FRAME_LOG="1")
    server = None
    if o.offscreen or not shutil.which("Xvfb"):
        env["SDL_VIDEODRIVER"] = "offscreen"
        where = "SDL offscreen driver"
    else:
        server, display = start_xvfb()
        env.pop("SDL_VIDEODRIVER", None)
        env["DISPLAY"] = display
        where = f"Xvfb {display}"
    work = tempfile.mkdtemp(prefix="kerbside-timing-", dir=o.build_dir)
    benchmarks = []
    try:
        cold, plain = [], []
        for i in range(o.cold_runs):
            launched, out, _, code = run_game(floor, ["0.2"], env)
            m = FLOOR_FIRST_FRAME.search(out)
            if not m:
                sys.exit(f"game_timing: floor_frame exited {code} without its first-frame line:\n{out[-2000:]}")
            plain.append((float(m.group(1)) - launched) * 1000)
            save = os.path.join(work, f"cold-{i}")
            launched, out, peak, code = run_game(game, ["--save-dir", save, "--max-seconds", "0.5"], env)
            m = FIRST_FRAME.search(out)
            if not m:
                sys.exit(f"game_timing: the splash run exited {code} without its first-frame line:\n{out[-2000:]}")
            cold.append((float(m.group(1)) - launched) * 1000)
        c, f = spread(cold), spread(plain)
        ratio = c["median"] / f["median"]
        print(f"cold start to the splash's first frame ({where}), {len(cold)} runs: median {c['median']:.0f} ms "
              f"({c['min']:.0f}-{c['max']:.0f}); plain SDL and OpenGL program {f['median']:.0f} ms "
              f"({f['min']:.0f}-{f['max']:.0f}); ratio {ratio:.2f}")
        benchmarks.append({"name": "ColdStart", "real_time": c["median"], "time_unit": "ms", "median_ms": c["median"],
                           "min_ms": c["min"], "max_ms": c["max"], "runs": len(cold),
                           "plain_median_ms": f["median"], "plain_min_ms": f["min"], "plain_max_ms": f["max"],
                           "ratio_to_plain": ratio})

        floors, rounds = [], {name: [] for name, _ in QUALITIES}
        for i in range(o.level_runs):
            _, out, _, code = run_game(floor, [str(min(o.seconds, 8.0))], env)
            m = FLOOR_TIMES.search(out)
            if not m:
                sys.exit(f"game_timing: floor_frame exited {code} without its frame times:\n{out[-2000:]}")
            floors.append(float(m.group(2)))
            for name, level in QUALITIES:
                save = os.path.join(work, f"{name}-{i}")
                subprocess.run([save_quality, save, name], check=True)
                _, out, peak, code = run_game(
                    game, ["--level", "2", "--vehicle", "0", "--autopilot", "--save-dir", save,
                           "--max-seconds", str(o.seconds)], env)
                m = FRAME_TIMES.search(out)
                if not m:
                    sys.exit(f"game_timing: level 2 at {name} exited {code} without its frame times:\n{out[-2000:]}")
                rounds[name].append((int(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4)), peak,
                                     float(m.group(2)) / floors[-1]))
        fl = spread(floors)
        print(f"floor (clear and one textured full-screen quad, presented), {len(floors)} runs: median "
              f"{fl['median']:.2f} ms ({fl['min']:.2f}-{fl['max']:.2f})")
        benchmarks.append({"name": "FloorFrame", "real_time": fl["median"], "time_unit": "ms", "median_ms": fl["median"],
                           "median_min_ms": fl["min"], "median_max_ms": fl["max"], "runs": len(floors)})
        for name, level in QUALITIES:
            runs = rounds[name]
            md, p95, mean = (spread([r[k] for r in runs]) for k in (1, 2, 3))
            pk, ratio = spread([r[4] for r in runs]), spread([r[5] for r in runs])
            print(f"level 2 in a window at quality {level} ({name}), {len(runs)} runs of {o.seconds:g} s: "
                  f"median frame {md['median']:.1f} ms ({md['min']:.1f}-{md['max']:.1f}), "
                  f"{ratio['median']:.2f} x floor ({ratio['min']:.2f}-{ratio['max']:.2f}), "
                  f"p95 {p95['median']:.1f} ms ({p95['min']:.1f}-{p95['max']:.1f}), "
                  f"mean {mean['median']:.1f} ms ({mean['min']:.1f}-{mean['max']:.1f}), peak {pk['max']:.0f} MB")
            benchmarks.append({"name": f"WindowedLevel2/quality:{level}", "real_time": md["median"], "time_unit": "ms",
                               "median_ms": md["median"], "median_min_ms": md["min"], "median_max_ms": md["max"],
                               "floor_ratio": ratio["median"], "floor_ratio_min": ratio["min"],
                               "floor_ratio_max": ratio["max"],
                               "p95_ms": p95["median"], "p95_min_ms": p95["min"], "p95_max_ms": p95["max"],
                               "mean_ms": mean["median"], "mean_min_ms": mean["min"], "mean_max_ms": mean["max"],
                               "peak_mb": pk["max"], "frames": sum(r[0] for r in runs), "runs": len(runs)})
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if server:
            server.terminate()
            server.wait()
    with open(o.out, "w") as f:
        json.dump({"context": {"display": where}, "benchmarks": benchmarks}, f, indent=1)


if __name__ == "__main__":
    main()
