#!/usr/bin/env bash
# Builds everything and runs every test: once optimised, once under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh"
# The quick checks first: includes only reach down the layers, and every C++ file is formatted.
python3 -B "$root/tools/checklayers/checklayers.py" --root "$root"
bash "$root/scripts/checkformat.sh"
bash "$root/scripts/build.sh" build
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)")
bash "$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRELLE_SANITIZE=ON
(cd "$root/build-asan" && ctest --output-on-failure -j"$(nproc)")
# Each fuzz target runs for a short, bounded time on a copy of its seed corpus, so a crash found
# here fails the run. Needs clang with libFuzzer.
if command -v clang++ >/dev/null 2>&1 && [ -d "$root/fuzz" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRELLE_FUZZ=ON
    cmake --build "$root/build-fuzz" -j"$(nproc)" --target fuzz_targets
    # The targets run side by side, each on a copy of its seeds; any crash fails the run. The memory
    # limits make a decoder that allocates what a hostile header claims, before checking it, a crash.
    work=$(mktemp -d)
    pids=()
    names=()
    for src in "$root"/fuzz/*_fuzz.cpp; do
        name=$(basename "$src" .cpp)
        mkdir -p "$work/$name"
        if [ -d "$root/fuzz/$name" ]; then cp -R "$root/fuzz/$name/." "$work/$name/"; fi
        echo "Fuzzing $name for 20 seconds"
        "$root/build-fuzz/fuzz/$name" -max_total_time=20 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
            -artifact_prefix="$root/build-fuzz/$name-" "$work/$name" >"$work/$name.log" 2>&1 &
        pids+=($!)
        names+=("$name")
    done
    failed=0
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "${names[$i]} failed:" >&2
            tail -n 60 "$work/${names[$i]}.log" >&2
            failed=1
        fi
    done
    rm -rf "$work"
    exit "$failed"
fi
