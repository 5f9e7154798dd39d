#!/usr/bin/env bash
# Makes the example photos of resources/Examples from the Debian packages that ship them.
#
# Usage: examplephotos.sh OUTPUT_DIR
#
# Each photo is taken from a pinned version of its package (apt-get download, so apt checks the
# package's signature), and the file taken must have the recorded SHA-256; anything else stops the
# run before a file is written. JPEG sources are copied unchanged; PNG sources are decoded to PPM
# and encoded by cjpeg, which gives the same bytes on every machine with the same libjpeg.
# Needs apt-get, dpkg-deb, sha256sum, ImageMagick's convert (PNG to PPM) and cjpeg
# (libjpeg-turbo-progs). Prints each file written with its size in pixels.
set -euo pipefail

if (($# != 1)); then
    echo "usage: examplephotos.sh OUTPUT_DIR" >&2
    exit 2
fi
out=$1
[[ -d "$out" ]] || {
    echo "examplephotos: no folder $out" >&2
    exit 1
}

# The example's file name | package | version | file in the package | SHA-256 of that file.
photos=(
    "Coast.jpg|python3-skimage|0.19.3-8|usr/lib/python3/dist-packages/skimage/data/rocket.jpg|c2dd0de7c538df8d111e479619b129464d0269d0ae5fd18ca91d33a7fdfea95c"
    "Watercolor.jpg|python3-sklearn|1.2.1+dfsg-1|usr/lib/python3/dist-packages/sklearn/datasets/images/flower.jpg|a77f6ec41e353afdf8bdff2ea981b2955535d8d83294f8cfa49cf4e423dd5638"
    "Paper drawing.jpg|python3-sklearn|1.2.1+dfsg-1|usr/lib/python3/dist-packages/sklearn/datasets/images/china.jpg|8378025ad2519d649d02e32bd98990db4ab572357d9f09841c2fbfbb4fefad29"
    "Impressionism.jpg|python3-skimage|0.19.3-8|usr/lib/python3/dist-packages/skimage/data/coffee.png|cc02f8ca188b167c775a7101b5d767d1e71792cf762c33d6fa15a4599b5a8de7"
    "Cartoonify.jpg|python3-skimage|0.19.3-8|usr/lib/python3/dist-packages/skimage/data/chelsea.png|596aa1e7cb875eb79f437e310381d26b338a81c2da23439704a73c4651e8c4bb"
    "Sketch.jpg|python3-skimage|0.19.3-8|usr/lib/python3/dist-packages/skimage/data/astronaut.png|88431cd9653ccd539741b555fb0a46b61558b301d4110412b5bc28b5e3ea6cb5"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Fetch and check everything first, so a missing package or a changed file leaves the folder as it was.
declare -A unpacked=()
for row in "${photos[@]}"; do
    IFS='|' read -r name package version file sum <<<"$row"
    key="$package=$version"
    if [[ -z "${unpacked[$key]:-}" ]]; then
        dir="$work/$package"
        mkdir -p "$dir"
        if ! (cd "$work" && apt-get download "$key" >/dev/null); then
            echo "examplephotos: cannot download $key (run apt-get update; the version may be gone)" >&2
            exit 1
        fi
        dpkg-deb -x "$work/${package}_"*.deb "$dir"
        unpacked[$key]=$dir
    fi
    source="${unpacked[$key]}/$file"
    if [[ ! -f "$source" ]]; then
        echo "examplephotos: $key has no $file" >&2
        exit 1
    fi
    if [[ $(sha256sum "$source" | cut -d' ' -f1) != "$sum" ]]; then
        echo "examplephotos: $file of $key is not the recorded file" >&2
        exit 1
    fi
    case "$file" in
    *.jpg) cp "$source" "$work/$name" ;;
    *.png) convert "$source" -alpha off ppm:- | cjpeg -quality 92 -optimize >"$work/$name" ;;
    *)
        echo "examplephotos: no conversion for $file" >&2
        exit 1
        ;;
    esac
done

for row in "${photos[@]}"; do
    IFS='|' read -r name _ <<<"$row"
    cp "$work/$name" "$out/$name.tmp"
    mv "$out/$name.tmp" "$out/$name"
    printf '%-18s %s\n' "$name" "$(identify -format '%w x %h' "$out/$name")"
done
