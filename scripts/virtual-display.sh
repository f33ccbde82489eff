#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb) and ends the server after it; the exit code
# is the command's.
#   scripts/virtual-display.sh [-s 'server arguments'] command [arguments...]
# Unlike xvfb-run:
# - the server never resets (-noreset). By default an X server resets when its last client
#   leaves, and it drops the connections that arrive meanwhile: a client that opens the
#   display, closes it and opens it again at once (SDL's X11 start does) or that connects
#   while another one leaves is refused now and then;
# - the server chooses its display number itself (-displayfd). xvfb-run -a guesses a free
#   number from the lock files in /tmp, and a second server started on the same number at the
#   same moment removes the first one's socket as it fails, so the first one's clients are
#   refused.
# Only the holder of the fresh cookie in the private directory may connect.
set -euo pipefail
for tool in Xvfb xauth; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is missing (Debian packages xvfb and xauth)" >&2
    exit 3
  fi
done
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ] && [ $# -ge 2 ]; then
  server_args=$2
  shift 2
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 [-s 'server arguments'] command [arguments...]" >&2
  exit 2
fi

dir=$(mktemp -d -t virtual-display.XXXXXX)
server=
# shellcheck disable=SC2317 # run by the EXIT trap
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# The server takes every cookie of its file, whatever display an entry names; the clients
# look for the entry of their display, added once the number is known.
cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d " \n")
touch "$dir/auth" "$dir/display"
xauth -q -f "$dir/auth" add :0 . "$cookie"
# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$dir/auth" $server_args 3>"$dir/display" \
  2>"$dir/server.log" &
server=$!
# The number comes as one line once the server accepts connections.
number=
until read -r number <"$dir/display" 2>/dev/null && [ -n "$number" ]; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "$0: Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
xauth -q -f "$dir/auth" add ":$number" . "$cookie"

set +e
DISPLAY=":$number" XAUTHORITY="$dir/auth" "$@"
status=$?
set -e
exit "$status"
