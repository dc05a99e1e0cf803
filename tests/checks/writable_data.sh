#!/usr/bin/env bash
# The program keeps no state in a mutable global or a function-local static:
# state has one owner, made at start-up and passed down. Every object of the
# program's libraries (and of main()) is read for data symbols in writable
# sections (.data, .bss, the thread-local ones and their per-symbol variants;
# .data.rel.ro is read-only once the program is loaded). A function-local
# static fails even when it is const. A namespace-scope or class-static
# variable passes when the debug information says it is const (a const QString
# made at start-up lies in .bss too), so the check needs a build with -g
# (RelWithDebInfo or Debug, as the tests are built).
#   writable_data.sh SOURCE_DIR BUILD_DIR
set -u
build_dir=$2

# The one list of exceptions of our own: a demangled name and why it may stay.
allowed_names=(
  # The signal pipe: a POSIX signal handler can reach nothing but a global.
  'orisande::(anonymous namespace)::pipeEnds'
)
# What the compiler and moc generate is told by a precise rule in
# classify_symbols below:
# - a guard variable (_ZGV...) of a static is left out: the static it guards
#   is judged on its own;
# - DW.ref.*, the compiler's indirect references for exception handling (to
#   the personality routine, __gxx_personality_v0, and to the type of each
#   exception a catch clause names);
# - data that the headers of Qt and of the standard library define, made in
#   our objects where their templates and inline functions are instantiated
#   (names in the namespaces std, __gnu_cxx, Qt and QtPrivate, or in a class
#   whose name begins with Q and a capital, as only Qt's do): moc's output
#   makes QtPrivate::QMetaTypeInterfaceWrapper<T>::metaType for each class,
#   and a build without inlining instantiates the function-local statics of
#   Qt's inline functions (QMetaTypeId<T>::qt_metatype_id()::metatype_id);
# - the sanitizers' own records (names beginning with __asan_, ___asan_,
#   __odr_asan, __ubsan_, __sancov_ or .L, all made by -fsanitize).

libraries=()
while IFS= read -r -d '' library; do
  libraries+=("$library")
done < <(find "$build_dir/src" -name 'liborisande_*.a' -print0 | sort -z)
main_object=$(find "$build_dir/src/CMakeFiles" -path '*/orisande.dir/*' -name 'main.cpp.o' | head -n 1)
[ -n "$main_object" ] && libraries+=("$main_object")
if [ ${#libraries[@]} -lt 2 ]; then
  echo "no libraries of the program under $build_dir/src: build it first"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What the debug information says of every variable outside functions:
# "object <TAB> qualified name <TAB> 1 when const, else 0".
list_constness()
{
  local library
  for library in "${libraries[@]}"; do
    readelf --debug-dump=info "$library" 2>/dev/null |
      grep -E '^File: |Abbrev Number: [1-9]|DW_AT_(name|type|specification) ' |
      awk -v single="$(basename "$library")" -f <(cat <<'AWK'
function flush(   off, ref, guard, constant) {
  for (off in varname) {
    constant = 0
    ref = type[off]
    for (guard = 0; ref != "" && guard < 20; guard++) {
      if (tag[ref] == "const_type") { constant = 1; break }
      if (tag[ref] != "array_type" && tag[ref] != "typedef" && tag[ref] != "volatile_type") break
      ref = type[ref]
    }
    print object "\t" varname[off] "\t" constant
  }
  delete tag; delete type; delete varname; delete scope
}
function strip(ref) { gsub(/[<>]/, "", ref); sub(/^0x0*/, "", ref); sub(/^0+/, "", ref); return ref }
function qualified(depth, name,   i, text) {
  text = ""
  for (i = 1; i < depth; i++) if (scope[i] != "") text = text scope[i] "::"
  return text name
}
BEGIN { object = single }
/^File: / {
  flush()
  object = $0; sub(/^.*\(/, "", object); sub(/\)$/, "", object)
  if (object ~ /^File: /) object = single
  next
}
/Abbrev Number/ {
  match($0, /<[0-9a-f]+><[0-9a-f]+>/)
  header = substr($0, RSTART + 1, RLENGTH - 2)
  split(header, parts, "><")
  depth = parts[1] + 0; current = strip(parts[2])
  kind = $0; sub(/^.*\(DW_TAG_/, "", kind); sub(/\).*$/, "", kind)
  tag[current] = kind
  # Variables inside a function are the function's (function-local statics
  # are told by their mangled names instead).
  inFunction[depth] = (depth > 1 && inFunction[depth - 1]) || kind == "subprogram" || kind == "lexical_block"
  if (kind == "namespace") scope[depth] = "(anonymous namespace)"
  else if (kind ~ /^(class_type|structure_type|union_type)$/) scope[depth] = ""
  else scope[depth] = "-"
  for (i = depth + 1; i in scope; i++) delete scope[i]
  pending = (kind == "variable" && !(depth > 1 && inFunction[depth - 1]))
  next
}
/DW_AT_name/ {
  name = $0; sub(/^.*DW_AT_name *: */, "", name)
  if (name ~ /^\((indirect|strx)/) sub(/^[^)]*\): /, "", name)
  if (scope[depth] != "-" ) scope[depth] = name
  if (pending) varname[current] = qualified(depth, name)
  next
}
/DW_AT_type/ { type[current] = strip($NF); next }
/DW_AT_specification/ { pending = 0; delete varname[current]; next }
END { flush() }
AWK
)
  done
}

classify_symbols()
{
  local allowed
  allowed=$(printf '%s\n' "${allowed_names[@]}")
  awk -F '\t' -v allowed="$allowed" '
    BEGIN { n = split(allowed, list, "\n"); for (i = 1; i <= n; i++) ok[list[i]] = 1 }
    FNR == NR { constant[$1 "\t" $2] = $3; next }
    {
      object = $1; mangled = $2; name = $3
      if (mangled ~ /^_ZGV/) next
      if (mangled ~ /^DW\.ref\./) next
      if (mangled ~ /^(__asan_|___asan_|__odr_asan|__ubsan_|__sancov_|\.L)/) next
      if (name ~ /^(std|__gnu_cxx|Qt|QtPrivate)::/ || name ~ /^Q[A-Z][A-Za-z0-9_]*(<[^:]*>)?::/) next
      if (name in ok) next
      if (mangled ~ /^_ZZ/) {
        print object ": function-local static " name
      } else if (!((object "\t" name) in constant)) {
        print object ": " name " lies in writable data and no debug information says it is const"
      } else if (constant[object "\t" name] == 0) {
        print object ": mutable global " name
      }
    }' "$work/constness" "$work/symbols"
}

for library in "${libraries[@]}"; do
  objdump -t "$library" | awk -v single="$(basename "$library")" '
    BEGIN { object = single }
    /:[ \t]+file format / { object = $1; sub(/:$/, "", object); sub(/^.*\//, "", object); next }
    /^[0-9a-f]+ / {
      if (substr($0, 24, 1) != "O") next
      split(substr($0, 26), parts, "\t")
      section = parts[1]
      if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/ && section != "*COM*") next
      if (section ~ /^\.data\.rel\.ro(\.|$)/) next
      print object "\t" $NF
    }'
done > "$work/symbols.raw"
paste "$work/symbols.raw" <(cut -f2 "$work/symbols.raw" | c++filt) > "$work/symbols"
list_constness > "$work/constness"

if [ ! -s "$work/constness" ]; then
  echo "the program's objects carry no debug information: build with RelWithDebInfo or Debug"
  exit 1
fi

findings=$(classify_symbols | sort -u)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "state belongs to an object the start-up makes and passes down; a table that never"
  echo "changes is const (exceptions are listed at the top of tests/checks/writable_data.sh)"
  exit 1
fi
exit 0
