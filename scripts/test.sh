#!/usr/bin/env bash
# Builds everything and runs every test: once optimised, once under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" build
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)")
bash "$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRELLE_SANITIZE=ON
(cd "$root/build-asan" && ctest --output-on-failure -j"$(nproc)")
