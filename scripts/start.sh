#!/usr/bin/env bash
# Starts the built program on the example image when there is a display to show it on; elsewhere
# (a server, a container) says so in one line and runs the headless job on the example image.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
example="$root/resources/Examples/Coast.jpg"
program="$root/build/apps/mirvola/mirelle"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    if [[ -x "$program" ]]; then
        exec "$program" "$example"
    fi
    echo "The program is not built ($program is missing): running the headless job instead."
else
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the headless job instead."
fi
# The engine's plain client on the example image: open, filter at full size, fill all, save.
# FILTER names a filter (or its number) for the run; "Aquarel" unless given.
out="$root/build/Coast-filtered.png"
"$root/build/tools/enginectl/enginectl" "$example" "$out" --filter "${FILTER:-Aquarel}"
echo "The filtered example image is $out"
