#!/usr/bin/env bash
# Our filters next to the closest operation of ImageMagick, G'MIC and vips, one thread each, on the
# same 4000 x 3000 photo-like picture in the same run. Ours is the filter's own run as tools/filterlook
# reports it; a peer's time is its whole command on the picture less the same command on a 16 x 16 one,
# so that start-up and reading the file do not count against it. The ratio is peer / ours: above 1 we
# are faster.
#
#   bench/peers.sh [build folder] [text]   (default build; a text keeps only the lines that hold it)
set -u
BUILD=${1:-build}
ONLY=${2:-}
LOOK="$BUILD/tools/filterlook/filterlook"
if [ ! -x "$LOOK" ]; then
    echo "no $LOOK: build the tree first" >&2
    exit 1
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

have() { command -v "$1" >/dev/null 2>&1; }

# Smooth colour fields with fine noise, closer to a photograph than pure noise.
make_picture() { # size name
    convert -size "$1" -seed 7 plasma:fractal -blur 0x2 -attenuate 0.3 +noise Gaussian -depth 8 "$WORK/$2.png"
    if have vips; then vips copy "$WORK/$2.png" "$WORK/$2.v"; fi
    convert "$WORK/$2.png" "$WORK/$2.mpc"
    if have gmic; then gmic -v - "$WORK/$2.png" -o "$WORK/$2.cimg" >/dev/null 2>&1; fi
}
if ! have convert; then
    echo "ImageMagick (convert) is needed to make the test picture" >&2
    exit 1
fi
make_picture 4000x3000 big
make_picture 16x16 small

seconds() { # command...: the wall time of one run
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

# The best of two runs on the big picture, less the best of two on the small one.
net() { # kind args...
    local kind=$1
    shift
    local big small t
    big=$( (seconds run_peer "$kind" big "$@"; seconds run_peer "$kind" big "$@") | sort -n | head -1)
    small=$( (seconds run_peer "$kind" small "$@"; seconds run_peer "$kind" small "$@") | sort -n | head -1)
    t=$(echo "$big - $small" | bc -l)
    echo "$t"
}

run_peer() { # kind picture args...
    local kind=$1 pic=$2
    shift 2
    case $kind in
    im) convert -limit thread 1 "$WORK/$pic.mpc" "$@" null: ;;
    gmic) OMP_NUM_THREADS=1 gmic -v - "$WORK/$pic.cimg" "$@" rm ;;
    vips) VIPS_CONCURRENCY=1 vips "$1" "$WORK/$pic.v" "$WORK/out.v" "${@:2}" ;;
    esac
}

ours() { # filter settings...: the filter's run in seconds, best of two
    local a b
    a=$("$LOOK" "$@" 2>/dev/null | sed -n 's/.*: \([0-9.]*\) s$/\1/p')
    b=$("$LOOK" "$@" 2>/dev/null | sed -n 's/.*: \([0-9.]*\) s$/\1/p')
    printf '%s\n%s\n' "$a" "$b" | sort -n | head -1
}

line() { # label ours peer-name peer-seconds
    if [ -z "$4" ]; then
        printf '%-34s ours %7.3f s   %-38s not installed\n' "$1" "$2" "$3"
        return
    fi
    printf '%-34s ours %7.3f s   %-38s %7.3f s   ratio %6.2f\n' "$1" "$2" "$3" "$4" "$(echo "$4 / $2" | bc -l)"
}

compare() { # label "filter settings" im-args gmic-args vips-args (empty: no such operation)
    local label=$1 filter=$2 im=$3 gm=$4 vp=$5 t
    if [ -n "$ONLY" ] && [[ "$label" != *"$ONLY"* ]]; then return; fi
    # shellcheck disable=SC2086
    set -- $filter
    local first=$1
    shift
    # The settings follow the filter, input and output.
    # shellcheck disable=SC2086
    t=$(ours "$first" "$WORK/big.png" "$WORK/ours.png" "$@")
    if [ -z "$t" ]; then
        echo "$label: ours did not run" >&2
        return
    fi
    if [ -z "$im$gm$vp" ]; then
        printf '%-34s ours %7.3f s   no peer has this operation\n' "$label" "$t"
        return
    fi
    if [ -n "$im" ]; then
        # shellcheck disable=SC2086
        line "$label" "$t" "convert $im" "$(net im $im)"
    fi
    if [ -n "$gm" ]; then
        # shellcheck disable=SC2086
        if have gmic; then line "$label" "$t" "gmic $gm" "$(net gmic $gm)"; else line "$label" "$t" "gmic" ""; fi
    fi
    if [ -n "$vp" ]; then
        # shellcheck disable=SC2086
        if have vips; then line "$label" "$t" "vips $vp" "$(net vips $vp)"; else line "$label" "$t" "vips" ""; fi
    fi
}

echo "4000 x 3000, one thread"
# label | our filter and settings | ImageMagick | G'MIC | vips
compare "Original" "0x9000" "" "" "copy"
compare "Gaussian blur, Radius 10" "0x9320 Radius=10" "-blur 10x5.31" "blur 5.31,1,1" "gaussblur 5.31"
compare "Gaussian blur, Radius 2.5" "0x9320" "-blur 3x1.33" "blur 1.33,1,1" "gaussblur 1.33"
compare "Dilation, Radius 5" "0x9728 Radius=5" "-morphology Dilate Disk:5" "dilate_circ 11" "rank 11 11 120"
compare "Erosion, Radius 5" "0x9720 Radius=5" "-morphology Erode Disk:5" "erode_circ 11" "rank 11 11 0"
compare "Circular rank (median), Radius 5" "0x9710 Radius=5" "-statistic Median 11x11" "median 11" "rank 11 11 60"
compare "Accentuate, Radius 10" "0x9330 Radius=10" "-unsharp 10x5.31+1+0" "unsharp 5.31,1" "sharpen --sigma 5.31"
compare "Accentuate, Radius 2.5" "0x9330" "-unsharp 3x1.33+1+0" "unsharp 1.33,1" "sharpen --sigma 1.33"
compare "Solarize" "0x1032" "-solarize 50%" "solarize" ""
compare "Threshold" "0x1033" "-threshold 50%" "threshold 50%" "relational_const moreeq 128"
compare "Negative" "0x1017" "-negate" "negate" "invert"
compare "Gamma 2" "0x9500 Gamma=2" "-gamma 2" "apply_gamma 2" "gamma --exponent 2"
compare "Contrast 30" "0x9510 Contrast=30" "-brightness-contrast 0x30" "" ""
compare "Color boost" "0x1002" "-modulate 100,130" "adjust_colors 0,0,30" ""
compare "Photo tone" "0x1004" "-sepia-tone 80%" "sepia" ""
compare "Duotone" "0x1030" "-colorspace Gray +level-colors #703010,#ffe050" "" ""
compare "Cartoonify" "0x103f" "-posterize 6" "" ""
compare "Oil painting" "0x5350" "-paint 4" "" ""
compare "Oil painting, Precision 0" "0x5350 Precision=0" "-paint 4" "" ""
compare "Watercolor" "0x5351" "" "" ""
compare "Impressionism" "0x5360" "" "" ""
compare "Haze" "0x5324" "( +clone -blur 0x8 ) -compose Screen -composite" "+blur 8 blend screen" ""
compare "Overbright" "0x5355" "( +clone -black-threshold 59% -blur 0x16 ) -compose Plus -composite" "" ""
compare "Partial Threshold" "0x5340" "-black-threshold 59%" "" ""
compare "Radial Blur" "0x532C" "" "blur_radial 3%" ""
compare "Dither" "0x5331" "-ordered-dither o4x4" "ditheredbw" ""
compare "Shredder" "0x532A" "" "" ""
compare "Shredder, Distort off" "0x532A Distort=0" "" "" ""
compare "Oil stains" "0x5357" "" "" ""
