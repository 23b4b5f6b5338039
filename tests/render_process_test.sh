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
if [ "$(id -u)" = 0 ]; then
  mknod "$out/null.DAT" c 1 3
  chmod 666 "$out/null.DAT"
  "$renderer" --dat "$out/null.DAT" "$input" || fail "a save into a character device failed"
  [ -c "$out/null.DAT" ] || fail "the character device was replaced by $(stat -c %F "$out/null.DAT")"
else
  echo "render_process_test: the character device case needs root, skipped"
fi
echo "render_process_test: passed"
