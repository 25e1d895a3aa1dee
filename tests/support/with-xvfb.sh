#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: starts Xvfb on a free
# display number, exports DISPLAY, runs the command and stops the server.
# The screen size can be given as XVFB_SCREEN (default 1280x1024x24).
set -euo pipefail

screen=${XVFB_SCREEN:-1280x1024x24}
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$fifo"' EXIT

display=""
if ! read -r -t 30 display <"$fifo" || [ -z "$display" ]; then
  echo "with-xvfb.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
"$@"
