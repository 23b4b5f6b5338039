#!/bin/sh
# Runs a test of the browser edition if `make web` has built what it needs;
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
  echo "SKIPPED: the browser edition is not built (missing:$missing); run \"make web\" first."
  exit 77
fi
exec "$@"
