#!/bin/sh
# Runs a test program on the X display of xvfb-run under a window manager (openbox), which
# frames, stacks and focuses the windows as a trader's desktop does. The program runs without
# one when openbox is not installed; its tests then say what they cannot see.
wm=
if command -v openbox >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  wm=$!
  export ZOZU_WINDOW_MANAGER=openbox
  # Until the window manager has taken the screen: on a loaded machine it may take long to start
  # (the bound is that of a hang, about 60 s); the windows the program shows before would be
  # mapped by no one.
  i=0
  while [ $i -lt 6000 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    i=$((i + 1))
    sleep 0.01
  done
  [ $i -ge 6000 ] && echo "desktop.sh: the window manager did not take the screen" >&2
fi
"$@"
rc=$?
[ -n "$wm" ] && kill "$wm" 2>/dev/null
exit $rc
