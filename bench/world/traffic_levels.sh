#!/usr/bin/env bash
# Every level with every vehicle under the autopilot, headless, with the traffic the game's
# default quality level gives (the most cars the menus offer): one line per run with the
# outcome, the game time it took against the level's countdown, and the car knocks.
#
#   bench/world/traffic_levels.sh [BUILD_DIR] [JOBS] [QUALITY]
# QUALITY (Low, Medium or High, as the settings store it) picks the traffic: Low has none.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
jobs=${2:-4}
quality=${3:-}
exe=$build/app/kerbside
[ -x "$exe" ] || { echo "traffic_levels: no game at $exe (build it first)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The countdowns as the gameplay scene gives them (minutes and seconds per level).
countdowns=$(python3 - <<'PY'
import json
doc = json.load(open("scenes/KV_Gameplay.json"))
def walk(objs):
    for o in objs:
        for c in o.get("components", []):
            if c["type"] == "KV_GameController":
                return c["fields"]["levels"]
        r = walk(o.get("children", []))
        if r: return r
for i, lv in enumerate(walk(doc["objects"]), 1):
    print(i, lv["Minutes"] * 60 + lv["Seconds"] if lv["isTimeBased"] else "-")
PY
)
run() {
  local level=$1 vehicle=$2 dir="$out/l$1v$2"
  mkdir -p "$dir"
  if [ -n "$quality" ]; then
    # A save the game made, with the quality setting changed as the settings screen would.
    "$exe" --headless --save-dir "$dir" --scenes-dir scenes --max-seconds 0.05 >/dev/null 2>&1 || true
    sqlite3 "$dir/kerbside.db" "INSERT OR REPLACE INTO kv VALUES ('QualityLevel', 'string', '$quality');"
  fi
  "$exe" --headless --autopilot --level "$level" --vehicle "$vehicle" --save-dir "$dir" --scenes-dir scenes \
    >"$dir/out" 2>"$dir/log" || true
}
export -f run
export exe out quality
for level in $(seq 1 10); do for vehicle in 0 1 2 3; do echo "$level $vehicle"; done; done |
  xargs -P "$jobs" -n 2 bash -c 'run "$0" "$1"'
names=(CityBus Minibus Coach Taxi)
printf '%-6s %-8s %-10s %8s %9s %7s\n' level vehicle outcome seconds countdown knocks
for level in $(seq 1 10); do
  limit=$(echo "$countdowns" | awk -v l="$level" '$1 == l {print $2}')
  for vehicle in 0 1 2 3; do
    dir="$out/l${level}v$vehicle"
    line=$(grep -E "^level $level " "$dir/out" | tail -1)
    outcome=$(echo "$line" | awk '{print $3}')
    seconds=$(echo "$line" | sed -E 's/.* in ([0-9.]+) s game time.*/\1/')
    knocks=$(grep -c "traffic: knock" "$dir/log" || true)
    printf '%-6s %-8s %-10s %8s %9s %7s\n' "$level" "${names[$vehicle]}" "$outcome" "$seconds" "$limit" "$knocks"
  done
done
