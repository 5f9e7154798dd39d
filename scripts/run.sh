#!/usr/bin/env bash
# Builds everything and runs the program's main job.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" build
"$root/build/tools/imagedemo" "$root/build/imagedemo.ppm"
