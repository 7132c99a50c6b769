#!/usr/bin/env python3
"""The game itself, timed in a window on Mesa's software rasteriser (LP_NUM_THREADS=2):

  cold start   from the launch of the process to the first presented frame of the splash,
               a new save folder each run (the files of the game are in the disk cache)
  level 2      --level 2 --vehicle 0 --autopilot, 1280x720, at quality Low (1) and
               Medium (3), written into the save through the game's save store first;
               median and 95th percentile of the time between presented frames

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
QUALITIES = [("Low", 1), ("Medium", 3)]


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
    ap.add_argument("--level-runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=20, help="game time of each level run")
    ap.add_argument("--offscreen", action="store_true", help="SDL's offscreen driver instead of Xvfb")
    o = ap.parse_args()
    game = os.path.join(o.build_dir, "app", "kerbside")
    save_quality = os.path.join(o.build_dir, "bench", "game", "save_quality")
    for program in (game, save_quality):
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
        cold = []
        for i in range(o.cold_runs):
            save = os.path.join(work, f"cold-{i}")
            launched, out, peak, code = run_game(game, ["--save-dir", save, "--max-seconds", "0.5"], env)
            m = FIRST_FRAME.search(out)
            if not m:
                sys.exit(f"game_timing: the splash run exited {code} without its first-frame line:\n{out[-2000:]}")
            cold.append((float(m.group(1)) - launched) * 1000)
        c = spread(cold)
        print(f"cold start to the splash's first frame ({where}), {len(cold)} runs: median {c['median']:.0f} ms "
              f"({c['min']:.0f}-{c['max']:.0f})")
        benchmarks.append({"name": "ColdStart", "real_time": c["median"], "time_unit": "ms", "median_ms": c["median"],
                           "min_ms": c["min"], "max_ms": c["max"], "runs": len(cold)})

        for name, level in QUALITIES:
            medians, p95s, means, peaks, frames = [], [], [], [], 0
            for i in range(o.level_runs):
                save = os.path.join(work, f"{name}-{i}")
                subprocess.run([save_quality, save, name], check=True)
                _, out, peak, code = run_game(
                    game, ["--level", "2", "--vehicle", "0", "--autopilot", "--save-dir", save,
                           "--max-seconds", str(o.seconds)], env)
                m = FRAME_TIMES.search(out)
                if not m:
                    sys.exit(f"game_timing: level 2 at {name} exited {code} without its frame times:\n{out[-2000:]}")
                frames += int(m.group(1))
                medians.append(float(m.group(2)))
                p95s.append(float(m.group(3)))
                means.append(float(m.group(4)))
                peaks.append(peak)
            md, p95, mean, pk = spread(medians), spread(p95s), spread(means), spread(peaks)
            print(f"level 2 in a window at quality {level} ({name}), {len(medians)} runs of {o.seconds:g} s: "
                  f"median frame {md['median']:.1f} ms ({md['min']:.1f}-{md['max']:.1f}), "
                  f"p95 {p95['median']:.1f} ms ({p95['min']:.1f}-{p95['max']:.1f}), "
                  f"mean {mean['median']:.1f} ms ({mean['min']:.1f}-{mean['max']:.1f}), peak {pk['max']:.0f} MB")
            benchmarks.append({"name": f"WindowedLevel2/quality:{level}", "real_time": md["median"], "time_unit": "ms",
                               "median_ms": md["median"], "median_min_ms": md["min"], "median_max_ms": md["max"],
                               "p95_ms": p95["median"], "p95_min_ms": p95["min"], "p95_max_ms": p95["max"],
                               "mean_ms": mean["median"], "mean_min_ms": mean["min"], "mean_max_ms": mean["max"],
                               "peak_mb": pk["max"], "frames": frames, "runs": len(medians)})
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if server:
            server.terminate()
            server.wait()
    with open(o.out, "w") as f:
        json.dump({"context": {"display": where}, "benchmarks": benchmarks}, f, indent=1)


if __name__ == "__main__":
    main()
