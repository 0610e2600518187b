#!/bin/sh
# Runs a command under openbox on the current X display (e.g. inside xvfb-run): JUCE's windows and
# alerts need a window manager's atoms.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$@"
status=$?
kill "$wm" 2>/dev/null
exit $status
