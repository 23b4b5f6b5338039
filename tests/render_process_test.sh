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

# The page's font comes from a file: one that cannot be read as a font
# gives a message naming it, and no page.
head -c 70000 /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf >"$out/cut.ttf"
echo "not a font" >"$out/text.ttf"
: >"$out/empty.ttf"
for font in "$out/missing.ttf" "$out/cut.ttf" "$out/text.ttf" "$out/empty.ttf" "$out"; do
  status=0
  SORAZ_LABEL_FONT=$font "$renderer" --pdf "$out/bad.pdf" "$input" 2>"$out/font.err" || status=$?
  [ "$status" = 1 ] || fail "a page with the font $font ended with status $status: $(cat "$out/font.err")"
  grep -q "bad.pdf: the page could not be made: the font of the labels cannot be read: $font" "$out/font.err" ||
    fail "no message naming the font $font: $(cat "$out/font.err")"
  [ ! -e "$out/bad.pdf" ] || fail "a page was written with the font $font"
done

# A save to a node that is not a file leaves the node as it was: a named
# pipe a program reads gets the bytes, a pipe no one reads is refused with
# a message, and a character device (the same one as /dev/null, under a
# name of the test's own) is written through.
"$renderer" --dat "$out/ref.DAT" "$input" || fail "the reference save failed"
mkfifo "$out/pipe.DAT"
exec 3<>"$out/pipe.DAT"
"$renderer" --dat "$out/pipe.DAT" "$input" || fail "a save into a pipe that is read failed"
head -c "$(wc -c <"$out/ref.DAT")" <&3 >"$out/through.DAT"
exec 3<&-
cmp -s "$out/ref.DAT" "$out/through.DAT" || fail "the pipe did not get the saved bytes"
[ -p "$out/pipe.DAT" ] || fail "the pipe was replaced"
if "$renderer" --dat "$out/pipe.DAT" "$input" 2>"$out/pipe.err"; then
  fail "a save into a pipe no one reads succeeded"
fi
grep -q "名前付きパイプを読んでいるプログラムがない" "$out/pipe.err" || fail "no message for the unread pipe: $(cat "$out/pipe.err")"
[ -p "$out/pipe.DAT" ] || fail "the unread pipe was replaced"
if "$renderer" --pdf "$out/pipe.DAT" "$input" 2>"$out/pipe.err"; then
  fail "a page into a pipe no one reads succeeded"
fi
grep -q "名前付きパイプを読んでいるプログラムがない" "$out/pipe.err" || fail "no message for the page's unread pipe: $(cat "$out/pipe.err")"
[ -p "$out/pipe.DAT" ] || fail "the unread pipe was replaced by the page"
if [ "$(id -u)" = 0 ]; then
  mknod "$out/null.DAT" c 1 3
  chmod 666 "$out/null.DAT"
  "$renderer" --dat "$out/null.DAT" "$input" || fail "a save into a character device failed"
  [ -c "$out/null.DAT" ] || fail "the character device was replaced by $(stat -c %F "$out/null.DAT")"
  "$renderer" --pdf "$out/null.DAT" "$input" || fail "a page into a character device failed"
  [ -c "$out/null.DAT" ] || fail "the character device was replaced by the page"
else
  echo "render_process_test: the character device case needs root, skipped"
fi
echo "render_process_test: passed"
