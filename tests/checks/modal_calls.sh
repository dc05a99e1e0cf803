#!/usr/bin/env bash
# Every message box and common dialog goes through the Dialogs provider, so
# tests can script them. Fails when another file calls one directly.
set -u
source_dir=$1
cd "$source_dir" || exit 1
pattern='QMessageBox|QFileDialog|QPrintDialog|QFontDialog|QColorDialog|QInputDialog|QProgressDialog|QErrorMessage|QPageSetupDialog|QPrintPreviewDialog'
hits=$(grep -rnE "$pattern" src | grep -v -E '^src/common/ui/QtDialogs\.(h|cpp):')
if [ -n "$hits" ]; then
  echo "direct modal calls outside the Dialogs provider:"
  echo "$hits"
  exit 1
fi
exit 0
