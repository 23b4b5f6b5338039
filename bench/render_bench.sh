#!/bin/sh
# Times soraz-render as whole processes (start-up, reading, the engine,
# encoding, the atomic saves), on a full bulletin: every station, ships,
# highs, lows and fronts. Speed is measured here, never in a test.
#
#   bench/render_bench.sh [RENDERER] [RUNS]
#
# RENDERER defaults to build/soraz-render. Needs hyperfine (Debian package).
# The outputs go once to a folder on the disk ($TMPDIR or /tmp) and once to
# /dev/shm, where the saves' fsync costs nothing: the difference is what
# reaching the disk costs. The machine should be otherwise idle; other work
# shows up in every figure, so compare the median and the minimum too.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
renderer=${1:-$here/build/soraz-render}
runs=${2:-300}
input=$here/samples/WINTER.DAT

command -v hyperfine >/dev/null || { echo "render_bench: hyperfine is not installed" >&2; exit 1; }
[ -x "$renderer" ] || { echo "render_bench: $renderer: no such program (build first)" >&2; exit 1; }

disk=$(mktemp -d)
memory=""
[ -d /dev/shm ] && memory=$(mktemp -d /dev/shm/soraz-bench.XXXXXX)
trap 'rm -rf "$disk" ${memory:+"$memory"}' EXIT

for out in "$disk" $memory; do
  echo "outputs in $out:"
  hyperfine -N --warmup 20 --runs "$runs" --export-json "$out/times.json" \
    -n "DAT->SVG" "$renderer --svg $out/w.svg $input" \
    -n "DAT->PNG" "$renderer --png $out/w.png $input" \
    -n "DAT->CNT" "$renderer --cnt $out/w.CNT $input" \
    -n "DAT->PNG+SVG+CNT" "$renderer --png $out/a.png --svg $out/a.svg --cnt $out/a.CNT $input" \
    >/dev/null 2>&1
  # One line per command: mean ± deviation, median and minimum of the wall
  # time, and the mean processor time (user + system), in milliseconds.
  python3 - "$out/times.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    ms = lambda s: s * 1000
    print(f'  {r["command"]:18} mean {ms(r["mean"]):6.2f} ± {ms(r["stddev"]):5.2f} ms'
          f'   median {ms(r["median"]):6.2f}   min {ms(r["min"]):6.2f}'
          f'   cpu {ms(r["user"] + r["system"]):6.2f} ms')
PY
done
