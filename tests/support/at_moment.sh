#!/usr/bin/env bash
# Runs a command with the machine's clock, as every process of it reads it, standing at a moment
# ("yyyy-mm-dd hh:mm:ss") as the command starts and running on in real time: libfaketime,
# preloaded. The monotonic clock, which waits and timers read, and the times of files are left
# alone.
#   at_moment.sh [--if-marked MARK] MOMENT COMMAND [ARGUMENTS...]
# --if-marked: only where the file MARK stands (the mark an exchange leaves when it starts, see
# EXSIM_STARTED_MARK); without it the command is skipped (exit 77, ctest's skip).
set -euo pipefail
if [ "${1:-}" = --if-marked ]; then
  if [ ! -e "$2" ]; then
    echo "at_moment: skipped: the same at the machine's clock started no exchange"
    exit 77
  fi
  shift 2
fi
moment=$1
shift
lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n 1 || true)
[ -n "$lib" ] || { echo "at_moment: libfaketime is missing (scripts/setup installs it)" >&2; exit 1; }
offset=$(( $(date -d "$moment" +%s) - $(date +%s) ))
LD_PRELOAD=$lib FAKETIME=$(printf '%+d' "$offset") FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 exec "$@"
