#!/usr/bin/env bash
# The Windows check: builds tarvisk's sources for x86_64 Windows with
# MinGW-w64 (scripts/windows/CMakeLists.txt says what is compiled and what is
# only syntax-checked) and runs the Windows tests under Wine, headless, in a
# Wine prefix of their own that goes when the check ends. Needs ../shared
# beside the clone (the Windows Qt, the toolchain file, Windows' pyconfig.h).
# Installs the Debian packages it needs when they are missing (via sudo
# unless root). A compile error, a warning in tarvisk's code or a failing
# test fails it.
#
#   scripts/check-windows.sh                  # builds into build-windows/
#   TARVISK_WINDOWS_BUILD_DIR=/elsewhere scripts/check-windows.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolchains=$(cd "$here/.." && pwd)/shared/toolchains
build=${TARVISK_WINDOWS_BUILD_DIR:-$here/build-windows}

# The Linux build's packages (scripts/setup.sh) give cmake, ninja and the
# headers of what is only syntax-checked (QtUiTools, Python, pybind11,
# RapidJSON); to them the cross compiler, Wine, Qt's host tools of the same
# version, and fonts for Qt's offscreen platform on Windows, which reads
# them from its own folder.
"$here/scripts/setup.sh" xz-utils g++-mingw-w64-x86-64-posix wine wine64 qt6-base-dev-tools fonts-dejavu-core

archive=$toolchains/qt6-mingw-6.4.2.tar.xz
for needed in "$archive" "$toolchains/mingw-w64-x86_64.cmake" "$toolchains/python3.11-windows/pyconfig.h"; do
  [[ -e $needed ]] || { echo "check-windows: $needed is missing (../shared must lie beside the clone)" >&2; exit 1; }
done

# The Windows Qt, unpacked once per build folder (again when the archive
# changes).
mkdir -p "$build"
stamp="$build/qt6-mingw.unpacked"
archive_id=$(stat -c '%s %Y' "$archive")
if [[ ! -d $build/qt6-mingw || ! -f $stamp || $(cat "$stamp") != "$archive_id" ]]; then
  echo "check-windows: unpacking $(basename "$archive")"
  rm -rf "$build/qt6-mingw" "$stamp"
  tar -C "$build" -xJf "$archive"
  echo "$archive_id" > "$stamp"
fi
ln -sfn /usr/share/fonts/truetype/dejavu "$build/qt6-mingw/lib/fonts"

cmake -S "$here/scripts/windows" -B "$build/check" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchains/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$build/qt6-mingw" -DQT_HOST_PATH=/usr \
  -Dwindows_pyconfig="$toolchains/python3.11-windows/pyconfig.h"
cmake --build "$build/check"

# A throwaway Wine prefix: nothing of an earlier run or of the user's own
# Wine setup reaches the tests. Wine's Mono and Gecko installers are not
# wanted (and could not be downloaded).
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tarvisk-wine.XXXXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
echo "check-windows: preparing a Wine prefix"
wine wineboot -i >/dev/null 2>&1
# Without a display Wine's consoles have no console server: its null display
# driver gives them one, so that a console window of a child's own works
# headless as on a desktop.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w

ctest --test-dir "$build/check" --output-on-failure -j2
