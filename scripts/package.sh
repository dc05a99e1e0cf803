#!/usr/bin/env bash
# Builds the Debian package build/packages/orisande_VERSION_ARCH.deb: the
# program, the sample book without notes, the menu entry, the metainfo, the
# icons, the manual page and the package's documents, stripped, with the
# run-time dependencies dpkg-shlibdeps finds.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --program
cd build
cpack -G DEB
