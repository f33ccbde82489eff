#!/usr/bin/env bash
# Runs the whole test suite of a test build while an online unit runs on this machine, as a
# user's unit would: started by scripts/run-online.sh in the machine's own namespaces (a tree
# under a temporary XDG_DATA_HOME). Then checks that the tests passed and that the unit ran on
# undisturbed: the same engine process; its shared-memory names (segments and their mutexes)
# and its listening ports 51800-51803 the same objects before and after (device and inode, so
# a name removed and made anew counts as changed); its card's status over OPC UA (the
# "_CARD_" error code) the same; no stop request in the engine's log; and over OPC UA the same
# variables throughout with values that kept coming.
#   tests/check_beside_running_unit.sh [build folder] [ctest options...]
# The build folder (default build/) holds Serfin, Mestro and the test programs built; the
# tests run with -j${JOBS:-6} on a display of their own (scripts/virtual-display.sh) when
# none is set. The unit binds the real ports 51800-51803: run it where no other unit or
# unisolated test run uses them. Exit 0 when everything held.
set -euo pipefail
repo=$(realpath "$(dirname "$0")/..")
build=$(realpath "${1:-$repo/build}")
shift || true
peer=$repo/tests/platform/opcua/peer
if [ ! -d "$peer/node_modules" ]; then
  echo "$0: the OPC UA client is not installed (npm ci in $peer)" >&2
  exit 2
fi
for port in 51800 51801 51802 51803; do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "$0: port $port is taken already: another online unit runs here" >&2
    exit 2
  fi
done

tmp=$(mktemp -d)
unit=
sampler=
finish() {
  [ -z "$sampler" ] || kill "$sampler" 2>/dev/null || true
  if [ -n "$unit" ] && kill -0 "$unit" 2>/dev/null; then
    kill -TERM "$unit"
    wait "$unit" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap finish EXIT
export XDG_DATA_HOME=$tmp/share
tree=$XDG_DATA_HOME/r6600-online

# Serfin runs as this shell's child (the script execs it), the engine under it.
"$repo/scripts/run-online.sh" "$build/Serfin" "$build/Mestro" >"$tmp/unit.out" 2>&1 &
unit=$!
snapshot() { # one OPC UA snapshot: "<variables> <newest source time, ms>", or nothing
  node "$peer/client.js" opc.tcp://127.0.0.1:51802 snapshot 2>/dev/null | python3 -c '
import json, sys
lines = [l for l in sys.stdin.read().splitlines() if l.startswith("RESULT ")]
v = json.loads(lines[-1][len("RESULT "):]).get("variables", {}) if lines else {}
good = [x["source"] for x in v.values() if x["status"] == 0 and x["source"]]
print(len(v), max(good) if good else 0) if v else None' || true
}
engine_of() { # Serfin's pid: the engine process under it
  local pid p
  for pid in $(pgrep -x Mestro || true); do
    p=$pid
    while [ "$p" -gt 1 ]; do
      p=$(awk '/^PPid:/ {print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
      if [ "$p" = "$1" ]; then
        echo "$pid"
        return
      fi
    done
  done
}
engine=
for _ in $(seq 120); do
  engine=$(engine_of "$unit")
  first=$(snapshot)
  if [ -n "$engine" ] && [ -e /dev/shm/SharedVorlaData-R5100_WATCHDOG ] && [ -n "$first" ] &&
     [ "${first#* }" != 0 ]; then
    break
  fi
  first=
  sleep 1
done
if [ -z "$first" ]; then
  echo "$0: the unit did not come up:" >&2
  cat "$tmp/unit.out" >&2
  exit 1
fi
segments=$(cd /dev/shm && ls -d SharedVorlaData-R5100_* | sort)
names() { # the unit's shared-memory names with their device and inode
  (cd /dev/shm && for f in SharedVorla*-R5100_* SharedVorla*-TS_CONFIRM*; do
    if [ -e "$f" ]; then stat -c '%n %d:%i' "$f"; fi
  done) | sort
}
ports() { # the listening sockets of the unit's ports with their inodes
  local f sl address state inode rest port
  for f in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$f" ] || continue
    while read -r sl address _ state _ _ _ _ _ inode rest; do
      [ "$state" = 0A ] || continue
      port=$((16#${address##*:}))
      if [ "$port" -ge 51800 ] && [ "$port" -le 51803 ]; then echo "$port $inode"; fi
    done < <(tail -n +2 "$f")
  done | sort
}
card() { # the card's error code over OPC UA: "<variable> <value> <status>" per card
  node "$peer/client.js" opc.tcp://127.0.0.1:51802 snapshot 2>/dev/null | python3 -c '
import json, sys
lines = [l for l in sys.stdin.read().splitlines() if l.startswith("RESULT ")]
v = json.loads(lines[-1][len("RESULT "):]).get("variables", {}) if lines else {}
for k in sorted(v):
    if "_CARD_" in k and k.endswith("err_code"):
        print(k, v[k]["value"], v[k]["status"])' || true
}
names_before=$(names)
ports_before=$(ports)
card_before=$(card)
echo "unit: Serfin $unit, engine $engine; segments: $(echo $segments); OPC UA: ${first% *} variables"
echo "card: ${card_before:-none}; ports: $(echo $ports_before | tr '\n' ' ')"

# OPC UA sampled throughout the test run.
(
  while :; do
    echo "$(date +%s) $(snapshot)"
    sleep 1
  done
) >"$tmp/ua.log" &
sampler=$!

status=0
display=
[ -n "${DISPLAY:-}" ] || display=$repo/scripts/virtual-display.sh
(cd "$build" && $display ctest -j"${JOBS:-6}" --timeout 600 --output-on-failure "$@") >"$tmp/ctest.log" 2>&1 ||
  status=$?
tail -n 6 "$tmp/ctest.log"
skipped=$(grep -c '(Skipped)' "$tmp/ctest.log" || true)
echo "skipped: $skipped"
# Two more samples after the last test (at least three in all).
before=$(wc -l <"$tmp/ua.log")
for _ in $(seq 30); do
  [ "$(wc -l <"$tmp/ua.log")" -lt $((before + 2)) ] || [ "$(wc -l <"$tmp/ua.log")" -lt 3 ] || break
  sleep 1
done
kill "$sampler" 2>/dev/null || true
wait "$sampler" 2>/dev/null || true
sampler=

failed=0
fail() { echo "FAILED: $*"; failed=1; }
[ "$status" = 0 ] || { grep -E 'Failed|\*\*\*' "$tmp/ctest.log" || true; fail "ctest ended with $status"; }
grep -q 'tests passed' "$tmp/ctest.log" || fail "ctest ran no test"
kill -0 "$unit" 2>/dev/null || fail "Serfin $unit ended"
now=$(engine_of "$unit")
[ "$now" = "$engine" ] || fail "the engine is now '${now}', was $engine"
for s in $segments; do
  [ -e "/dev/shm/$s" ] || fail "segment $s is gone"
done
names_after=$(names)
[ "$names_after" = "$names_before" ] ||
  fail "the unit's shared-memory names changed: before $(echo $names_before), after $(echo $names_after)"
ports_after=$(ports)
[ "$ports_after" = "$ports_before" ] ||
  fail "the unit's ports changed: before $(echo $ports_before), after $(echo $ports_after)"
card_after=$(card)
[ -n "$card_before" ] || fail "no card status over OPC UA"
[ "$card_after" = "$card_before" ] || fail "the card status changed: before $card_before, after $card_after"
echo "names: $(echo "$names_after" | wc -l), ports and card status unchanged: $card_after"
if grep -rh 'Stop request' "$tree/work/data/KT7log" 2>/dev/null; then
  fail "the engine received a stop request"
fi
count=${first% *}
last=${first#* }
stale=0
samples=0
while read -r at vars newest; do
  samples=$((samples + 1))
  if [ -z "${vars:-}" ]; then
    fail "no OPC UA answer at $(date -d "@$at" +%T)"
    continue
  fi
  [ "$vars" = "$count" ] || fail "$vars OPC UA variables at $(date -d "@$at" +%T), $count before"
  if [ "$newest" -gt "$last" ]; then
    last=$newest
    stale=0
  else
    stale=$((stale + 1))
    # No new value for ten samples (over 20 s) while the engine measures all the time.
    if [ "$stale" = 10 ]; then
      fail "no new OPC UA value in ten samples after $(date -d "@$((last / 1000))" +%T)"
    fi
  fi
done <"$tmp/ua.log"
echo "OPC UA: $samples samples, $count variables, the newest value of $(date -d "@$((last / 1000))" +%T)"
while read -r at vars newest; do
  echo "  $(date -d "@$at" +%T): ${vars:-no answer} variables, newest value $(date -d "@$((${newest:-0} / 1000))" +%T)"
done <"$tmp/ua.log"
if [ "$failed" = 0 ]; then
  echo "PASSED: the whole suite passed ($skipped skipped) and the unit ran on undisturbed"
fi
exit "$failed"
