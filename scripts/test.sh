#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   1. installs the Debian packages the build and the tests need, when missing;
#   2. builds the tests in build/ with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. builds the benchmarks, optimised and without sanitizers, in build-bench/ (not run);
#   4. runs ctest in parallel;
#   5. builds the fuzz targets with clang in build-fuzz/ and runs each briefly (scripts/fuzz.sh).
# A second run installs nothing and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config ccache python3 python3-numpy python3-scipy python3-sympy tzdata
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev libjsoncpp-dev libfftw3-dev libeigen3-dev
  libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev librsvg2-dev libfontconfig-dev
  fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito fonts-roboto-unhinted fonts-symbola xvfb xauth
  libsdl2-dev libftdi1-dev libasound2-dev libsystemd-dev sox
  clang-14 libclang-rt-14-dev
  libcrypt-dev tshark
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
# Node.js may come from elsewhere than Debian (with its own npm, which conflicts with
# Debian's npm package): only where the commands are missing are Debian's installed.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt_get=(apt-get)
  elif command -v sudo >/dev/null 2>&1; then
    apt_get=(sudo apt-get)
  else
    echo "These Debian packages are needed: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/r6600-ccache}"

configure() { # dir, options...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
  fi
}

configure build -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DR6600_SANITIZE=ON -DR6600_BUILD_TESTS=ON -DR6600_BUILD_BENCH=OFF
configure build-bench -DCMAKE_BUILD_TYPE=Release \
  -DR6600_SANITIZE=OFF -DR6600_BUILD_TESTS=OFF -DR6600_BUILD_BENCH=ON

cmake --build build -j "$jobs"
cmake --build build-bench -j "$jobs"

# The OPC UA tests' independent client, pinned by its lock file. Without npm's registry the
# tests that need it skip with a message.
peer=tests/platform/opcua/peer
if [ ! -d "$peer/node_modules" ] || [ "$peer/package-lock.json" -nt "$peer/node_modules" ]; then
  if (cd "$peer" && npm ci --no-audit --no-fund); then
    touch "$peer/node_modules"
  else
    echo "npm ci failed in $peer (registry unreachable?): the OPC UA interop tests will skip" >&2
  fi
fi

cd build
# The display tests need an X server; the others ignore it.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" --timeout 600
cd ..

scripts/fuzz.sh --check 20
