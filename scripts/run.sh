#!/usr/bin/env bash
# Builds everything and runs the program's main job.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" build
# The engine's plain client on the example image: open, filter at full size, fill all, save.
# FILTER names a filter (or its number) for the run; without it the first one built is used.
out="$root/build/Coast-filtered.png"
"$root/build/tools/enginectl/enginectl" "$root/resources/Examples/Coast.jpg" "$out" ${FILTER:+--filter "$FILTER"}
echo "The filtered example image is $out"
