#!/usr/bin/env python3
"""What recording a run costs: the whole game under the autopilot, headless, with and
without --record FILE, alternately, and the size of the replay file it writes.

  bench/replay_cost.py BUILD_DIR OUT.json [--runs N]

overhead_pct  the median CPU time (user + system) of the recorded runs over the median of
              the plain ones, less one, in per cent: what recording adds to the headless frame
file_mb       the replay file of the whole game (ten levels)
The result is one JSON file in Google Benchmark's layout, which bench/run's table reads.
"""
import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import tempfile


def cpu_seconds(args):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return used, done


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("out")
    parser.add_argument("--runs", type=int, default=5)
    a = parser.parse_args()
    exe = os.path.join(a.build, "app", "kerbside")
    work = tempfile.mkdtemp(prefix="kerbside-replay-bench-")
    plain, recorded, size, problems = [], [], 0, []
    try:
        for i in range(a.runs):
            for record in (False, True):
                save = os.path.join(work, f"save-{i}-{int(record)}")
                args = [exe, "--headless", "--autopilot", "--seed", "11", "--save-dir", save]
                replay = os.path.join(work, f"run-{i}.replay")
                if record:
                    args += ["--record", replay]
                used, done = cpu_seconds(args)
                if done.returncode != 0 or done.stdout.count(" completed in ") != 10:
                    problems.append(f"run {i} ({'recorded' if record else 'plain'}) exited {done.returncode}")
                (recorded if record else plain).append(used)
                if record and os.path.exists(replay):
                    size = os.path.getsize(replay)
                shutil.rmtree(save, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    overhead = (statistics.median(recorded) / statistics.median(plain) - 1) * 100
    b = {"name": "WholeGameRecording", "overhead_pct": overhead, "file_mb": size / 1e6,
         "plain_cpu_s": statistics.median(plain), "recorded_cpu_s": statistics.median(recorded)}
    if problems:
        b.update(error_occurred=True, error_message="; ".join(problems))
    json.dump({"benchmarks": [b]}, open(a.out, "w"))
    print(f"recording: {overhead:+.2f} % CPU ({statistics.median(plain):.2f} s plain, "
          f"{statistics.median(recorded):.2f} s recorded), replay file {size} bytes")


if __name__ == "__main__":
    main()
