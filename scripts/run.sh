#!/usr/bin/env bash
# Builds Orisande and starts it on the sample book (made by the build when
# missing), in a trial home of its own below build/try: the book it opens,
# the notes written while trying it, its settings, backups and history stay
# there, and a book of your own in your data folder is neither opened nor
# changed. Delete build/try to try again from the start.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --program
try=$PWD/build/try
mkdir -p "$try/data" "$try/config" "$try/cache"
chmod 700 "$try" "$try/data" "$try/config" "$try/cache"
export XDG_DATA_HOME=$try/data XDG_CONFIG_HOME=$try/config XDG_CACHE_HOME=$try/cache
exec build/bin/orisande "$@"
