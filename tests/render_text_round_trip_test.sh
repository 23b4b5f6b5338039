#!/bin/sh
# An observation file through its own bulletin text, as the user runs it:
# `soraz-render X.DAT --text T`, then `soraz-render T --dat Y.DAT` gives X's
# bytes again, or the first run names on the standard error what the text
# cannot carry. Values beyond the entry windows' limits (45 ℃ at マニラ,
# 885 hPa, a ship at 12°N: the first file) come back as they were, and the
# reading names them.
#   render_text_round_trip_test.sh RENDERER BEYOND_LIMITS.DAT [FILE...]
set -eu
renderer=$1
beyond=$2
shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
  echo "render_text_round_trip_test: $*" >&2
  exit 1
}
whole=0
for dat in "$@"; do
  # A file the renderer refuses with its reason (the seeds of the fuzzer
  # hold broken ones) is no observation file to carry.
  if ! "$renderer" "$dat" --text "$out/t.TXT" 2>"$out/write.err"; then
    [ "$dat" != "$beyond" ] && grep -q "^soraz-render: " "$out/write.err" || fail "$dat: --text failed: $(cat "$out/write.err")"
    continue
  fi
  if grep -q "left out:" "$out/write.err"; then
    [ "$dat" != "$beyond" ] || fail "$dat: left out: $(cat "$out/write.err")"
    continue
  fi
  "$renderer" "$out/t.TXT" --dat "$out/back.DAT" 2>"$out/read.err" || fail "$dat: reading its text failed"
  cmp -s "$dat" "$out/back.DAT" || fail "$dat: its text does not give its bytes back"
  if [ "$dat" = "$beyond" ]; then
    for said in "マニラの気温 45 は入力欄の範囲" "バスコの気温 42 は" "低気圧の中心気圧 885 は" "北緯12度、東経165度は"; do
      grep -q "$said" "$out/read.err" || fail "$dat: the reading does not name \"$said\": $(cat "$out/read.err")"
    done
  fi
  whole=$((whole + 1))
done
[ "$whole" -ge 4 ] || fail "only $whole files came back whole: the check proves little"
echo "render_text_round_trip_test: $whole files came back byte for byte"
