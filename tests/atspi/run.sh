#!/usr/bin/env bash
# The program as a screen reader meets it, end to end: on a virtual X server
# (Xvfb, no window manager) with the xcb platform, under a private session bus
# with the accessibility bus, a screen reader's client (walk.py, pyatspi)
# reads the windows, presses controls through their actions and listens for
# the events. Needs at-spi2-core, python3-pyatspi, dbus-x11 and xvfb.
#   tests/atspi/run.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
# Debian's own Python, which python3-pyatspi is for (not one of a Python
# version manager's earlier on the PATH).
python=/usr/bin/python3
for tool in dbus-run-session Xvfb "$python" /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null; then
    echo "missing $tool: scripts/setup.sh --tests installs it" >&2
    exit 1
  fi
done
"$python" -c 'import pyatspi' || { echo "missing python3-pyatspi" >&2; exit 1; }

work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/orisande/Veldrona"
chmod 700 "$XDG_RUNTIME_DIR"
# A book of the test's own: the reader's notes of a test go nowhere else.
cp "$build_dir/data/Veldrona.installed.mdb" "$XDG_DATA_HOME/orisande/Veldrona/Veldrona.mdb"
chmod u+w "$XDG_DATA_HOME/orisande/Veldrona/Veldrona.mdb"

# The X server first: the accessibility services the bus starts take the
# display from the bus's environment (the registry types keys through it).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$work" || true' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

dbus-run-session -- bash -c '
  set -eu
  # The program ends as at a logout, writing its settings: wait for it, so
  # that nothing writes into the work folder while it is removed.
  trap "kill \$(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true" EXIT
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  "$1/bin/orisande" >"$0/program.log" 2>&1 &
  status=0
  "$3" "$2/walk.py" || status=$?
  [ $status -eq 0 ] || { echo "--- the program said:"; cat "$0/program.log"; }
  exit $status
' "$work" "$build_dir" "$source_dir/tests/atspi" "$python"
