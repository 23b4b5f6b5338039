#!/bin/sh
# Lighthouse's scores of the page as the project's server sends it, on
# Debian's chromium: the mobile preset (slow 4G, a 4x slower processor) and
# the desktop one, with the metrics behind performance and every audit of
# accessibility and best practices that did not pass. Speed is measured
# here, never in a test.
#
#   bench/lighthouse.sh [RUNS]      RUNS runs of each preset (default 1)
#
# Needs make web; Lighthouse comes from the npm registry as
# bench/lighthouse/package-lock.json pins it, into bench/lighthouse/node_modules.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1}
site=$here/build-web/site
[ -f "$site/index.html" ] || { echo "lighthouse.sh: $site: no site (make web first)" >&2; exit 1; }
(cd "$here/bench/lighthouse" &&
  { [ -f node_modules/.package-lock.json ] && [ ! package-lock.json -nt node_modules/.package-lock.json ] ||
    npm ci --no-audit --no-fund --loglevel=error; })

out=$(mktemp -d "${TMPDIR:-/tmp}/soraz-lighthouse.XXXXXX")
node "$here/web/serve-site.js" --port 0 "$site" >"$out/address" &
server=$!
trap 'kill $server 2>/dev/null; [ -n "${SORAZ_LIGHTHOUSE_KEEP:-}" ] || rm -rf "$out"' EXIT INT TERM
while [ ! -s "$out/address" ]; do
  kill -0 $server 2>/dev/null || { echo "lighthouse.sh: the server did not start" >&2; exit 1; }
  sleep 0.1
done
url=$(cat "$out/address")

flags="--headless=new --disable-gpu --disable-background-networking --no-first-run"
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"
echo "Lighthouse $("$here/bench/lighthouse/node_modules/.bin/lighthouse" --version) on $(/usr/bin/chromium --version 2>/dev/null)"
for preset in mobile desktop; do
  i=1
  while [ "$i" -le "$runs" ]; do
    set -- --quiet --output=json --output-path="$out/$preset-$i.json" --chrome-flags="$flags" \
      --only-categories=performance,accessibility,best-practices
    [ "$preset" = desktop ] && set -- "$@" --preset=desktop
    CHROME_PATH=/usr/bin/chromium "$here/bench/lighthouse/node_modules/.bin/lighthouse" "$url" "$@"
    node "$here/bench/lighthouse/summary.js" "$preset" "$out/$preset-$i.json"
    i=$((i + 1))
  done
done
