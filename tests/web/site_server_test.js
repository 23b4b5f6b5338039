// The project's server over the built site: which copy it sends for which
// Accept-Encoding, with which type and cache lifetime, what it refuses, and
// that every compressed copy is its file's bytes.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { createSiteServer, encodings } = require('../../web/serve-site.js');

const site = path.resolve(process.env.SORAZ_SITE || path.join(__dirname, '..', '..', 'build-web', 'site'));
const loader = fs.readFileSync(path.join(site, 'soraz.js'), 'utf8');
const [, glue, wasm] = /glue: '([^']+)', wasm: '([^']+)'/.exec(loader);

function get(port, pathname, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: pathname, method, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
}

function decoded(r) {
  const enc = r.headers['content-encoding'];
  if (enc === 'br') return zlib.brotliDecompressSync(r.body);
  if (enc === 'gzip') return zlib.gunzipSync(r.body);
  return r.body;
}

test('the site server', async (t) => {
  const server = createSiteServer(site);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  t.after(() => new Promise((resolve) => server.close(resolve)));

  await t.test('the loader names module files of the site, by their content', () => {
    assert.match(glue, /^soraz-core\.[0-9a-f]{12}\.js$/);
    assert.match(wasm, /^soraz-core\.[0-9a-f]{12}\.wasm$/);
    assert.deepEqual(fs.readFileSync(path.join(site, wasm)), fs.readFileSync(path.join(site, 'soraz-core.wasm')));
    for (const page of ['index.html', 'sw.js']) {
      const text = fs.readFileSync(path.join(site, page), 'utf8');
      assert.ok(text.includes(glue) && text.includes(wasm), `${page} names ${glue} and ${wasm}`);
    }
  });

  await t.test('the worker keeps every script of the site for offline use, and the page asks for each early', () => {
    const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
    const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    // The page's scripts of the source: an old build may keep one no longer used.
    const source = path.join(__dirname, '..', '..', 'web', 'site');
    const scripts = ['soraz.js', ...fs.readdirSync(source).filter((f) => f.endsWith('.js') && f !== 'sw.js')];
    assert.ok(scripts.includes('main.js') && scripts.includes('soraz.js'), scripts.join(' '));
    for (const f of scripts) {
      assert.ok(worker.includes(`'${f}'`), `sw.js caches ${f}`);
      if (f !== 'main.js' && f !== 'soraz.js')
        assert.ok(page.includes(`rel="modulepreload" href="${f}"`), `index.html preloads ${f}`);
    }
  });

  await t.test('Accept-Encoding chooses the copy', async () => {
    const cases = [
      // [path, Accept-Encoding, encoding sent, type, cache]
      ['/', 'gzip, deflate, br', 'br', 'text/html; charset=utf-8', 'no-cache'],
      ['/index.html', 'gzip', 'gzip', 'text/html; charset=utf-8', 'no-cache'],
      ['/main.js', '', undefined, 'text/javascript; charset=utf-8', 'no-cache'],
      ['/style.css', 'br;q=0, gzip;q=0.5', 'gzip', 'text/css; charset=utf-8', 'no-cache'],
      ['/sw.js', 'identity', undefined, 'text/javascript; charset=utf-8', 'no-cache'],
      ['/manifest.webmanifest', '*', 'br', 'application/manifest+json', 'no-cache'],
      [`/${wasm}`, 'br', 'br', 'application/wasm', 'public, max-age=31536000, immutable'],
      [`/${glue}`, 'gzip, br', 'br', 'text/javascript; charset=utf-8', 'public, max-age=31536000, immutable'],
      ['/soraz-core.wasm', 'gzip', 'gzip', 'application/wasm', 'no-cache'],
      ['/icon-192.png', 'gzip, br', undefined, 'image/png', 'no-cache'],
      ['/samples/WINTER.DAT', 'br', 'br', 'application/octet-stream', 'no-cache'],
    ];
    for (const [pathname, accept, encoding, type, cache] of cases) {
      const r = await get(port, pathname, accept ? { 'accept-encoding': accept } : {});
      const what = `${pathname} (${accept || 'no Accept-Encoding'})`;
      assert.equal(r.status, 200, what);
      assert.equal(r.headers['content-encoding'], encoding, what);
      assert.equal(r.headers['content-type'], type, what);
      assert.equal(r.headers['cache-control'], cache, what);
      assert.equal(r.headers.vary, 'Accept-Encoding', what);
      assert.equal(Number(r.headers['content-length']), r.body.length, what);
      const file = path.join(site, pathname === '/' ? 'index.html' : decodeURIComponent(pathname.slice(1)));
      assert.deepEqual(decoded(r), fs.readFileSync(file), `${what}: the file's bytes`);
    }
  });

  await t.test('every compressed copy beside a file is that file', () => {
    const walk = (dir) =>
      fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
        const p = path.join(dir, e.name);
        return e.isDirectory() ? walk(p) : [p];
      });
    const files = walk(site).filter((f) => !/\.(gz|br)$/.test(f));
    let copies = 0;
    for (const f of files) {
      const bytes = fs.readFileSync(f);
      if (!f.endsWith('.png')) {
        assert.ok(fs.existsSync(f + '.gz') && fs.existsSync(f + '.br'), `${f}: both copies`);
      }
      if (fs.existsSync(f + '.gz')) {
        assert.deepEqual(zlib.gunzipSync(fs.readFileSync(f + '.gz')), bytes, f + '.gz');
        copies++;
      }
      if (fs.existsSync(f + '.br')) {
        assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(f + '.br')), bytes, f + '.br');
        copies++;
      }
    }
    assert.ok(copies >= 2 * 20, `${copies} copies`);
  });

  await t.test('what is refused', async () => {
    const cases = [
      // [method, path, status]
      ['GET', '/no-such-file.js', 404],
      ['GET', '/../CMakeLists.txt', 404],
      ['GET', '/%2e%2e/%2e%2e/CMakeLists.txt', 404],
      ['GET', '/samples/%2e%2e%2f%2e%2e%2fREADME.md', 404],
      ['GET', '/index.html.br', 404],
      ['GET', '/%E0%A4%A', 404],
      ['GET', '/index.html%00.png', 404],
      ['POST', '/index.html', 405],
      ['PUT', '/index.html', 405],
    ];
    for (const [method, pathname, status] of cases) {
      const r = await get(port, pathname, {}, method);
      assert.equal(r.status, status, `${method} ${pathname}`);
    }
  });

  await t.test('a copy the browser holds is not sent again, and HEAD sends no body', async () => {
    const first = await get(port, '/main.js', { 'accept-encoding': 'br' });
    const again = await get(port, '/main.js', { 'accept-encoding': 'br', 'if-none-match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    // Another encoding is another representation.
    const gz = await get(port, '/main.js', { 'accept-encoding': 'gzip', 'if-none-match': first.headers.etag });
    assert.equal(gz.status, 200);
    assert.notEqual(gz.headers.etag, first.headers.etag);
    const head = await get(port, '/main.js', { 'accept-encoding': 'br' }, 'HEAD');
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(head.headers['content-length'], first.headers['content-length']);
  });

  await t.test('Accept-Encoding as browsers and proxies write it', () => {
    const cases = [
      ['gzip, deflate, br, zstd', ['br', 'gzip']],
      ['gzip;q=1.0, br;q=0', ['gzip']],
      ['BR', ['br']],
      ['*;q=0', []],
      ['*', ['br', 'gzip']],
      ['identity', []],
      ['', []],
      ['gzip ; q=0.8', ['gzip']],
    ];
    for (const [header, want] of cases) {
      assert.deepEqual(
        encodings(header).map(([name]) => name),
        want,
        header,
      );
    }
  });
});
