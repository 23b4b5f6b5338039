#!/bin/sh
# The browser edition against the program: Soraz.render of a full bulletin
# under node and in headless chromium (medians), the module's load time, the
# .wasm's size gzipped, and soraz-render --svg as whole processes (hyperfine)
# on the same file. Speed is measured here, never in a test.
#
#   bench/web_render_bench.sh [RUNS]
#
# Needs make build and make web; puppeteer-core comes from the npm registry
# into bench/web/node_modules on the first run (chromium is Debian's).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-300}
site=$here/build-web/site
renderer=$here/build/soraz-render
input=$here/samples/WINTER.DAT

[ -f "$site/soraz-core.wasm" ] || { echo "web_render_bench: $site: no module (make web first)" >&2; exit 1; }
[ -x "$renderer" ] || { echo "web_render_bench: $renderer: no such program (make build first)" >&2; exit 1; }
[ -d "$here/bench/web/node_modules/puppeteer-core" ] ||
  (cd "$here/bench/web" && npm install --no-audit --no-fund --loglevel=error)

echo "soraz-core.wasm: $(wc -c <"$site/soraz-core.wasm") bytes, $(gzip -9c "$site/soraz-core.wasm" | wc -c) gzipped"
echo "soraz-core.js: $(wc -c <"$site/soraz-core.js") bytes, $(gzip -9c "$site/soraz-core.js" | wc -c) gzipped"
NODE_PATH=$here/bench/web/node_modules node "$here/bench/web/render_bench.js" "$site" "$input" "$runs"

out=$(mktemp -d "${TMPDIR:-/tmp}/soraz-web-bench.XXXXXX")
[ -d /dev/shm ] && { rmdir "$out"; out=$(mktemp -d /dev/shm/soraz-web-bench.XXXXXX); }
trap 'rm -rf "$out"' EXIT
hyperfine -N --warmup 20 --runs "$runs" --export-json "$out/times.json" \
  "$renderer --svg $out/map.svg $input" >/dev/null
python3 -c "
import json, sys
r = json.load(open(sys.argv[1]))['results'][0]
print('native: soraz-render --svg whole process: median %.3f ms, min %.3f ms (%d runs)' % (r['median'] * 1e3, r['min'] * 1e3, len(r['times'])))
" "$out/times.json"
