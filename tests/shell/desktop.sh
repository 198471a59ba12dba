#!/bin/sh
# Runs a test program on the X display of xvfb-run under a window manager (openbox), which
# frames, stacks and focuses the windows as a trader's desktop does. The program runs without
# one when openbox is not installed; its tests then say what they cannot see.
wm=
if command -v openbox >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  wm=$!
  export ZOZU_WINDOW_MANAGER=openbox
  # Until the window manager has taken the screen (at most about 10 s).
  i=0
  while [ $i -lt 1000 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    i=$((i + 1))
    sleep 0.01
  done
fi
"$@"
rc=$?
[ -n "$wm" ] && kill "$wm" 2>/dev/null
exit $rc
