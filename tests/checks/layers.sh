#!/usr/bin/env bash
# The layers of src/layers.txt hold for every #include of the program: a file
# includes its own subsystem and the subsystems its own uses, core code never
# includes windows (a ui/ folder), and nothing includes a layer above it (the
# shell least of all). main() is the program itself and may include anything.
set -u
source_dir=$1
cd "$source_dir/src" || exit 1

declare -A uses
while IFS= read -r line; do
  case "$line" in
    [a-z]*:*)
      name=${line%%:*}
      uses[$name]=" $name ${line#*:} "
      ;;
  esac
done < layers.txt

if [ ${#uses[@]} -eq 0 ]; then
  echo "no layers read from src/layers.txt"
  exit 1
fi

failures=0
while IFS= read -r -d '' file; do
  [ "$file" = "shell/main.cpp" ] && continue
  subsystem=${file%%/*}
  if [ -z "${uses[$subsystem]+set}" ]; then
    echo "$file: the folder $subsystem is not a layer of src/layers.txt"
    failures=$((failures + 1))
    continue
  fi
  in_ui=false
  case "$file" in "$subsystem"/ui/*) in_ui=true ;; esac
  while IFS= read -r include; do
    target=${include%%/*}
    target_ui=false
    case "$include" in "$target"/ui/*) target_ui=true ;; esac
    if [ -z "${uses[$target]+set}" ]; then
      echo "$file includes $include, which is in no layer"
      failures=$((failures + 1))
    elif [[ "${uses[$subsystem]}" != *" $target "* ]]; then
      echo "$file includes $include: $subsystem does not use $target"
      failures=$((failures + 1))
    elif $target_ui && ! $in_ui; then
      echo "$file includes $include: core code includes no windows"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort | tr '\n' '\0')

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) against the layers of src/layers.txt"
  exit 1
fi
exit 0
