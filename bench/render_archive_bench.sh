#!/bin/sh
# soraz-render over an archive of generated evenings: maps per second of
# `--archive` (its worker processes, one a processor, each loading Qt once)
# against one soraz-render process per map, both drawing every evening's SVG
# and PNG with the same options. Speed is measured here, never in a test.
#
#   bench/render_archive_bench.sh [RENDERER] [EVENINGS] [JOBS]
#
# RENDERER defaults to build/soraz-render, EVENINGS to 300, JOBS to the
# processors. The evenings are the winter sample with every station's
# pressure moved by a few hPa, so no two maps are the same. The outputs go to
# /dev/shm where there is one (the saves' fsync is then free), else $TMPDIR.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
renderer=${1:-$here/build/soraz-render}
evenings=${2:-300}
jobs=${3:-$(nproc)}
[ -x "$renderer" ] || { echo "render_archive_bench: $renderer: no such program (build first)" >&2; exit 1; }

base=${TMPDIR:-/tmp}
[ -d /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/soraz-archive-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Evening i: 2027 from 1 January, one a day, pressures moved by (i mod 9) - 4.
i=0
while [ "$i" -lt "$evenings" ]; do
  day=$(date -u -d "2027-01-01 +$i day" +%Y/%m-%d)
  mkdir -p "$work/archive/${day%%/*}"
  LC_ALL=C awk -F, -v OFS=, -v d=$((i % 9 - 4)) \
    'NF == 6 && $5 ~ /^ *[0-9]+ *$/ && $5 + 0 > 900 { $5 = sprintf(" %4d ", $5 + d) } { print }' \
    "$here/samples/WINTER.DAT" >"$work/archive/$day-16.DAT"
  i=$((i + 1))
done

now() { date +%s.%N; }
rate() { echo "$1 $2" | awk -v what="$3" -v n="$evenings" '{ printf "%-34s %7.2f s  %7.1f maps/s\n", what, $2 - $1, n / ($2 - $1) }'; }

start=$(now)
"$renderer" --archive "$work/archive" --out "$work/out-archive" --jobs "$jobs" >/dev/null 2>&1
rate "$start" "$(now)" "--archive, $jobs workers"
drawn=$(find "$work/out-archive" -name '*.png' | wc -l)
[ "$drawn" -eq "$evenings" ] || { echo "render_archive_bench: only $drawn maps drawn" >&2; exit 1; }

start=$(now)
"$renderer" --archive "$work/archive" --out "$work/out-one" --jobs 1 >/dev/null 2>&1
rate "$start" "$(now)" "--archive, 1 worker"

start=$(now)
"$renderer" --archive "$work/archive" --out "$work/out-archive" --jobs "$jobs" >/dev/null 2>&1
rate "$start" "$(now)" "--archive again (all up to date)"

mkdir -p "$work/out-each"
start=$(now)
find "$work/archive" -name '*.DAT' | while read -r f; do
  "$renderer" --svg "$work/out-each/$(basename "$f" .DAT).svg" --png "$work/out-each/$(basename "$f" .DAT).png" "$f" \
    >/dev/null 2>&1
done
rate "$start" "$(now)" "one process per map, in turn"

start=$(now)
find "$work/archive" -name '*.DAT' | xargs -P "$jobs" -I{} sh -c \
  "'$renderer' --svg '$work/out-each/'\$(basename {} .DAT).x.svg --png '$work/out-each/'\$(basename {} .DAT).x.png {} >/dev/null 2>&1"
rate "$start" "$(now)" "one process per map, $jobs at once"
