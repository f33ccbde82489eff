#!/usr/bin/env bash
# Starts the given Vantri program file on the user's work directory
# ${XDG_DATA_HOME:-~/.local/share}/vantri. When that directory is missing it is first made a
# copy of the default work directory of the repository (workdirs/analyser); an existing one
# is used as it is, so the user's projects and settings are never overwritten.
#   scripts/start-vantri.sh <program file> [arguments for the program...]
# The program replaces the script's process: signals reach it and its exit code is the
# script's.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 <program file> [arguments...]" >&2
  exit 2
fi
program=$(realpath "$1")
shift
source_dir=$(realpath "$(dirname "$0")/../workdirs/analyser")
workdir="${XDG_DATA_HOME:-$HOME/.local/share}/vantri"
if [ ! -e "$workdir" ]; then
  mkdir -p "$(dirname "$workdir")"
  # Copied beside the target and renamed into place, so an interrupted copy leaves no
  # half-filled work directory that a later start would take as the user's.
  partial="$workdir.partial.$$"
  rm -rf "$partial"
  cp -R --no-dereference "$source_dir" "$partial"
  mv -T "$partial" "$workdir"
fi
exec "$program" "-workdir:$workdir" "$@"
