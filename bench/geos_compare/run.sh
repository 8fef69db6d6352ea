#!/usr/bin/env bash
# Side-by-side timing of Ruvex's exact sweep (into an arrangement with history, and as ruvex_plain into a
# plain one), GEOS's node + polygonize (floating point) and Boost.Polygon's integer intersect_segments on the
# same generated segment files, run alternately; prints the time (wall and
# CPU) of each run and the peak memory, then the medians per file and program with their ratios to GEOS's
# and to Boost.Polygon's. Boost.Polygon rounds each crossing to the integer grid: its output is not exact.
# Installs libgeos-dev and libboost-dev itself when they are missing (benchmark dependencies only; not CI's).
#
#   bench/geos_compare/run.sh [ROUNDS]   (default 3 rounds; SIZES=full adds random 50,000, grid 3,000 on 30 x 30
#                                         and sparse 1,000,000;
#                                         BASE_ROOT=DIR also runs the Ruvex of another source tree, as ruvex_base;
#                                         ONLY=REGEX keeps the files whose names match, e.g. 'random_10000|sparse_100000')
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
rounds="${1:-3}"
work="${WORK:-/tmp/ruvex_geos_compare}"
mkdir -p "$work"

CXX="${CXX:-g++}"
missing=()
command -v geos-config > /dev/null || missing+=(libgeos-dev)
printf '#include <boost/polygon/polygon.hpp>\n#include <boost/polygon/segment_utils.hpp>\n' |
  "$CXX" -std=c++17 -x c++ -fsyntax-only - 2> /dev/null ||
  missing+=(libboost-dev)
if [ ${#missing[@]} -gt 0 ]; then
  echo "run.sh: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

"$CXX" -O2 -DNDEBUG -std=c++17 $(geos-config --cflags) "$here/geos_node.cpp" -o "$work/geos_node" $(geos-config --clibs)
# The library's sources, in src/ and its subfolders (the layout differs between trees); the number types'
# algebraic stage needs FLINT, Arb and Calcium, as in the CMake build.
sources() { find "$1/src" -name '*.cpp' | sort; }
flint_include=(-I/usr/include/flint -I/usr/include/calcium)
libs=(-lcalcium -lflint-arb -lflint -lmpfr -lgmp)
"$CXX" -O2 -DNDEBUG -std=c++17 -I"$root/include" "${flint_include[@]}" "$here/ruvex_node.cpp" $(sources "$root") \
  -o "$work/ruvex_node" "${libs[@]}"
"$CXX" -O2 -DNDEBUG -DRUVEX_NODE_PLAIN -std=c++17 -I"$root/include" "${flint_include[@]}" "$here/ruvex_node.cpp" \
  $(sources "$root") -o "$work/ruvex_plain_node" "${libs[@]}"
"$CXX" -O2 -DNDEBUG -std=c++17 "$here/boost_polygon_node.cpp" -o "$work/boost_polygon_node"
programs=("$work/ruvex_node" "$work/ruvex_plain_node" "$work/geos_node" "$work/boost_polygon_node")
if [ -n "${BASE_ROOT:-}" ]; then
  "$CXX" -O2 -DNDEBUG -std=c++17 -I"$BASE_ROOT/include" "${flint_include[@]}" "$here/ruvex_node.cpp" \
    $(sources "$BASE_ROOT") -o "$work/ruvex_base_node" "${libs[@]}"
  "$CXX" -O2 -DNDEBUG -DRUVEX_NODE_PLAIN -std=c++17 -I"$BASE_ROOT/include" "${flint_include[@]}" "$here/ruvex_node.cpp" \
    $(sources "$BASE_ROOT") -o "$work/ruvex_base_plain_node" "${libs[@]}"
  programs=("$work/ruvex_base_node" "$work/ruvex_base_plain_node" "${programs[@]}")
fi

files=()
gen() {  # name, generator arguments
  local f="$work/$1.txt"
  [ -z "${ONLY:-}" ] || [[ "$1" =~ ^($ONLY)$ ]] || return 0
  [ -s "$f" ] || python3 "$here/gen_segments.py" "${@:2}" > "$f"
  files+=("$f")
}
gen random_2000 random 2000 1
gen random_10000 random 10000 2
gen grid6_3000 grid 3000 6 4
gen grid30_1000 grid 1000 30 5
gen sparse_10000 sparse 10000 6
gen sparse_100000 sparse 100000 7
# The large ones take minutes and gigabytes (random 50,000 makes 8.5 M edges, grid 30 x 30 1.7 M).
if [ "${SIZES:-}" = full ]; then
  gen random_50000 random 50000 3
  gen grid30_3000 grid 3000 30 5
  gen sparse_1000000 sparse 1000000 8
fi

log="$work/runs.txt"
: > "$log"
for f in "${files[@]}"; do
  name="$(basename "$f" .txt)"
  for ((r = 1; r <= rounds; ++r)); do
    for p in "${programs[@]}"; do
      line="$("$p" "$f")"
      case "$p" in *_base_*) line="${line/#ruvex/ruvex_base}" ;; esac
      echo "$name round=$r $line" | tee -a "$log"
    done
  done
done

echo "medians (time_s, cpu_s; ratios to geos, and bp_ to boost_polygon, which snaps crossings to the integer grid):"
awk '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  {
    key = $1 " " $3
    for (i = 4; i <= NF; ++i) {
      split($i, kv, "=")
      if (kv[1] == "time_s") wall[key] = wall[key] " " kv[2]
      if (kv[1] == "cpu_s") cpu[key] = cpu[key] " " kv[2]
      if (kv[1] == "bytes_per_edge") bpe[key] = kv[2]
    }
    if (!($1 in seen)) { seen[$1] = 1; order[++nf] = $1 }
    if (!(($1, $3) in prog)) { prog[$1, $3] = 1; progs[$1] = progs[$1] " " $3 }
  }
  END {
    for (k = 1; k <= nf; ++k) {
      f = order[k]
      g = f " geos"
      gw = (g in wall) ? median(wall[g]) : 0
      gc = (g in cpu) ? median(cpu[g]) : 0
      b = f " boost_polygon"
      bw = (b in wall) ? median(wall[b]) : 0
      bc = (b in cpu) ? median(cpu[b]) : 0
      n = split(progs[f], ps, " ")
      for (i = 1; i <= n; ++i) {
        key = f " " ps[i]
        if (!(key in wall)) continue
        w = median(wall[key]); c = (key in cpu) ? median(cpu[key]) : 0
        line = sprintf("%-16s %-10s time_s=%.3f cpu_s=%.3f", f, ps[i], w, c)
        if (ps[i] != "geos" && gw > 0) line = line sprintf(" wall_ratio=%.2f", w / gw)
        if (ps[i] != "geos" && gc > 0) line = line sprintf(" cpu_ratio=%.2f", c / gc)
        if (ps[i] ~ /^ruvex/ && bw > 0) line = line sprintf(" bp_wall_ratio=%.2f", w / bw)
        if (ps[i] ~ /^ruvex/ && bc > 0) line = line sprintf(" bp_cpu_ratio=%.2f", c / bc)
        if (key in bpe) line = line " bytes_per_edge=" bpe[key]
        print line
      }
    }
  }' "$log"
