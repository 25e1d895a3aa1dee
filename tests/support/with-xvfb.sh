#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: starts Xvfb on a free
# display number, exports DISPLAY, runs the command and stops the server.
# The screen size can be given as XVFB_SCREEN (default 1280x1024x24).
#
# Many of these run side by side. The display number is drawn at random from a
# wide range rather than left to Xvfb, which takes the lowest free one: a
# server that is stopping may still remove its socket file after a new server
# has taken the same number, and the new server then takes no clients. A
# number in use, or a server that does not answer a client, is tried again
# with another number, up to five times.
set -euo pipefail

screen=${XVFB_SCREEN:-1280x1024x24}
fifo=$(mktemp -u)
mkfifo "$fifo"
xvfb_pid=""
stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}
trap 'stop_xvfb; rm -f "$fifo"' EXIT

display=""
for attempt in 1 2 3 4 5; do
  Xvfb ":$((RANDOM % 30000 + 1000))" -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" 2>/dev/null &
  xvfb_pid=$!
  display=""
  if read -r -t 30 display <"$fifo" && [ -n "$display" ] && xdpyinfo -display ":$display" >/dev/null 2>&1; then
    break
  fi
  echo "with-xvfb.sh: Xvfb did not answer on display :${display:-?} (attempt $attempt)" >&2
  stop_xvfb
  display=""
done
[ -n "$display" ] || { echo "with-xvfb.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
"$@"
