#!/bin/sh
# Runs a test program on the X display that xvfb-run opened, under a window
# manager (openbox), so that its windows get the title bars and dialog
# frames a user sees. The window manager ends with the program.
"${OPENBOX:-openbox}" --sm-disable >/dev/null 2>&1 &
wm=$!
# Wait (at most five seconds) until it has taken the screen.
if command -v xprop >/dev/null 2>&1; then
    i=0
    while [ $i -lt 50 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        sleep 0.1
        i=$((i + 1))
    done
else
    sleep 1
fi
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
