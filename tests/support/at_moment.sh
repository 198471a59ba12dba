#!/usr/bin/env bash
# Runs a command with the machine's clock, as every process of it reads it, standing at a moment
# ("yyyy-mm-dd hh:mm:ss") as the command starts and running on in real time: libfaketime,
# preloaded. The monotonic clock, which waits and timers read, and the times of files are left
# alone.
#   at_moment.sh MOMENT COMMAND [ARGUMENTS...]
set -euo pipefail
moment=$1
shift
lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n 1 || true)
[ -n "$lib" ] || { echo "at_moment: libfaketime is missing (scripts/setup installs it)" >&2; exit 1; }
offset=$(( $(date -d "$moment" +%s) - $(date +%s) ))
LD_PRELOAD=$lib FAKETIME=$(printf '%+d' "$offset") FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 exec "$@"
