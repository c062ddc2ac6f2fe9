#!/usr/bin/env bash
# Builds the Debian package from a configured and built build folder and
# checks it for real: its files, its computed dependencies, its launcher
# entry and metadata, and its program started from a scratch root that
# `dpkg -x` filled. Usage: check-package.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)

rm -f "$build"/tarvisk_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/tarvisk_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "check-package: cpack made no package" >&2; exit 1; }
fail() { echo "check-package: $*" >&2; exit 1; }

echo "== $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends
depends=$(dpkg-deb --field "$deb" Depends)
# Computed from what the program links, and the Python library it loads.
for needed in libqt6widgets6 libqt6uitools6 libc6 libpython3; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

echo "== files"
dpkg-deb --contents "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | tee "$build/package-files.txt"
id=$(sed -n 's#^\./usr/share/applications/\(.*\)\.desktop$#\1#p' "$build/package-files.txt")
[[ -n $id ]] || fail "no desktop entry in usr/share/applications"
expect=(
  "./usr/bin/tarvisk -> ../lib/tarvisk/tarvisk"
  ./usr/lib/tarvisk/tarvisk
  ./usr/lib/tarvisk/_tarvisk.so
  ./usr/lib/tarvisk/tarvisk-runwatch
  ./usr/lib/tarvisk/libtarviskcore.so
  ./usr/lib/tarvisk/resource/tarviskWindowUI.ui
  "./usr/lib/tarvisk/resource/sample preset/Standalone/sample.tvk"
  "./usr/share/metainfo/$id.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"
)
for size in 16 22 24 32 48 64 128 256 512; do
  expect+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for path in "${expect[@]}"; do
  grep -qxF -- "$path" "$build/package-files.txt" || fail "missing from the package: $path"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tvk-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch"

echo "== desktop entry, metadata, icons"
desktop-file-validate "$scratch/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$scratch/usr/share/metainfo/$id.metainfo.xml"
python3 - "$scratch/usr/share/icons/hicolor" "$id" <<'PY'
import struct, sys
root, name = sys.argv[1], sys.argv[2]
for size in (16, 22, 24, 32, 48, 64, 128, 256, 512):
    with open(f"{root}/{size}x{size}/apps/{name}.png", "rb") as png:
        head = png.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (size, size):
        sys.exit(f"check-package: icon {size}x{size} is not a {size}x{size} PNG")
print("icons: 9 sizes and the scalable picture")
PY

echo "== the installed program"
"$scratch/usr/bin/tarvisk" --version
bash "$here/scripts/check-installed.sh" "$scratch/usr/bin/tarvisk" "$build/testbin/plugins"
