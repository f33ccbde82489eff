#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   1. installs the Debian packages the build and the tests need, when missing;
#   2. builds the tests in build/ with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. builds the benchmarks, optimised and without sanitizers, in build-bench/ (not run);
#   4. runs ctest in parallel;
#   5. in build-bench/, builds every test program and runs ctest there too: the tests hold
#      optimised and without the sanitizers' allocator (a freed block comes straight back);
#   6. builds the fuzz targets with clang in build-fuzz/ and runs each briefly (scripts/fuzz.sh).
# A compiler warning in any folder's build fails the command (build_without_warnings).
# A second run installs nothing and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/packages.sh
install_packages

jobs=$(nproc)
use_compiler_cache

configure() { # dir, options...
  local dir=$1; shift
  local stale= option
  [ -f "$dir/build.ninja" ] || stale=1
  # A folder configured with other project options is configured again.
  for option in "$@"; do
    case $option in
      -DR6600_*) sed 's/:BOOL=/=/' "$dir/CMakeCache.txt" 2>/dev/null | grep -qx -- "${option#-D}" || stale=1 ;;
    esac
  done
  if [ -n "$stale" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
  fi
}

# Line tables (-g1) are all the sanitizers' reports need, and a non-PIE link drops the
# dynamic relocations of the sanitizers' data: together they halve the build's size on disk.
configure build -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_EXE_LINKER_FLAGS="-no-pie" -DR6600_SANITIZE=ON -DR6600_BUILD_TESTS=ON -DR6600_BUILD_BENCH=OFF
configure build-bench -DCMAKE_BUILD_TYPE=Release \
  -DR6600_SANITIZE=OFF -DR6600_BUILD_TESTS=ON -DR6600_TESTS_ON_DEMAND=ON -DR6600_BUILD_BENCH=ON

build_without_warnings build -j "$jobs"
build_without_warnings build-bench -j "$jobs"
# That folder builds test programs only when named: test_programs names them all.
build_without_warnings build-bench -j "$jobs" --target test_programs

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

# The display tests need an X server; the others ignore it.
for dir in build build-bench; do
  (cd "$dir" && ../scripts/virtual-display.sh ctest --output-on-failure -j "$jobs" --timeout 600)
done

scripts/fuzz.sh --check 20
