#!/usr/bin/env bash
# Runs the program-level tests several times on a set of CPUs that one busy loop per CPU
# keeps loaded, as a developer's check that they hold on a loaded machine (they wait for
# what the program shows, never for a time). CI does not run it.
#   scripts/program-load-check.sh [-n runs] [-c cpus] [-R regex] [-j jobs] [-b build] [-t seconds]
#     -n  runs of the tests (5); the check stops at the first run with a failure
#     -c  the CPU set, as taskset reads it ("2,3" or "4-7"; all CPUs this shell may use)
#     -R  the ctest regex of the tests ("^MainPath/", the program tests' table)
#     -j  ctest's parallel jobs (the number of CPUs of the set)
#     -b  the build folder (build), which holds the built tests
#     -t  the longest a run may take, in seconds (3600); a run that takes longer fails
# Both the tests and the busy loops are bound to the set, so the tests share their CPUs with
# the loops; the loops end with the check, however it ends. The exit code is 0 when every
# run passed, 1 when one failed (its output is kept in the build folder), 2 for bad usage.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
cpus=
regex='^MainPath/'
jobs=
build=build
limit=3600
while getopts "n:c:R:j:b:t:" option; do
  case $option in
    n) runs=$OPTARG ;;
    c) cpus=$OPTARG ;;
    R) regex=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    t) limit=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
for tool in taskset timeout ctest; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done
[ -f "$build/CTestTestfile.cmake" ] || { echo "$0: no tests built in $build" >&2; exit 2; }
case $runs in ''|*[!0-9]*) echo "$0: -n takes a count" >&2; exit 2 ;; esac

# The CPU list of the set, one number a line.
expand_cpus() {
  local part from to
  tr ',' '\n' <<<"$1" | while read -r part; do
    [ -n "$part" ] || continue
    from=${part%-*}
    to=${part#*-}
    seq "$from" "$to"
  done
}
[ -n "$cpus" ] || cpus=$(taskset -pc $$ | sed 's/.*: //')
mapfile -t cpu_list < <(expand_cpus "$cpus")
[ ${#cpu_list[@]} -gt 0 ] || { echo "$0: no CPU in '$cpus'" >&2; exit 2; }
[ -n "$jobs" ] || jobs=${#cpu_list[@]}

loops=()
stop_loops() {
  local pid
  for pid in "${loops[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${loops[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  loops=()
}
trap stop_loops EXIT
trap 'exit 130' INT TERM
for cpu in "${cpu_list[@]}"; do
  taskset -c "$cpu" sh -c 'while :; do :; done' &
  loops+=($!)
done
echo "busy loops on CPUs ${cpu_list[*]}; tests '$regex' with $jobs jobs on the same CPUs"

log=$build/program-load-check.log
for ((run = 1; run <= runs; ++run)); do
  started=$SECONDS
  if (cd "$build" && timeout --kill-after=60 "$limit" taskset -c "$cpus" \
        ../scripts/virtual-display.sh ctest -R "$regex" -j "$jobs" --output-on-failure) >"$log" 2>&1; then
    echo "run $run of $runs passed ($(grep -Eo 'out of [0-9]+' "$log" | tail -1 | sed 's/out of //') tests, $((SECONDS - started)) s)"
  else
    echo "run $run of $runs FAILED ($((SECONDS - started)) s); its output: $log" >&2
    grep -E '^\s*[0-9]+ - |\*\*\*Failed|Timeout' "$log" >&2 || true
    exit 1
  fi
done
echo "all $runs runs passed"
