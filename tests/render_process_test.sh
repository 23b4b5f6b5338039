#!/bin/sh
# soraz-render as a whole process: no output loads Qt. The program links no
# Qt library at all, the SVG, the PNG and the PDF page are made without
# loading one, and the PNG and the page come from cairo.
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

ldd "$renderer" >"$out/ldd" || fail "ldd cannot read $renderer"
grep -q "libcairo" "$out/ldd" || fail "the renderer does not link cairo: the check below proves nothing"
! grep -q "libQt6" "$out/ldd" || fail "the renderer links Qt: $(grep -o 'libQt6[A-Za-z]*' "$out/ldd" | sort -u)"

# The loader names every library it opens, whatever the output.
for output in svg png pdf; do
  LD_DEBUG=libs "$renderer" --$output "$out/w.$output" "$input" 2>"$out/$output-libs" || fail "$output run failed"
  grep -q "libcairo" "$out/$output-libs" || fail "the loader's list of the $output run names no cairo: it proves nothing"
  ! grep -q "libQt6" "$out/$output-libs" ||
    fail "Qt was loaded for $output: $(grep -o 'libQt6[A-Za-z]*' "$out/$output-libs" | sort -u)"
done
grep -q "<svg" "$out/w.svg" || fail "no SVG written"
[ "$(head -c 8 "$out/w.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG written"
[ "$(head -c 5 "$out/w.pdf")" = "%PDF-" ] || fail "no PDF written"

echo "render_process_test: passed"
