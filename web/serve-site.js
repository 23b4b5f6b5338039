#!/usr/bin/env node
// Serves the built site as a production server would: each file's brotli or
// gzip copy made beside it at build time when the browser takes that
// encoding, the files named by their content kept by browsers for a year,
// every other file checked again on each use (ETag), nothing outside the
// site's folder. Any static server that does the same will do (README).
//
//   node web/serve-site.js [--host 127.0.0.1] [--port 8023] [SITE]
//
// Required, `createSiteServer(dir)` gives the server unstarted.
'use strict';

const fs = require('node:fs');
const fsp = require('node:fs/promises');
const http = require('node:http');
const path = require('node:path');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.md': 'text/markdown; charset=utf-8',
  '.txt': 'text/plain',
};

// soraz-core.0123456789ab.wasm: the build's names of content.
const kHashed = /\.[0-9a-f]{12}\.[a-z]+$/;
const kYear = 'public, max-age=31536000, immutable';

// The encodings the request takes, best first, of those the site has.
function encodings(header) {
  const taken = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part
      .toLowerCase()
      .split(';')
      .map((p) => p.trim());
    if (!name) continue;
    const q = params.map((p) => /^q\s*=\s*([\d.]+)$/.exec(p)).find(Boolean);
    taken.set(name, q ? Number(q[1]) : 1);
  }
  const star = taken.get('*');
  return [
    ['br', '.br'],
    ['gzip', '.gz'],
  ].filter(([name]) => (taken.has(name) ? taken.get(name) > 0 : star > 0));
}

async function fileOf(root, pathname) {
  let name;
  try {
    name = decodeURIComponent(pathname);
  } catch {
    return null;
  }
  if (name.includes('\0')) return null;
  const file = path.join(root, path.normalize(name));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  // No hidden files, and no compressed copy asked for by its own name.
  if (
    path
      .relative(root, file)
      .split(path.sep)
      .some((p) => p.startsWith('.'))
  )
    return null;
  if (/\.(gz|br)$/.test(file)) return null;
  try {
    const stat = await fsp.stat(file);
    if (stat.isDirectory()) return fileOf(root, path.posix.join(pathname, 'index.html'));
    return stat.isFile() ? { file, stat } : null;
  } catch {
    return null;
  }
}

function createSiteServer(dir) {
  const root = path.resolve(dir);
  return http.createServer(async (req, res) => {
    const head = { 'X-Content-Type-Options': 'nosniff' };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { ...head, Allow: 'GET, HEAD' }).end();
      return;
    }
    const url = new URL(req.url, 'http://site');
    const found = await fileOf(root, url.pathname);
    if (!found) {
      res.writeHead(404, { ...head, 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
      return;
    }
    const { file, stat } = found;
    let send = file;
    let size = stat.size;
    let encoding = '';
    for (const [name, suffix] of encodings(req.headers['accept-encoding'])) {
      try {
        const packed = await fsp.stat(file + suffix);
        // A copy older than its file is not a copy of it.
        if (packed.mtimeMs + 1 < stat.mtimeMs) continue;
        send = file + suffix;
        size = packed.size;
        encoding = name;
        break;
      } catch {
        // No such copy: the next encoding, or the file itself.
      }
    }
    // Each encoding is a representation of its own, with a tag of its own.
    const etag = `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}${encoding && '-' + encoding}"`;
    Object.assign(head, {
      'Content-Type': kTypes[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'Cache-Control': kHashed.test(file) ? kYear : 'no-cache',
      ETag: etag,
      'Last-Modified': stat.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
    });
    if (encoding) head['Content-Encoding'] = encoding;
    const tags = String(req.headers['if-none-match'] || '')
      .split(',')
      .map((t) => t.trim().replace(/^W\//, ''));
    if (tags.includes(etag)) {
      delete head['Content-Encoding'];
      res.writeHead(304, head).end();
      return;
    }
    head['Content-Length'] = String(size);
    res.writeHead(200, head);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(send)
      .on('error', () => res.destroy())
      .pipe(res);
  });
}

module.exports = { createSiteServer, encodings };

if (require.main === module) {
  const args = process.argv.slice(2);
  let host = '127.0.0.1';
  let port = 8023;
  let site = path.join(__dirname, '..', 'build-web', 'site');
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else site = args[i];
  }
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.error(`serve-site: no site in ${site}: run "make web" first`);
    process.exit(1);
  }
  createSiteServer(site)
    .on('error', (e) => {
      console.error(`serve-site: ${e.message}`);
      process.exit(1);
    })
    .listen(port, host, function started() {
      console.log(`http://${host}:${this.address().port}/`);
    });
}
