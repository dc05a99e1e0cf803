#!/usr/bin/env bash
# The layers of src/layers.txt hold for every #include of the program, quoted
# or in angle brackets: a file includes its own layer and the layers its own
# uses (a use of a group, book, is a use of each of its folders, book/file,
# ...), core code never includes windows (a ui/ folder) nor a header of
# QtWidgets or QtPrintSupport (by its module path or by its bare name), and
# nothing includes a layer above it (the shell least of all). Every folder of
# src but a ui/ folder is a layer. main() is the program itself and may
# include anything.
#   layers.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$1
build_dir=${2:-}
[ -n "$build_dir" ] && build_dir=$(cd "$build_dir" && pwd)
cd "$source_dir/src" || exit 1

# The bare header names of the widget modules, as this machine's Qt has them
# (the compile commands of the build name the folder).
qt_widgets_dir=""
if [ -n "$build_dir" ] && [ -f "$build_dir/compile_commands.json" ]; then
  qt_widgets_dir=$(grep -o '[^ "]*/QtWidgets' "$build_dir/compile_commands.json" | head -n 1)
fi
if [ -z "$qt_widgets_dir" ] || [ ! -d "$qt_widgets_dir" ]; then
  echo "cannot find Qt's QtWidgets headers through $build_dir/compile_commands.json"
  exit 1
fi
declare -A widget_header
for module_dir in "$qt_widgets_dir" "${qt_widgets_dir%/QtWidgets}/QtPrintSupport"; do
  for header in "$module_dir"/*; do
    widget_header[${header##*/}]=1
  done
done

declare -A uses
while IFS= read -r line; do
  case "$line" in
    [a-z]*:*)
      name=${line%%:*}
      name=${name%% *}
      uses[$name]=" $name ${line#*:} "
      ;;
  esac
done < layers.txt

if [ ${#uses[@]} -eq 0 ]; then
  echo "no layers read from src/layers.txt"
  exit 1
fi

# The layer a file of src belongs to: its folder, or the folder its ui/
# folder is in.
layer_of() {
  local folder=${1%/*}
  [ "$folder" = "$1" ] && folder=""
  echo "${folder%/ui}"
}

# Whether the layer $1 may include the core of layer $2.
may_use() {
  [[ "${uses[$1]}" == *" $2 "* ]] && return 0
  [[ "$2" == */* && "${uses[$1]}" == *" ${2%%/*} "* ]]
}

failures=0
while IFS= read -r -d '' file; do
  [ "$file" = "shell/main.cpp" ] && continue
  subsystem=$(layer_of "$file")
  if [ -z "$subsystem" ] || [ -z "${uses[$subsystem]+set}" ]; then
    echo "$file: the folder ${subsystem:-src} is not a layer of src/layers.txt"
    failures=$((failures + 1))
    continue
  fi
  in_ui=false
  case "$file" in "$subsystem"/ui/*) in_ui=true ;; esac
  while IFS= read -r include; do
    target=""
    case "$include" in
      \<*)
        include=${include#<}; include=${include%>}
        # An angle-bracket include is the program's own when it names a
        # folder of src; otherwise a system or Qt header.
        [[ "$include" == */* ]] && [ -d "${include%%/*}" ] && target=$(layer_of "$include")
        if [ -z "$target" ]; then
          if ! $in_ui && { [ -n "${widget_header[$include]+set}" ] ||
                           [[ "$include" == QtWidgets/* || "$include" == QtPrintSupport/* ]]; }; then
            echo "$file includes <$include>: core code includes no QtWidgets"
            failures=$((failures + 1))
          fi
          continue
        fi
        ;;
      *) include=${include#\"}; include=${include%\"}; target=$(layer_of "$include") ;;
    esac
    target_ui=false
    case "$include" in "$target"/ui/*) target_ui=true ;; esac
    if [ -z "$target" ] || [ -z "${uses[$target]+set}" ]; then
      echo "$file includes $include, which is in no layer"
      failures=$((failures + 1))
    elif ! may_use "$subsystem" "$target"; then
      echo "$file includes $include: $subsystem does not use $target"
      failures=$((failures + 1))
    elif $target_ui && ! $in_ui; then
      echo "$file includes $include: core code includes no windows"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\("[^"]*"\|<[^>]*>\).*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort | tr '\n' '\0')

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) against the layers of src/layers.txt"
  exit 1
fi
exit 0
