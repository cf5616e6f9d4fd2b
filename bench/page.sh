#!/usr/bin/env bash
# The whole-page benchmark: `plova render` of the example page and of the large benchmark page
# (6 graphs x 4 series x N points, a marker at every point) to PNG, PDF, SVG, WMF and EMF, each timed
# as a whole process (median of RUNS) with its peak memory. With --compare it then runs the
# side-by-side comparison with gnuplot, matplotlib and Grace from the shared benchmark folder.
#
# --series S makes every graph S series (bench/many_series.py) for the memory and state-change
# figures; the comparison always draws the four series the other tools' scripts draw.
#
#   bench/page.sh [--runs 5] [--ns 1000,32767] [--series 4] [--compare] [--bench-dir ../shared/bench]
#
# The desktop's draw command on the same page ("描画開始" to the finished canvas window, offscreen)
# is a Google Benchmark of its own: build/bench/draw_command [--points=N] (PLOVA_SHARED_BENCH
# names the folder of gen_page.py there too).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=5 ns=1000,32767 series=4 compare=0 benchdir=${PLOVA_SHARED_BENCH:-$top/../shared/bench}
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --ns) ns=$2; shift 2 ;;
    --series) series=$2; shift 2 ;;
    --compare) compare=1; shift ;;
    --bench-dir) benchdir=$2; shift 2 ;;
    *) echo "bench/page.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
PLOVA_BUILD_TARGET=plova "$top/scripts/build"
plova=${PLOVA_BUILD_DIR:-$top/build}/plova
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

measure() {  # label, then the command; prints "label  median-s  peak-MiB"
  local label=$1; shift
  local times=() peak=0
  for _ in $(seq "$runs"); do
    local out
    /usr/bin/time -o "$work/time" -f '%e %M' "$@" >/dev/null 2>&1 || true
    out=$(tail -1 "$work/time")
    times+=("${out% *}")
    local kb=${out#* }
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  printf '| %s | %s | %d |\n' "$label" "$median" $((peak / 1024))
}

echo "| page and output | median wall s | peak MiB |"
echo "|---|---|---|"
for kind in png pdf svg wmf emf; do
  measure "example page $kind" "$plova" render --example -o "$work/example.$kind"
done
for n in ${ns//,/ }; do
  python3 "$benchdir/gen_page.py" "$n" "$work/N$n" >/dev/null
  [ "$series" = 4 ] || python3 "$top/bench/many_series.py" "$work/N$n" "$series"
  slots=()
  for g in A B C D E F; do slots+=(--slot "$g=$work/N$n/fmt_$g.dat,$work/N$n/plova_$g.txt,$work/N$n/cmt_$g.txt"); done
  for kind in png pdf svg wmf emf; do
    measure "N=$n x $series series $kind" "$plova" render "${slots[@]}" -o "$work/N$n.$kind"
  done
done
if [ "$compare" = 1 ]; then
  python3 "$benchdir/compare.py" --plova "$plova" --ns "$ns" --runs "$runs"
fi
