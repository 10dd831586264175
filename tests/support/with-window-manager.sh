#!/bin/sh
# Runs a test program on the X display that xvfb-run opened, under a window
# manager (openbox), so that its windows get the title bars and dialog
# frames a user sees. The window manager ends with the program.
"${OPENBOX:-openbox}" --sm-disable >/dev/null 2>&1 &
wm=$!
# Wait until it has taken the screen: windows mapped before that get no
# frame, and tests of frames and title bars would fail for it. On a busy
# machine that can take seconds; half a minute at most, then say so.
i=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    if [ $i -ge 300 ] || ! kill -0 "$wm" 2>/dev/null; then
        echo "with-window-manager: the window manager did not take the screen" >&2
        break
    fi
    sleep 0.1
    i=$((i + 1))
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
