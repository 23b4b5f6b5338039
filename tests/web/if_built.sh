#!/bin/sh
# Runs a test of the browser edition if `make web` has built what it needs
# (and the browser it runs in is there);
# otherwise says what is missing and exits 77, which ctest reports as a skip:
# a tree configured without the browser build has nothing of it to test.
#   if_built.sh FILE... -- COMMAND [ARG...]
set -eu
missing=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  [ -e "$1" ] || missing="$missing $1"
  shift
done
[ $# -gt 0 ] || { echo "if_built.sh: no command after --" >&2; exit 2; }
shift
if [ -n "$missing" ]; then
  echo "SKIPPED: missing:$missing (the browser edition is built by \"make web\"; the browsers are Debian's chromium and firefox-esr)."
  exit 77
fi
exec "$@"
