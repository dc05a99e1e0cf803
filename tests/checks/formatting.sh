#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it.
set -u
source_dir=$1
cd "$source_dir" || exit 1
status=0
while IFS= read -r -d '' file; do
  if ! clang-format --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (run: clang-format -i $file)"
    status=1
  fi
done < <(find src tests bench tools -name '*.cpp' -print0 -o -name '*.h' -print0)
exit $status
