#!/bin/sh
# Usage: check_gau_exports.sh GAUGES_DIR MODULE...
# Checks each GAUGES_DIR/MODULE.gau: a 32-bit (i386) PE DLL whose export
# table holds exactly Linkage and ImportTable (by name, and no exports by
# ordinal only), importing no compiler runtime DLL, so that the one file is
# all a user copies into the simulator's gauges folder; and carrying as a
# bitmap resource every picture its elements use, each id of each series, as
# the generator listed them from the module's element tree in
# ART_DIR/MODULE/art.json (ART_DIR default: GAUGES_DIR/../art).
set -u
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
wrestool=${WRESTOOL:-wrestool}
if [ $# -lt 2 ]; then
  echo "usage: $0 GAUGES_DIR MODULE..." >&2
  exit 2
fi
dir=$1
shift
art_dir=${ART_DIR:-$dir/../art}
expected="ImportTable
Linkage"
status=0
for name in "$@"; do
  module="$dir/$name.gau"
  if [ ! -f "$module" ]; then
    echo "$name: missing $module"
    status=1
    continue
  fi
  if ! dump=$("$objdump" -p "$module" 2>&1); then
    echo "$name: objdump failed: $dump"
    status=1
    continue
  fi
  fail=0
  printf '%s\n' "$dump" | grep -q 'file format pei-i386$' || { echo "$name: not a PE32 i386 image"; fail=1; }
  printf '%s\n' "$dump" | grep -q '^Magic[[:space:]]*010b' || { echo "$name: not PE32"; fail=1; }
  printf '%s\n' "$dump" | awk '/^Characteristics/ { c = 1; next } c && /^[^\t]/ { exit } c && $1 == "DLL" { found = 1 } END { exit !found }' ||
    { echo "$name: not a DLL"; fail=1; }

  names=$(printf '%s\n' "$dump" | awk '
    /^\[Ordinal\/Name Pointer\] Table/ { t = 1; next }
    t && /^[[:space:]]*$/ { exit }
    t { print $NF }' | sort)
  if [ "$names" != "$expected" ]; then
    echo "$name: exports by name:" $names "(want: ImportTable Linkage)"
    fail=1
  fi
  # Every exported address must have one of the two names.
  count=$(printf '%s\n' "$dump" | awk '/^Export Address Table --/ { t = 1; next }
    t && /^[[:space:]]*$/ { exit } t { n++ } END { print n + 0 }')
  if [ "$count" -ne 2 ]; then
    echo "$name: $count exported addresses (want 2)"
    fail=1
  fi
  runtime=$(printf '%s\n' "$dump" | awk '/DLL Name:/ { print $3 }' |
    grep -iE '^(libstdc\+\+|libgcc|libwinpthread)' || true)
  if [ -n "$runtime" ]; then
    echo "$name: imports the compiler runtime:" $runtime
    fail=1
  fi
  # Bitmaps: every id art.json lists is a bitmap resource (type 2) of the file.
  bitmaps=0
  listing="$art_dir/$name/art.json"
  if [ ! -f "$listing" ]; then
    echo "$name: no art listing $listing"
    fail=1
  elif ! resources=$("$wrestool" -l --type=2 "$module" 2>&1); then
    echo "$name: wrestool failed: $resources"
    fail=1
  else
    want=$(grep -o '"id": [0-9]*' "$listing" | awk '{ print $2 }')
    have=$(printf '%s\n' "$resources" | sed -n 's/.*--name=\([0-9]*\).*/\1/p')
    bitmaps=$(printf '%s\n' "$want" | grep -c . || true)
    missing=$(printf '%s\n' "$want" | awk -v have="$have" '
      BEGIN { n = split(have, h, "\n"); for (i = 1; i <= n; i++) got[h[i]] = 1 }
      NF && !($1 in got) { print $1 }')
    if [ "$bitmaps" -eq 0 ]; then
      echo "$name: art listing $listing names no picture"
      fail=1
    elif [ -n "$missing" ]; then
      echo "$name: bitmaps missing:" $(printf '%s\n' "$missing" | head -20) \
        "($(printf '%s\n' "$missing" | grep -c .) of $bitmaps)"
      fail=1
    fi
  fi
  [ $fail -eq 0 ] && echo "$name.gau: PE32 i386 DLL, exports ImportTable Linkage, $bitmaps bitmaps, $(wc -c < "$module") bytes"
  [ $fail -eq 0 ] || status=1
done
exit $status
