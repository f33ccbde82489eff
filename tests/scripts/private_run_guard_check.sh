#!/usr/bin/env bash
# A test program started by hand skips the tests that use the online unit's fixed names,
# each saying why; started through tests/run_private.sh it runs them.
#   private_run_guard_check.sh <test program> <gtest filter of such tests>
# The run "by hand" goes through the script too, with its mark taken away: a program that
# did not skip still touches nothing outside namespaces of its own.
set -u
here=$(dirname "$0")
program=$1
filter=$2
fail() {
  echo "$0: $*" >&2
  exit 1
}
count() { grep -c -- "$1" <<<"$2" || true; }

by_hand=$("$here/../run_private.sh" env -u R6600_PRIVATE_RUN "$program" \
  --gtest_filter="$filter" 2>&1)
case $by_hand in
  *"no private namespaces"*)
    echo "$by_hand"
    exit 0 ;;
esac
ran=$(count '^\[ RUN      \]' "$by_hand")
skipped=$(count '^\[  SKIPPED \] .* ([0-9]* ms)$' "$by_hand")
[ "$ran" -gt 0 ] || fail "no test of '$filter' in $program"$'\n'"$by_hand"
[ "$skipped" = "$ran" ] || fail "by hand, $skipped of $ran tests skipped"$'\n'"$by_hand"
[ "$(count 'run it through tests/run_private.sh' "$by_hand")" = "$ran" ] ||
  fail "a skip without its reason"$'\n'"$by_hand"

private=$("$here/../run_private.sh" "$program" --gtest_filter="$filter" 2>&1) ||
  fail "the private run failed"$'\n'"$private"
[ "$(count '^\[       OK \]' "$private")" = "$ran" ] ||
  fail "through tests/run_private.sh not every test ran"$'\n'"$private"
echo "$ran tests: skipped by hand, run through tests/run_private.sh"
