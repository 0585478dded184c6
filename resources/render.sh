#!/usr/bin/env bash
# Renders the window icon, its Windows .ico and the mouse pictures from the
# SVG sources beside this script. Needs rsvg-convert (Debian package
# librsvg2-bin) and ImageMagick's convert (Debian package imagemagick).
# The rendered files are committed; run this after changing an SVG.
set -euo pipefail
cd "$(dirname "$0")"

render() { # svg width height png
    rsvg-convert --width "$2" --height "$3" --output "$4" "$1"
}

# The full drawing blurs below 32 px, so the small sizes use the pixel-fitted one.
for size in 16 20 24; do
    render icon/icon-small.svg "$size" "$size" "icon/icon-$size.png"
done
for size in 32 40 48 64 256; do
    render icon/icon.svg "$size" "$size" "icon/icon-$size.png"
done

render pictures/six-button-mouse.svg 1400 1100 pictures/six-button-mouse.png
render pictures/strata-core.svg 1000 1000 pictures/strata-core.png
render pictures/strata-4k.svg 1000 1000 pictures/strata-4k.png
# The same at the size the window draws them on a screen of scale 1, where
# reading these is quicker at start-up than scaling the large ones down.
render pictures/six-button-mouse.svg 467 366 pictures/six-button-mouse-467.png
render pictures/strata-core.svg 436 436 pictures/strata-core-436.png
render pictures/strata-4k.svg 436 436 pictures/strata-4k-436.png

# Windows icon: 16 and 32 at 4 bits, 16, 32 and 48 at 8 bits, every size at
# 32 bits. A palette of 16 or 256 colours makes convert write the paletted
# entries; their transparency goes to the 1-bit mask.
convert \
    \( icon/icon-16.png +dither -colors 16 \) \
    \( icon/icon-32.png +dither -colors 16 \) \
    \( icon/icon-16.png +dither -colors 256 \) \
    \( icon/icon-32.png +dither -colors 256 \) \
    \( icon/icon-48.png +dither -colors 256 \) \
    icon/icon-{16,20,24,32,40,48,64,256}.png \
    icon/torvale.ico
