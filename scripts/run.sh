#!/usr/bin/env bash
# Builds Orisande and starts it on the sample book (made by the build when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --program
exec build/bin/orisande "$@"
