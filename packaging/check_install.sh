#!/bin/sh
# Installs the build in BUILD into a temporary DESTDIR, as a package would,
# and checks what a desktop expects: every file in its place, the desktop
# entry and the AppStream metadata valid for Debian's validators, the
# manual page readable, and the installed renderer working on an installed
# sample.
set -eu
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

id=io.github.soraz.Soraz
for f in bin/soraz bin/soraz-render share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/32x32/apps/soraz.png share/man/man1/soraz-render.1 share/soraz/samples/WINTER.DAT; do
  [ -f "$dest/usr/$f" ] || { echo "not installed: /usr/$f"; exit 1; }
done
[ -x "$dest/usr/bin/soraz" ] && [ -x "$dest/usr/bin/soraz-render" ]

desktop-file-validate "$dest/usr/share/applications/$id.desktop"
grep -q '^Name\[ja\]=' "$dest/usr/share/applications/$id.desktop"
grep -q '^Categories=.*Education;.*Science;' "$dest/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$dest/usr/share/metainfo/$id.metainfo.xml"

# groff reports a broken manual page on standard error.
warnings=$(groff -man -Tutf8 -ww -z "$dest/usr/share/man/man1/soraz-render.1" 2>&1)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }

# The installed renderer draws the PNG and the page without Qt, and nothing
# of Qt is installed for it.
if ldd "$dest/usr/bin/soraz-render" | grep -q libQt6; then
  echo "the installed soraz-render needs Qt:"
  ldd "$dest/usr/bin/soraz-render" | grep libQt6
  exit 1
fi
[ ! -e "$dest/usr/lib/soraz" ] && [ -z "$(find "$dest/usr" -name 'soraz-render-picture*')" ] || {
  echo "a picture module is still installed"
  exit 1
}
"$dest/usr/bin/soraz-render" --svg "$dest/w.svg" --png "$dest/w.png" --pdf "$dest/w.pdf" \
  "$dest/usr/share/soraz/samples/WINTER.DAT"
grep -q '<line ' "$dest/w.svg"
head -c 8 "$dest/w.png" | grep -q PNG
head -c 5 "$dest/w.pdf" | grep -q '%PDF-'
echo "installed and valid"
