#!/usr/bin/env bash
# Renders the program's icon from its drawing into the PNG sizes that are
# installed into the hicolor theme. Run after changing the SVG, and commit the
# PNGs with it (needs rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
    org.orisande.orisande.svg --output "org.orisande.orisande-$size.png"
done
