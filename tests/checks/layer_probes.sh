#!/usr/bin/env bash
# Links every library of the program again on its own, beside only the
# libraries it is linked to (the layer probes of src/CMakeLists.txt), and runs
# each probe, so a call that runs up the layers or sideways fails here too
# and not only in the build.
#   layer_probes.sh SOURCE_DIR BUILD_DIR
set -u
build_dir=$2
list="$build_dir/layer-probes/probes.txt"
if [ ! -s "$list" ]; then
  echo "no layer probes listed in $list: configure the build first"
  exit 1
fi
mapfile -t probes < <(grep -v '^$' "$list")
if [ ${#probes[@]} -lt 2 ]; then
  echo "only ${#probes[@]} layer probe(s) in $list"
  exit 1
fi
failures=0
for probe in "${probes[@]}"; do
  if ! output=$(cmake --build "$build_dir" --target "$probe" 2>&1); then
    echo "$probe does not link on its own:"
    echo "$output" | grep -E 'undefined reference|error' | head -n 20
    failures=$((failures + 1))
  elif ! "$build_dir/layer-probes/$probe"; then
    echo "$probe fails when it runs on its own"
    failures=$((failures + 1))
  fi
done
if [ "$failures" -gt 0 ]; then
  echo "$failures of ${#probes[@]} libraries do not stand on the layers below them"
  exit 1
fi
echo "${#probes[@]} libraries link and run on their own"
exit 0
