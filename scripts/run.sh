#!/usr/bin/env bash
# Builds everything, then starts the program on the example image, or runs the headless job on it
# where there is no display (scripts/start.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" build
exec bash "$root/scripts/start.sh"
