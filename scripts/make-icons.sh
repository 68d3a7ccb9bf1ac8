#!/bin/sh
# Renders the icon's PNG sizes from the SVG; run after changing the drawing and commit the
# PNGs, so that building needs no SVG renderer. Needs rsvg-convert (librsvg2-bin).
set -eu
cd "$(dirname "$0")/../data/icons"
id=io.github.parvelo.Parvelo
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$size"
  rsvg-convert -w "$size" -h "$size" "$id.svg" -o "$size/$id.png"
done
