#!/usr/bin/env bash
# Runs one test program on an X server of its own, so test programs can run side by side without
# sharing a pointer, a keyboard focus or a screen. Xvfb picks a free display number itself.
set -euo pipefail
fifo_dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/log" &
server=$!
if ! read -r -t 20 number <"$fifo_dir/display"; then
    echo "The virtual display did not start:" >&2
    cat "$fifo_dir/log" >&2
    exit 1
fi
export DISPLAY=":$number" GDK_BACKEND=x11
"$@"
