#!/usr/bin/env bash
# Starts a tarvisk program (an installed one, or build/package/tarvisk)
# offscreen on a fresh preset root and checks, from outside, that it seeded
# the Standalone samples from its own package folder and shows the preset
# "sample" with the sample's items. Usage:
#   check-installed.sh PROGRAM PROBE_PLUGIN_DIR
# PROBE_PLUGIN_DIR holds generic/ with the tvkshowprobe plugin (built into
# <build>/testbin/plugins), which reports what the window shows.
set -euo pipefail
program=$1
plugins=$2
base=$(dirname "$(readlink -f "$program")")
sample="$base/resource/sample preset/Standalone/sample.tvk"

work=$(mktemp -d "${TMPDIR:-/tmp}/tvk-installed.XXXXXX")
trap 'rm -rf "$work"' EXIT
root="$work/presets"
mkdir "$work/home"
fail() {
  echo "check-installed: $*" >&2
  echo "--- what the window showed:" >&2
  cat "$work/shown" >&2 || true
  echo "--- its error output:" >&2
  cat "$work/errors" >&2 || true
  exit 1
}

status=0
env -u TARVISK_PRESET -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" USERPROFILE="$work/home" \
  QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS=tvkshowprobe \
  timeout 120 "$program" "$root" >"$work/shown" 2>"$work/errors" </dev/null || status=$?
((status == 0)) || fail "$program ended with status $status"

[[ -f $sample ]] || fail "no sample preset in the package folder: $sample"
cmp -s "$sample" "$root/Standalone/sample.tvk" || fail "the preset folder was not seeded with $sample"
grep -qx $'preset\tsample' "$work/shown" || fail "the preset \"sample\" is not the one shown"
expected=$(python3 -c 'import json, sys; print("\n".join(i["name"] for i in json.load(open(sys.argv[1], encoding="utf-8"))))' "$sample")
shown=$(sed -n 's/^item\t//p' "$work/shown")
[[ -n $expected && $shown == "$expected" ]] || fail "the items shown are not the sample's: expected
$expected"
echo "check-installed: $program seeded $(ls "$root/Standalone" | wc -l) files and shows the sample preset's $(wc -l <<<"$shown") items"
