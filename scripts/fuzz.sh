#!/usr/bin/env bash
# Coverage-guided fuzzing of the readers of outside bytes: the libFuzzer targets of fuzz/,
# built with clang 14 in build-fuzz/.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer flags...]
#       runs one target for as long as asked on its kept corpus (build-fuzz/fuzz/corpus/
#       TARGET, which grows from run to run) and prints the executions and coverage reached.
#   scripts/fuzz.sh --check [SECONDS]
#       the test command's step: every target for SECONDS (default 20), several at once,
#       with a fixed random seed, from the seeds and regression inputs alone.
#   scripts/fuzz.sh --list
#       names the targets.
#
# Each first builds what changed in build-fuzz/ (a compiler warning fails it). A run fails
# on a crash, a sanitizer report, a leak, an input that takes over 2 s or memory above 2 GB;
# libFuzzer keeps the input in build-fuzz/fuzz/artifacts/TARGET/. Besides its corpus every
# run reads the target's seeds (written by the build) and the regression inputs of
# tests/<library>/fuzz_regressions/TARGET/.
# FUZZ_JOBS (default: the number of cores) caps the build's jobs and the targets run at once.
#
# A run of one target keeps one frame of each allocation's stack: the sanitizer keeps every
# distinct stack for good, and the recursive JSON parser makes new ones for hours, which
# alone passes 2 GB after a few million inputs. Replay a kept input for the full stacks.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
use_compiler_cache

build=build-fuzz
out=$build/fuzz
asan_extra=
jobs=${FUZZ_JOBS:-$(nproc)}

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}

targets() {
  sed -n 's/^r6600_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt
}

# Several runs may start at once: one builds, the others wait for it.
build_targets() {
  mkdir -p "$build"
  (
    flock 9
    if [ ! -f "$build/build.ninja" ]; then
      cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DR6600_BUILD_FUZZ=ON -DR6600_BUILD_TESTS=OFF -DR6600_BUILD_BENCH=OFF >/dev/null
    fi
    build_without_warnings "$build" -j "$jobs" --target fuzz_all
  ) 9>"$build/.build-lock"
}

# run_target NAME SECONDS CORPUS LOG [libFuzzer flags...]: one run; its status is libFuzzer's.
run_target() {
  local name=$1 seconds=$2 corpus=$3 log=$4
  shift 4
  local dirs=("$corpus" "$out/seeds/$name")
  local dir
  for dir in tests/*/fuzz_regressions/"$name" tests/*/*/fuzz_regressions/"$name"; do
    [ -d "$dir" ] && dirs+=("$dir")
  done
  local dict=()
  [ -s "$out/seeds/$name.dict" ] && dict=(-dict="$out/seeds/$name.dict")
  mkdir -p "$corpus" "$out/artifacts/$name"
  # A smaller quarantine than the default keeps the sanitizer's own memory from counting
  # against the 2 GB.
  ASAN_OPTIONS=${asan_extra}detect_leaks=1:quarantine_size_mb=64 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$out/fuzz_$name" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
    -malloc_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/artifacts/$name/" \
    "${dict[@]}" "$@" "${dirs[@]}" >"$log" 2>&1
}

# report NAME LOG STATUS: one line of executions and coverage; on failure the report.
report() {
  local name=$1 log=$2 status=$3
  local execs last
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  local cov ft corp
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  # A sanitizer report fails the run even where the sanitizer would let it go on.
  if [ "$status" -eq 0 ] && grep -qE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$log"; then
    status=1
  fi
  if [ "$status" -eq 0 ]; then
    printf '%-24s ok      %12s executions  cov %s  ft %s  corpus %s\n' \
      "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}"
  else
    printf '%-24s FAILED  (status %s; log %s)\n' "$name" "$status" "$log"
    # The start of the report, its summary and where libFuzzer put the input.
    local first
    first=$(grep -nm1 -E 'ERROR:|runtime error:|fuzz check failed|terminate called|^==[0-9]+==' "$log" |
      cut -d: -f1 || true)
    sed -n "${first:-1},+30p" "$log" | sed 's/^/    /'
    grep -E '^SUMMARY:|Test unit written to|^artifact_prefix' "$log" | sed 's/^/    /' || true
  fi
  return "$status"
}

check() {
  local seconds=$1
  local names=()
  mapfile -t names < <(targets)
  local logs=$out/check-logs
  rm -rf "$out/check" "$logs"
  mkdir -p "$logs"
  echo "fuzz step: ${#names[@]} targets, ${seconds} s each, $jobs at a time"
  local name running=0
  for name in "${names[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    (
      set +e
      run_target "$name" "$seconds" "$out/check/$name" "$logs/$name.log" -seed=1
      echo $? >"$logs/$name.status"
    ) &
    running=$((running + 1))
  done
  wait
  local passed=0 failed=0
  for name in "${names[@]}"; do
    if report "$name" "$logs/$name.log" "$(cat "$logs/$name.status")"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
  done
  echo "fuzz: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

case "${1:-}" in
  --list)
    targets
    ;;
  --check)
    seconds=${2:-20}
    build_targets
    check "$seconds"
    ;;
  "" | -*)
    usage
    ;;
  *)
    name=$1
    seconds=${2:-}
    [ -n "$seconds" ] || usage
    shift 2
    targets | grep -qx "$name" || { echo "no fuzz target $name (scripts/fuzz.sh --list)" >&2; exit 2; }
    build_targets
    mkdir -p "$out/logs"
    log=$out/logs/$name.log
    asan_extra="malloc_context_size=1:"
    status=0
    run_target "$name" "$seconds" "$out/corpus/$name" "$log" "$@" || status=$?
    report "$name" "$log" "$status"
    ;;
esac
