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
  # (the bound is that of a hang, 60 s, counted in seconds, however slowly each look runs); the
  # windows the program shows before would be mapped by no one. A window manager that ended
  # (another one on this display, say) takes the screen no more: it is started again.
  until=$(($(date +%s) + 60))
  while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if [ "$(date +%s)" -ge "$until" ]; then
      echo "desktop.sh: the window manager did not take the screen" >&2
      break
    fi
    if ! kill -0 "$wm" 2>/dev/null; then
      echo "desktop.sh: the window manager ended before it took the screen; started again" >&2
      openbox >/dev/null 2>&1 &
      wm=$!
    fi
    sleep 0.05
  done
fi
# line by line, so that a test stopped at its time limit has said how far it came
stdbuf -oL -eL "$@"
rc=$?
[ -n "$wm" ] && kill "$wm" 2>/dev/null
exit $rc
