#!/usr/bin/env bash
# CTest's launcher of the test programs whose suites FixedSegment* use the online unit's own
# shared-memory names (/dev/shm/SharedVorlaData-R5100_*) and ports (51800-51803).
#   tests/run_private.sh <test program> <arguments...>
#   tests/run_private.sh --probe     exits 0 when this machine gives the private namespaces
# The run goes into namespaces of its own: IPC, a mount namespace with a
# fresh /dev/shm, a network with only its loopback (up), and a process tree that ends with the
# test (the programs a test starts and leaves behind are killed with it, and named). So it
# neither sees nor touches an online unit running on this machine, nor another such run.
# Root gets the namespaces directly, another user through a user namespace where the kernel
# allows one (the test runs under the user's own ids again inside). Where neither works, the
# test runs as it is, one such run at a time on the machine, and skips while an online unit
# runs here (its segments exist or one of its ports is bound), naming what it found.
# Listing the tests (--gtest_list_tests) starts the program unchanged.
# The command runs with R6600_PRIVATE_RUN set ("namespaces", or "alone" for a run without
# them and without a unit): the test programs skip those tests wherever it is not set, so a
# program started by hand beside a running unit leaves it alone.
set -u

# Inside the namespaces, as their first process: the private /dev/shm and loopback, then the
# command in the foreground (this shell reaps what the command orphans).
setup='mount -t tmpfs -o mode=1777 tmpfs /dev/shm || exit 125
PATH=$PATH:/usr/sbin:/sbin
{ ip link set lo up || ifconfig lo up; } >/dev/null 2>&1 || exit 125
"$@"
status=$?
left=
for dir in /proc/[0-9]*; do
  pid=${dir#/proc/}
  [ "$pid" = 1 ] || [ "$pid" = $$ ] || left="$left $pid ($(cat "$dir/comm" 2>/dev/null))"
done
[ -z "$left" ] || echo "run_private.sh: the test left processes running, killed now:$left" >&2
exit $status'

namespaces=(--ipc --net --mount --propagation private --pid --fork --kill-child --mount-proc)
private() { # "exec" or "", command...
  local run=$1
  shift
  if [ "$(id -u)" = 0 ]; then
    $run unshare "${namespaces[@]}" bash -c "$setup" private "$@"
  else
    # Root of a user namespace for the set-up, then the user's own ids again for the command.
    $run unshare --user --map-root-user "${namespaces[@]}" bash -c "$setup" private \
      unshare --user --map-user="$(id -u)" --map-group="$(id -g)" -- "$@"
  fi
}

if [ "${1:-}" = --probe ]; then
  private "" true >/dev/null 2>&1
  exit
fi

for arg in "$@"; do
  [ "$arg" != --gtest_list_tests ] || exec "$@"
done

# The test's process becomes unshare, whose end (a kill at a time-out too) ends everything
# in the namespaces.
if private "" true >/dev/null 2>&1; then
  export R6600_PRIVATE_RUN=namespaces
  private exec "$@"
fi

# No namespaces here: what an online unit running on this machine holds.
running_unit() {
  local found= f
  for f in /dev/shm/SharedVorlaData-R5100_*; do
    [ -e "$f" ] && found="$found ${f#/dev/shm/}"
  done
  local sl address rest port
  for f in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$f" ] || continue
    while read -r sl address _ state rest; do
      [ "$state" = 0A ] || continue  # listening
      port=$((16#${address##*:}))
      [ "$port" -ge 51800 ] && [ "$port" -le 51803 ] && found="$found port $port"
    done < <(tail -n +2 "$f")
  done
  echo "${found# }"
}

# One unisolated run at a time on this machine: they share the names and ports.
if (umask 0 && exec 9>>"${TMPDIR:-/tmp}/r6600_fixed_segments.lock") 2>/dev/null; then
  exec 9>>"${TMPDIR:-/tmp}/r6600_fixed_segments.lock"
  flock 9
fi
unit=$(running_unit)
if [ -n "$unit" ]; then
  echo "[  SKIPPED ] an online unit runs on this machine ($unit), and this machine gives" \
    "no private namespaces to run the test apart from it"
  exit 0
fi
export R6600_PRIVATE_RUN=alone
exec "$@"
