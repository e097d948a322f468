#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG drawings (needs rsvg-convert, Debian
# librsvg2-bin). The sizes up to 24 pixels come from the simpler drawing, which stays legible
# there. The PNGs are kept in the repository, so building needs no SVG renderer.
set -euo pipefail
icons="$(cd "$(dirname "$0")/.." && pwd)/data/desktop/icons"
id=com.bryndale.wendreld20
for size in 16 22 24 32 48 64 128 256; do
    svg="$icons/$id.svg"
    [ "$size" -le 24 ] && svg="$icons/$id-small.svg"
    mkdir -p "$icons/$size"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$icons/$size/$id.png"
done
