#!/usr/bin/env bash
# Runs the analyser program Vantri in a window on the demo source.
#   1. installs the Debian packages, as the test command does (scripts/packages.sh);
#   2. builds Vantri optimised and without sanitizers in build-run/, with the program's own
#      files beside it (filter coefficients, report templates, help pages, pictures: the
#      program's target brings them);
#   3. starts it on the user's work directory (scripts/start-vantri.sh): the default work
#      directory of the repository (workdirs/analyser) is copied to
#      ${XDG_DATA_HOME:-~/.local/share}/vantri when that is missing, never over it.
# Arguments after the script's name go to the program.
# Without a desktop (no DISPLAY or WAYLAND_DISPLAY) the program takes the console's display
# (KMSDRM), and says so and ends when there is none. On a machine without any display, run it
# on a virtual one: bash scripts/virtual-display.sh bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/packages.sh
install_packages

use_compiler_cache
if [ ! -f build-run/build.ninja ]; then
  cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DR6600_SANITIZE=OFF -DR6600_BUILD_TESTS=OFF -DR6600_BUILD_BENCH=OFF
fi
cmake --build build-run -j "$(nproc)" --target Vantri

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "scripts/run.sh: no desktop display (DISPLAY and WAYLAND_DISPLAY are not set):" \
    "Vantri tries the console's display. Without one, run it on a virtual display:" \
    "bash scripts/virtual-display.sh bash scripts/run.sh" >&2
fi
exec scripts/start-vantri.sh build-run/Vantri "$@"
