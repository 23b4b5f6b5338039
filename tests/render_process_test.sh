#!/bin/sh
# soraz-render as a whole process: the SVG and the isobar file are made
# without loading Qt, the PNG through the picture module beside the program,
# and a program without its module says so.
#   render_process_test.sh RENDERER SAMPLES_DIR
set -eu
renderer=$1
input=$2/WINTER.DAT
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
  echo "render_process_test: $*" >&2
  exit 1
}

# The loader names every library it opens.
LD_DEBUG=libs "$renderer" --svg "$out/w.svg" --cnt "$out/w.CNT" "$input" 2>"$out/svg-libs" || fail "SVG run failed"
grep -q "<svg" "$out/w.svg" || fail "no SVG written"
! grep -q "libQt6" "$out/svg-libs" || fail "Qt was loaded for an SVG: $(grep -o 'libQt6[A-Za-z]*' "$out/svg-libs" | sort -u)"

LD_DEBUG=libs "$renderer" --png "$out/w.png" "$input" 2>"$out/png-libs" || fail "PNG run failed"
grep -q "libQt6Gui" "$out/png-libs" || fail "the PNG run did not load Qt: the loader's list proves nothing"
[ "$(head -c 8 "$out/w.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG written"

mkdir "$out/alone"
cp "$renderer" "$out/alone/soraz-render"
if "$out/alone/soraz-render" --png "$out/alone/w.png" --svg "$out/alone/w.svg" "$input" 2>"$out/alone.err"; then
  fail "a program without its picture module drew a PNG"
fi
grep -q "the picture cannot be drawn" "$out/alone.err" || fail "no message without the module: $(cat "$out/alone.err")"
[ ! -e "$out/alone/w.svg" ] || fail "an SVG was written although the PNG failed"
echo "render_process_test: passed"
