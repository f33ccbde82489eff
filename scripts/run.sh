#!/usr/bin/env bash
# Runs the analyser program Vantri in a window on the demo source.
#   1. installs the Debian packages, as the test command does (scripts/packages.sh);
#   2. builds Vantri optimised and without sanitizers in build-run/, with the program's own
#      files (filter coefficients, pictures) beside it;
#   3. starts it on the user's work directory (scripts/start-vantri.sh): the default work
#      directory of the repository (workdirs/analyser) is copied to
#      ${XDG_DATA_HOME:-~/.local/share}/vantri when that is missing, never over it.
# Arguments after the script's name go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/packages.sh
install_packages

use_compiler_cache
if [ ! -f build-run/build.ninja ]; then
  cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DR6600_SANITIZE=OFF -DR6600_BUILD_TESTS=OFF -DR6600_BUILD_BENCH=OFF
fi
cmake --build build-run -j "$(nproc)" --target Vantri coef_files picture_files

exec scripts/start-vantri.sh build-run/Vantri "$@"
