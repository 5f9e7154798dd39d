#!/usr/bin/env bash
# Our filters next to the closest operation of ImageMagick, G'MIC and vips, one thread each, on the
# same 4000 x 3000 photo-like picture in the same run. Ours is the filter's own run as tools/filterlook
# reports it; a peer's time is its whole command on the picture less the same command on a 16 x 16 one,
# so that start-up and reading the file do not count against it. The ratio is peer / ours: above 1 we
# are faster. At the end, whole enginectl jobs (JPEG in; BMP, JPEG, TIFF and PNG out) beside
# ImageMagick and vips doing the same conversion.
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
compare "Age" "0xCF00" "-sepia-tone 90% -attenuate 0.4 +noise Uniform" "old_photo" ""
compare "Sparkle" "0x1A420" "" "" ""
compare "Metal surface" "0x1A4B8" "" "" ""
compare "Oil painting" "0x5350" "-paint 4" "" ""
compare "Oil painting, Precision 0" "0x5350 Precision=0" "-paint 4" "" ""
compare "Watercolor" "0x5351" "" "" ""
compare "Impressionism" "0x5360" "" "" ""
compare "Water" "0x1A200" "" "water 30" ""
compare "Pinch 50" "0x1A210 Pinch=50" "-implode 0.5" "spherize 50" ""
compare "Twirl 90" "0x1A220 Amount=90" "-swirl 90" "twirl 1" ""
compare "Ripple" "0x1A230" "-wave 10x60" "wave 4,0.4" ""
compare "Supertwirl" "0x1A1B0" "-swirl 90" "" ""
compare "Vortex" "0x1A1C8" "" "" ""
compare "Kaleidoscope" "0x1034" "-virtual-pixel tile -distort DePolar 0" "" ""
compare "Kaleidoscope, nearest pixel" "0x1034" "-virtual-pixel tile -filter point -distort DePolar 0" "" ""
compare "Fur, Thick dust" "0x5338 Threshold=9 Length=8" "" "" ""
compare "Fur, Threshold 0 Length 30" "0x5338 Threshold=0 Length=30" "" "" ""
compare "Glitter" "0x5337" "" "" ""
compare "Glitter, Threshold 0 Length 100" "0x5337 Threshold=0 Length=100" "" "" ""
compare "Crayon, Soft" "0x100A Rotation=176 Length=100 Grid=20 Style=Soft" "" "" ""
compare "Crayon, Hairy" "0x100A Rotation=176 Length=330 Grid=30 Style=Fade" "" "" ""
compare "Frames and Edges" "0x9250" "-mattecolor #8B5A2B -frame 40x40+10+10" "" ""
compare "Sketch" "0x1011" "-edge 1 -negate" "gradient_norm" ""
compare "Fine sketch" "0xAF21" "( +clone -blur 10x5.31 ) -compose Difference -composite -negate" "" ""
compare "Charcoal" "0x100F" "-charcoal 2" "" ""
compare "Paper drawing" "0x9030" "( +clone -negate -blur 5x2.5 ) -compose ColorDodge -composite -gamma 0.25" "" ""
# The box blurs at their default Strength 30 on 4000 x 3000: a window of 519 pixels.
compare "Horizontal blur, Strength 30" "0x1A410" "-morphology Convolve Rectangle:519x1" "" ""
compare "Vertical blur, Strength 30" "0x1A418" "-morphology Convolve Rectangle:1x519" "" ""
compare "Glow" "0x1A370" "" "" ""
compare "Film black & white" "0x9140" "-colorspace Gray" "luminance" "colourspace b-w"
compare "Splash, Radius 20" "0x1A110" "-spread 20" "spread 20" ""
compare "Fuzzy smooth" "0x1A120" "" "" ""

# Whole jobs as a user runs them: open a JPEG photo, apply "Original", save it. Each side's time is
# its whole command on the big photo less the same command on a 16 x 16 one, so that no side pays for
# its start-up; the saves use our default settings (JPEG quality 100, zlib level 1, TIFF without
# compression), and the peers are told the same.
ENGINECTL="$BUILD/tools/enginectl/enginectl"
convert "$WORK/big.png" -quality 92 "$WORK/big.jpg"
convert "$WORK/small.png" -quality 92 "$WORK/small.jpg"

run_job() { # who picture extension
    case $1 in
    ours) "$ENGINECTL" "$WORK/$2.jpg" "$WORK/job_ours.$3" --filter Original ;;
    im) convert -limit thread 1 "$WORK/$2.jpg" $(job_im_options "$3") "$WORK/job_im.$3" ;;
    vips) VIPS_CONCURRENCY=1 vips copy "$WORK/$2.jpg" "$WORK/job_vips.$3$(job_vips_options "$3")" ;;
    esac
}
job_im_options() {
    case $1 in
    jpg) echo "-quality 100" ;;
    png) echo "-quality 15" ;; # zlib level 1, adaptive filters
    tif) echo "-compress none" ;;
    esac
}
job_vips_options() {
    case $1 in
    jpg) echo "[Q=100]" ;;
    png) echo "[compression=1]" ;;
    esac
}

job_net() { # who extension: best of two on the big photo less best of two on the small one
    local big small
    # The small one first, so that the file left behind is the big photo's.
    small=$( (seconds run_job "$1" small "$2"; seconds run_job "$1" small "$2") | sort -n | head -1)
    big=$( (seconds run_job "$1" big "$2"; seconds run_job "$1" big "$2") | sort -n | head -1)
    echo "$big - $small" | bc -l
}

job_size() { # file: its size in MB, or - when it was not written
    if [ -f "$1" ]; then echo "$(stat -c %s "$1") / 1000000" | bc -l; else echo -1; fi
}

if [ -x "$ENGINECTL" ]; then
    echo
    echo "enginectl IN OUT --filter Original, 4000 x 3000 JPEG, one thread, net of start-up"
    for ext in bmp jpg tif png; do
        label="JPEG to ${ext^^}"
        if [ -n "$ONLY" ] && [[ "$label" != *"$ONLY"* ]]; then continue; fi
        t=$(job_net ours "$ext")
        im=$(job_net im "$ext")
        printf '%-12s ours %7.3f s %6.1f MB   convert %7.3f s %6.1f MB   ratio %6.2f' "$label" "$t" \
            "$(job_size "$WORK/job_ours.$ext")" "$im" "$(job_size "$WORK/job_im.$ext")" "$(echo "$im / $t" | bc -l)"
        if have vips && [ "$ext" != bmp ]; then
            vp=$(job_net vips "$ext")
            printf '   vips %7.3f s %6.1f MB   ratio %6.2f' "$vp" "$(job_size "$WORK/job_vips.$ext")" \
                "$(echo "$vp / $t" | bc -l)"
        fi
        printf '\n'
    done
    # The same job as a user starts it after a pause: on a virtual machine that hands freed memory
    # back to its host, fresh memory then costs far more, large pages most. Median of three, whole
    # command, not net of start-up.
    if [ -z "$ONLY" ] || [[ "after a pause" == *"$ONLY"* ]]; then
        idle_median() { # who
            for _ in 1 2 3; do
                sleep 3
                seconds run_job "$1" big bmp
            done | sort -n | sed -n 2p
        }
        printf '\n%-12s ours %7.3f s   convert %7.3f s\n' "JPEG to BMP after a pause" "$(idle_median ours)" \
            "$(idle_median im)"
    fi
    # Peak resident memory of whole jobs, in full-size pictures (4000 x 3000 x 4 bytes) above the
    # same job on the 16 x 16 photo; ImageMagick's beside the plain one.
    if [ -x /usr/bin/time ] && { [ -z "$ONLY" ] || [[ "peak memory" == *"$ONLY"* ]]; }; then
        peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
        picture_kb=$((4000 * 3000 * 4 / 1024))
        echo
        echo "peak memory of enginectl IN OUT.bmp --filter NAME, full-size pictures above start-up"
        for name in Original Aquarel Embroidery Crystallize; do
            big=$(peak_kb "$ENGINECTL" "$WORK/big.jpg" "$WORK/mem.bmp" --filter "$name")
            small=$(peak_kb "$ENGINECTL" "$WORK/small.jpg" "$WORK/mem.bmp" --filter "$name")
            printf '%-12s %7.2f pictures (%d MB)\n' "$name" "$(echo "($big - $small) / $picture_kb" | bc -l)" \
                $((big / 1024))
        done
        big=$(peak_kb convert -limit thread 1 "$WORK/big.jpg" "$WORK/mem_im.bmp")
        small=$(peak_kb convert -limit thread 1 "$WORK/small.jpg" "$WORK/mem_im.bmp")
        printf '%-12s %7.2f pictures (%d MB)\n' "convert" "$(echo "($big - $small) / $picture_kb" | bc -l)" \
            $((big / 1024))
    fi
fi
compare "Haze" "0x5324" "( +clone -blur 0x8 ) -compose Screen -composite" "+blur 8 blend screen" ""
compare "Overbright" "0x5355" "( +clone -black-threshold 59% -blur 0x16 ) -compose Plus -composite" "" ""
compare "Partial Threshold" "0x5340" "-black-threshold 59%" "" ""
compare "Radial Blur" "0x532C" "" "blur_radial 3%" ""
compare "Dither" "0x5331" "-ordered-dither o4x4" "ditheredbw" ""
compare "Shredder" "0x532A" "" "" ""
compare "Shredder, Distort off" "0x532A Distort=0" "" "" ""
compare "Oil stains" "0x5357" "" "" ""
