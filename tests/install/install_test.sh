#!/usr/bin/env bash
# Installs the built game into a temporary prefix and plays it from there, started from
# another folder: what a packager or a player running `cmake --install` gets.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kerbside-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

exe="$prefix/bin/kerbside"
[ -x "$exe" ] || fail "no executable at bin/kerbside"
for scene in KV_Splash KV_MainMenu KV_PlayerSelection KV_LevelSelection KV_Gameplay; do
  [ -f "$prefix/share/kerbside/scenes/$scene.json" ] || fail "scene $scene not installed"
done
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  [ -s "$prefix/share/kerbside/fonts/$font" ] || fail "font $font not installed"
done
desktop="$prefix/share/applications/kerbside.desktop"
[ -f "$desktop" ] || fail "no desktop file"
grep -qx 'Exec=kerbside' "$desktop" || fail "the desktop file does not start kerbside"
grep -qx 'Icon=kerbside' "$desktop" || fail "the desktop file names no kerbside icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop file invalid"; fi
icon="$prefix/share/icons/hicolor/256x256/apps/kerbside.png"
[ -f "$icon" ] || fail "no icon"
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n", "not a PNG"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon") ||
  fail "the icon is not a PNG"
[ "$size" = 256x256 ] || fail "the icon is $size, not 256x256"

# From another folder, with no source tree to fall back on: the scenes found are the installed ones.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
cd "$elsewhere"
help=$("$exe" --help) || fail "--help failed"
grep -qF "$prefix/share/kerbside/scenes" <<<"$help" || fail "--help does not name the installed scenes folder"
out=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$exe" --validate-scenes 2>&1) || fail "the installed scenes do not validate: $out"
grep -qF "$prefix/share/kerbside/scenes" <<<"$out" || fail "validated other scenes than the installed ones: $out"
out=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$exe" --headless --autopilot --level 1 --vehicle 0 \
  --save-dir "$work/save" --max-seconds 300 2>"$work/game.log") || { cat "$work/game.log" >&2; fail "level 1 did not complete: $out"; }
grep -q '^level 1 completed' <<<"$out" || fail "no completion line: $out"
if grep -q 'cannot read' "$work/game.log"; then cat "$work/game.log" >&2; fail "the installed game could not read a file"; fi
# The menu's texts drawn with no system font at all: fontconfig is left only the game's own.
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$work/fontcache</cachedir></fontconfig>
CONF
out=$(FONTCONFIG_FILE="$work/fonts.conf" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$exe" --save-dir "$work/save" \
  --screenshot "$work/menu.png" --at 4 2>"$work/shot.log") || { cat "$work/shot.log" >&2; fail "no screenshot of the menu: $out"; }
if grep -q 'font' "$work/shot.log"; then cat "$work/shot.log" >&2; fail "the installed fonts were not used"; fi
echo "install test: installed, validated and played level 1 from $elsewhere"
