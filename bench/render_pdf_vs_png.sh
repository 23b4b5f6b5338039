#!/bin/sh
# soraz-render --pdf of a full bulletin against --png of the same bulletin,
# whole processes timed by hyperfine. The printed page may take at most
# twice the picture's time; the script says so and fails when it does not.
#
#   bench/render_pdf_vs_png.sh [BUILD] [INPUT]
set -eu
build=${1:-build}
input=${2:-samples/WINTER.DAT}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

hyperfine --warmup 5 --min-runs 30 --style basic --export-json "$out/times.json" \
  -n png "$build/soraz-render --png $out/w.png $input" \
  -n pdf "$build/soraz-render --pdf $out/w.pdf $input" \
  -n pdf-jma "$build/soraz-render --pdf $out/j.pdf --style jma $input"

python3 - "$out/times.json" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
png = runs["png"]
worst = 0
for name in ("pdf", "pdf-jma"):
    ratio = runs[name] / png
    worst = max(worst, ratio)
    print(f"{name}: {runs[name] * 1000:.1f} ms, {ratio:.2f} x png ({png * 1000:.1f} ms)")
sys.exit(0 if worst <= 2 else 1)
PY
