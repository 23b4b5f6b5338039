#!/bin/sh
# soraz-render's pictures against its SVG of the same bulletin, whole
# processes timed by hyperfine in one run on one core, and their peak
# memory (/usr/bin/time). The PNG may take at most twice the SVG's time and
# memory, the PDF page three times its time; the script says so and exits
# 1 when a picture is beyond its limit. Speed is measured here, never in a
# test.
#
#   bench/render_picture_vs_svg.sh [RENDERER] [INPUT] [CORE]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
renderer=${1:-$here/build/soraz-render}
input=${2:-$here/samples/WINTER.DAT}
core=${3:-0}

command -v hyperfine >/dev/null || { echo "render_picture_vs_svg: hyperfine is not installed" >&2; exit 1; }
[ -x "$renderer" ] || { echo "render_picture_vs_svg: $renderer: no such program (build first)" >&2; exit 1; }

# /dev/shm where there is one: the saves' fsync would only add the disk.
out=$(mktemp -d /dev/shm/soraz-bench.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$out"' EXIT

taskset -c "$core" hyperfine -N --warmup 20 --min-runs 100 --style basic --export-json "$out/times.json" \
  -n svg "$renderer --svg $out/w.svg $input" \
  -n png "$renderer --png $out/w.png $input" \
  -n pdf "$renderer --pdf $out/w.pdf $input" \
  -n pdf-jma "$renderer --pdf $out/j.pdf --style jma $input" >/dev/null

for kind in svg png pdf; do
  /usr/bin/time -f "%M" -o "$out/$kind.kb" "$renderer" --$kind "$out/m.$kind" "$input"
done

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
runs = {r["command"]: r for r in json.load(open(out + "/times.json"))["results"]}
kb = {k: int(open(f"{out}/{k}.kb").read().split()[-1]) for k in ("svg", "png", "pdf")}
svg = runs["svg"]["median"]
beyond = []
for name, limit in (("png", 2), ("pdf", 3), ("pdf-jma", 3)):
    ratio = runs[name]["median"] / svg
    print(f"{name:8} median {runs[name]['median'] * 1000:6.2f} ms  min {runs[name]['min'] * 1000:6.2f} ms"
          f"  {ratio:4.2f} x svg (limit {limit})")
    if ratio > limit:
        beyond.append(name)
print(f"svg      median {svg * 1000:6.2f} ms  min {runs['svg']['min'] * 1000:6.2f} ms")
for name in ("svg", "png", "pdf"):
    print(f"{name:8} peak memory {kb[name] / 1024:5.1f} MB  {kb[name] / kb['svg']:4.2f} x svg")
if kb["png"] > 2 * kb["svg"]:
    beyond.append("png memory")
if beyond:
    print("beyond the limit:", ", ".join(beyond))
sys.exit(1 if beyond else 0)
PY
