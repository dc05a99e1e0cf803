#!/usr/bin/env bash
# Builds Orisande and runs every test headless (Qt's offscreen platform).
#   scripts/test.sh [--sanitize] [--werror]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests "$@"
build_dir=build
for argument in "$@"; do
  if [ "$argument" = "--sanitize" ]; then build_dir=build-sanitize; fi
done

runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
trap 'rm -rf "$runtime_dir"' EXIT
export XDG_RUNTIME_DIR="$runtime_dir"
export QT_QPA_PLATFORM=offscreen
# In the sanitizer build a leak fails the test program that leaked.
export ASAN_OPTIONS=detect_leaks=1
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
