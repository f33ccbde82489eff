#!/usr/bin/env bash
# Runs the whole online unit on this machine, on loopback: the server Serfin, which starts
# the measurement engine Mestro on the demo source.
#   scripts/run-online.sh                      installs the Debian packages as the test
#                                              command does (scripts/packages.sh), builds
#                                              Serfin and Mestro optimised and without
#                                              sanitizers in build-online/, then lays out
#                                              and starts them as below
#   scripts/run-online.sh <Serfin> <Mestro>    lays out and starts the given program files
#                                              (the tests run the test build's this way)
# The unit's tree is ${XDG_DATA_HOME:-~/.local/share}/r6600-online:
#   Serfin, Bin/Mestro with the program's files (KT7coef), KT7.ini ([PATHS] workdir = the
#   tree's "work"), Serfin.ini (both listen addresses 127.0.0.1) and "work", a copy of the
#   shipped online work directory (workdirs/online). The program files are placed anew at
#   every start (hard links where possible); the settings files and the work directory only when missing, never over the
#   user's. Serfin then runs in the console: the command port 51800 and OPC UA on the port
#   of Serfin.ini (the default tree's opc.tcp://127.0.0.1:51802, printed as the file sets
#   it); Mestro's data ports 51801 and 51803. Ctrl-C stops both.
set -euo pipefail
repo=$(realpath "$(dirname "$0")/..")

if [ $# -eq 0 ]; then
  cd "$repo"
  . scripts/packages.sh
  install_packages
  use_compiler_cache
  if [ ! -f build-online/build.ninja ]; then
    cmake -S . -B build-online -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DR6600_SANITIZE=OFF -DR6600_BUILD_TESTS=OFF -DR6600_BUILD_BENCH=OFF
  fi
  cmake --build build-online -j "$(nproc)" --target Serfin Mestro coef_files
  exec "$0" build-online/Serfin build-online/Mestro
fi
if [ $# -ne 2 ]; then
  echo "usage: $0 [<Serfin program file> <Mestro program file>]" >&2
  exit 2
fi
serfin=$(realpath "$1")
mestro=$(realpath "$2")
tree="${XDG_DATA_HOME:-$HOME/.local/share}/r6600-online"

# A hard link where the tree shares the build's file system, else a copy; replaced, not
# written over, so a program that still runs keeps its file. A target that already is the
# program file (the link of an earlier start, the build unchanged) stays as it is.
place() { # program file, target
  [ "$1" -ef "$2" ] && return 0
  rm -f "$2.new"
  if ! { ln -f "$1" "$2.new" 2>/dev/null || cp "$1" "$2.new"; } ||
     ! chmod 755 "$2.new" || ! mv -f "$2.new" "$2"; then
    rm -f "$2.new"
    echo "$0: cannot place $1 as $2" >&2
    exit 1
  fi
}
mkdir -p "$tree/Bin"
place "$serfin" "$tree/Serfin"
place "$mestro" "$tree/Bin/Mestro"
coef="$(dirname "$mestro")/KT7coef"
if [ -d "$coef" ]; then
  rm -rf "$tree/Bin/KT7coef"
  cp -R --no-dereference "$coef" "$tree/Bin/KT7coef"
fi
if [ ! -e "$tree/KT7.ini" ]; then
  printf '[PATHS]\r\nworkdir=%s\r\n' "$tree/work" > "$tree/KT7.ini"
fi
if [ ! -e "$tree/Serfin.ini" ]; then
  printf '[Socket]\r\nListenAddress=127.0.0.1\r\n[ua]\r\nListenAddress=127.0.0.1\r\nport=51802\r\n' \
    > "$tree/Serfin.ini"
fi
if [ ! -e "$tree/work" ]; then
  # Copied beside the target and renamed into place, so an interrupted copy leaves no
  # half-filled work directory that a later start would take as the user's.
  partial="$tree/work.partial.$$"
  rm -rf "$partial"
  cp -R --no-dereference "$repo/workdirs/online" "$partial"
  mv -T "$partial" "$tree/work"
fi
# The OPC UA endpoint as Serfin.ini sets it ([ua] port and ListenAddress; the server keeps
# 51802 for a port outside 0-65535 and 127.0.0.1 for no address).
ua_setting() { # key, default
  local value
  value=$(tr -d '\r' <"$tree/Serfin.ini" | awk -v key="$(echo "$1" | tr 'A-Z' 'a-z')" '
    /^[ \t]*\[/ { section = tolower($0); gsub(/[ \t]/, "", section); next }
    section == "[ua]" {
      line = $0; at = index(line, "=")
      if (at == 0) next
      name = tolower(substr(line, 1, at - 1)); gsub(/[ \t]/, "", name)
      if (name == key) { v = substr(line, at + 1); gsub(/^[ \t]+|[ \t]+$/, "", v); found = v }
    }
    END { print found }')
  echo "${value:-$2}"
}
ua_port=$(ua_setting port 51802)
case $ua_port in
  '' | *[!0-9]*) ua_port=51802 ;;
  *) { [ "${#ua_port}" -le 5 ] && [ "$((10#$ua_port))" -le 65535 ]; } || ua_port=51802 ;;
esac
ua_address=$(ua_setting ListenAddress 127.0.0.1)
case $ua_address in *:*) ua_host="[$ua_address]" ;; *) ua_host=$ua_address ;; esac
echo "Online unit in $tree: commands on port 51800, OPC UA opc.tcp://$ua_host:$ua_port," \
  "engine data on 51801 and 51803; logs in $tree/work/data/KT7log. Ctrl-C stops it." >&2
cd "$tree"
exec "$tree/Serfin"
