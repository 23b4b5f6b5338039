#!/bin/sh
# soraz-render over an archive folder: every evening drawn exactly as one run
# of the renderer draws its file, the broken one named and skipped, the index
# by date, and on the next run only what changed drawn again.
#   render_archive_test.sh RENDERER SAMPLES_DIR
set -eu
renderer=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "render_archive_test: $*" >&2
  exit 1
}

archive=$work/archive
out=$work/out
mkdir -p "$archive/2026" "$archive/2027" "$work/single"
# name sample: the evenings, two years, and a second take of one hour.
evenings="2026/12-31-16:WINTER 2027/01-01-16:SPRING 2027/01-02-16:TYPHOON 2027/01-02-16-2:WINTER 2027/01-03-06:SPRING"
for e in $evenings; do
  cp "$samples/${e#*:}.DAT" "$archive/${e%:*}.DAT"
done
head -c 100 "$samples/WINTER.DAT" >"$archive/2027/01-04-16.DAT"
printf 'not an evening' >"$archive/2027/notes.txt"
printf '照合 90/100\n各地の天気 2\n船舶の報告 8\n漁業気象 0\n\n' >"$archive/2027/01-01-16.score.txt"

status=0
"$renderer" --archive "$archive" --out "$out" --style jma --jobs 3 >"$work/run1.out" 2>"$work/run1.err" || status=$?
[ "$status" = 1 ] || fail "a broken evening did not fail the run (status $status)"
grep -q "$archive/2027/01-04-16.DAT: .*(skipped)" "$work/run1.err" || fail "the broken evening not named: $(cat "$work/run1.err")"
grep -q "5 drawn, 0 up to date, 1 not drawn" "$work/run1.out" || fail "first run: $(cat "$work/run1.out")"

# Each evening as one run of the renderer with the same options draws it.
for e in $evenings; do
  name=${e%:*}
  "$renderer" --style jma --svg "$work/single/x.svg" --png "$work/single/x.png" "$archive/$name.DAT" 2>/dev/null
  cmp -s "$work/single/x.svg" "$out/$name.svg" || fail "$name.svg differs from a single run's"
  cmp -s "$work/single/x.png" "$out/$name.png" || fail "$name.png differs from a single run's"
done
[ ! -e "$out/2027/01-04-16.svg" ] || fail "the broken evening was drawn"

# The index, newest first, without the broken one; the score with the part
# that lost most.
order=$(grep -o '<tr id="[^"]*"' "$out/index.html" | sed 's/<tr id="//; s/"//' | tr '\n' ' ')
[ "$order" = "2027/01-03-06 2027/01-02-16-2 2027/01-02-16 2027/01-01-16 2026/12-31-16 " ] || fail "index order: $order"
grep -q '90/100 船舶の報告で失点が最多' "$out/index.html" || fail "no score in the index"
grep -q '2027年1月2日 16時(2回目)' "$out/index.html" || fail "the second take not said"

# Nothing changed: nothing drawn again.
ls -l --time-style=full-iso "$out/2027" >"$work/before"
"$renderer" --archive "$archive" --out "$out" --style jma --jobs 3 >"$work/run2.out" 2>/dev/null || true
grep -q "0 drawn, 5 up to date, 1 not drawn" "$work/run2.out" || fail "second run: $(cat "$work/run2.out")"
ls -l --time-style=full-iso "$out/2027" >"$work/after"
cmp -s "$work/before" "$work/after" || fail "an up-to-date map was written again"

# One evening's entries newer, one picture gone: those two drawn again.
touch -d '+1 minute' "$archive/2027/01-01-16.DAT"
rm "$out/2026/12-31-16.png"
"$renderer" --archive "$archive" --out "$out" --style jma >"$work/run3.out" 2>/dev/null || true
grep -q "2 drawn, 3 up to date, 1 not drawn" "$work/run3.out" || fail "third run: $(cat "$work/run3.out")"
[ -e "$out/2026/12-31-16.png" ] || fail "the missing picture not drawn again"

# Other options: every map drawn again, and the broken one mended is drawn.
cp "$samples/SPRING.DAT" "$archive/2027/01-04-16.DAT"
"$renderer" --archive "$archive" --out "$out" --interval 4 >"$work/run4.out" 2>"$work/run4.err" || fail "run 4: $(cat "$work/run4.err")"
grep -q "6 drawn, 0 up to date, 0 not drawn" "$work/run4.out" || fail "fourth run: $(cat "$work/run4.out")"
"$renderer" --interval 4 --svg "$work/single/x.svg" "$archive/2027/01-03-06.DAT" 2>/dev/null
cmp -s "$work/single/x.svg" "$out/2027/01-03-06.svg" || fail "the redrawn map does not have the new options"

# A hand correction kept with an evening: its field and systems under the
# entries' own symbols, drawn again when the isobar file is newer than the
# map; an isobar file that does not read is named and the entries' own
# field drawn.
"$renderer" --cnt "$work/winter.CNT" "$samples/WINTER.DAT" 2>/dev/null
cp "$work/winter.CNT" "$archive/2027/01-03-06.CNT"
head -c 50 "$work/winter.CNT" >"$archive/2027/01-01-16.CNT"
# The entries older than their maps, the isobar files newer.
find "$archive" -type f -exec touch -d '-10 minutes' {} +
find "$out" -type f \( -name '*.svg' -o -name '*.png' \) -exec touch -d '-5 minutes' {} +
touch -d '-1 minute' "$archive/2027/01-03-06.CNT" "$archive/2027/01-01-16.CNT"
"$renderer" --archive "$archive" --out "$out" --interval 4 >"$work/run5.out" 2>"$work/run5.err" || fail "run 5: $(cat "$work/run5.err")"
grep -q "2 drawn, 4 up to date, 0 not drawn" "$work/run5.out" || fail "fifth run: $(cat "$work/run5.out")"
grep -q "2027/01-01-16.DAT: 等圧線データ: .*; the entries' own field drawn" "$work/run5.err" ||
  fail "the broken isobar file not named: $(cat "$work/run5.err")"
"$renderer" --interval 4 --svg "$work/single/x.svg" "$archive/2027/01-01-16.DAT" 2>/dev/null
cmp -s "$work/single/x.svg" "$out/2027/01-01-16.svg" || fail "a broken isobar file did not leave the entries' map"
"$renderer" --interval 4 --svg "$work/single/x.svg" "$archive/2027/01-03-06.DAT" 2>/dev/null
! cmp -s "$work/single/x.svg" "$out/2027/01-03-06.svg" || fail "the kept isobar file was not drawn"
"$renderer" --interval 4 --layers isobars --svg "$work/single/kept.svg" "$work/winter.CNT" 2>/dev/null
"$renderer" --interval 4 --layers symbols,winds --svg "$work/single/symbols.svg" "$archive/2027/01-03-06.DAT" 2>/dev/null
for layer in kept symbols; do
  missing=$(grep -cvxF -f "$out/2027/01-03-06.svg" "$work/single/$layer.svg" || true)
  [ "$missing" = 0 ] || fail "$missing lines of the $layer layer not in the kept evening's map"
done
"$renderer" --archive "$archive" --out "$out" --interval 4 >"$work/run6.out" 2>/dev/null || true
grep -q "0 drawn, 6 up to date, 0 not drawn" "$work/run6.out" || fail "sixth run: $(cat "$work/run6.out")"

# Wrong use.
for args in "--archive $archive" "--out $out" "--archive $archive --out $out $archive/2027/01-01-16.DAT" \
  "--archive $archive --out $out --svg x.svg" "--archive $archive --out $out --jobs 0"; do
  # shellcheck disable=SC2086
  if "$renderer" $args >/dev/null 2>&1; then fail "accepted: $args"; fi
done
if "$renderer" --archive "$work/none" --out "$out" 2>"$work/none.err"; then fail "a missing archive accepted"; fi
grep -q "no such folder" "$work/none.err" || fail "no message for a missing archive"
echo "render_archive_test: passed"
