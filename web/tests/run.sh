#!/bin/sh
# Runs page tests (node's test runner, headless chromium) over the built site.
# The npm packages come from the committed lock file, installed once into
# web/tests/node_modules; tests started together wait for one another here.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
flock "$here/.npm-ci.lock" sh -c '
  if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi'
exec node --test --test-concurrency=1 "$@"
