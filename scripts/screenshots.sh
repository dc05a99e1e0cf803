#!/usr/bin/env bash
# Takes the README's screenshots: starts the built program on the sample book
# under a virtual X server (Xvfb) with a temporary home, so the reader's own
# settings and notes are never read or changed, and saves
#   docs/screenshot-main.png    the main window on its first page
#   docs/screenshot-feast.png   the Feast Preparation Wizard
#   docs/screenshot-query.png   a query's page, three sections, its hits highlighted
#   docs/screenshot-findall.png the Find All window of "light"
# Run by hand after a change that shows on screen; it is not part of the tests.
#   scripts/screenshots.sh [--no-build]
# Needs Xvfb (package xvfb), xwininfo (x11-utils), import (imagemagick) and
# xdotool (xdotool).
#
# The Feast wizard is opened by starting the program with --open-feast-wizard;
# a program without that start-up option gets only the main window's picture.
# The query is typed in as a reader does: keys and clicks sent with xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."

screen_size=${SCREEN_SIZE:-1280x800}
window_timeout=${WINDOW_TIMEOUT:-30}

if [ "${1:-}" != "--no-build" ]; then
  scripts/setup.sh --program
fi
program=$PWD/build/bin/orisande
[ -x "$program" ] || { echo "no program at $program: build it first (scripts/setup.sh)" >&2; exit 1; }

for tool in Xvfb xwininfo import xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: apt-get install xvfb x11-utils imagemagick xdotool" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
stop_program() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
  fi
}
cleanup() {
  stop_program
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the given descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# Waits until a top-level window whose title starts with $1 is mapped and
# prints its id; fails with 1 when the time runs out, 2 when the program ends.
wait_for_window() {
  local title=$1 id=""
  for _ in $(seq 1 $((window_timeout * 10))); do
    id=$(xwininfo -root -children 2>/dev/null |
         awk -v t="\"$title" 'index($0, t) { print $1; exit }')
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
      echo "$id"
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return 2
    sleep 0.1
  done
  return 1
}

# The same for a window whose title is exactly $1 (a message box).
wait_for_exact_window() {
  local title=$1 id=""
  for _ in $(seq 1 $((window_timeout * 10))); do
    id=$(xwininfo -root -children 2>/dev/null |
         awk -v t="\"$title\":" 'index($0, t) { print $1; exit }')
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
      echo "$id"
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return 2
    sleep 0.1
  done
  return 1
}

# Sends keys to a window (without a window manager, focus it first).
keys_to() {
  local id=$1
  shift
  xdotool windowraise "$id" windowfocus --sync "$id"
  xdotool key --clearmodifiers "$@"
}

# Clicks a window at a place given in twips, scaled to the window's width in
# pixels against its width in twips.
click_twips() {
  local id=$1 twips_width=$2 x=$3 y=$4 width
  width=$(xwininfo -id "$id" | awk '/Width:/ { print $2 }')
  xdotool windowraise "$id" windowfocus --sync "$id"
  xdotool mousemove --window "$id" $((x * width / twips_width)) $((y * width / twips_width)) click 1
}

# Starts the program in a fresh home with the given arguments.
start_program() {
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/runtime"
  chmod 700 "$home/runtime"
  (cd "$home" && exec env \
      HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
      XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" \
      QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$program" "$@") >"$work/program.log" 2>&1 &
  program_pid=$!
}

# Saves the window's picture once the program has had time to draw it.
capture() {
  local id=$1 file=$2
  sleep 2
  import -window "$id" "$file.tmp.png"
  mv "$file.tmp.png" "$file"
  echo "saved $file"
}

mkdir -p docs

start_program
status=0
main_id=$(wait_for_window "Orisande") || status=$?
if [ $status -ne 0 ]; then
  if [ $status -eq 2 ]; then
    echo "the program ended without showing its main window; it said:" >&2
  else
    echo "the main window did not appear within ${window_timeout}s; the program said:" >&2
  fi
  cat "$work/program.log" >&2
  exit 1
fi
capture "$main_id" docs/screenshot-main.png
stop_program

# A query of two boxes joined by AND, the second a Jet pattern, at three
# sections per page: the page shows what made each section match.
start_program
if query_main=$(wait_for_window "Orisande"); then
  sleep 1
  keys_to "$query_main" shift+F3
  sleep 0.5
  keys_to "$query_main" alt+q
  if query_id=$(wait_for_window "Query to view only certain paragraphs"); then
    sleep 0.5
    # The query form is 6135 twips wide; box 0 lies at 1155, 675, box 1 at 1155, 1050.
    click_twips "$query_id" 6135 1500 780
    xdotool type --delay 40 "light"
    click_twips "$query_id" 6135 1500 1150
    xdotool type --delay 40 "tr?th"
    keys_to "$query_id" Return
    if count_id=$(wait_for_exact_window "Orisande"); then
      sleep 0.5
      keys_to "$count_id" Return
      capture "$query_main" docs/screenshot-query.png
    else
      echo "the query's count message did not appear; docs/screenshot-query.png is left as it was" >&2
    fi
  else
    echo "the query form did not open; docs/screenshot-query.png is left as it was" >&2
  fi
fi
stop_program

# Find All of a word typed into the find box, which has the focus at the start.
start_program
if findall_main=$(wait_for_window "Orisande"); then
  sleep 1
  xdotool windowraise "$findall_main" windowfocus --sync "$findall_main"
  xdotool type --delay 40 "light"
  keys_to "$findall_main" ctrl+shift+f
  if findall_id=$(wait_for_window "Find All - light"); then
    capture "$findall_id" docs/screenshot-findall.png
  else
    echo "the Find All window did not open; docs/screenshot-findall.png is left as it was" >&2
  fi
fi
stop_program

start_program --open-feast-wizard
if feast_id=$(wait_for_window "19-Day Feast Preparation Wizard"); then
  capture "$feast_id" docs/screenshot-feast.png
else
  echo "the Feast wizard did not open within ${window_timeout}s (does the program know" \
       "--open-feast-wizard yet?); docs/screenshot-feast.png is left as it was" >&2
fi
stop_program
