// Soraz.render of one bulletin, many times, under node and in headless
// chromium (Debian's, driven by puppeteer-core), and the time until the
// module is ready. Prints one line per figure; medians of `runs`.
//
//   node bench/web/render_bench.js SITE INPUT [RUNS]
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const {performance} = require('node:perf_hooks');

const [site, input, runsText] = process.argv.slice(2);
const runs = Number(runsText || 300);
const name = path.basename(input);
const bytes = fs.readFileSync(input);

function median(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}
function report(what, times) {
  const s = times.slice().sort((a, b) => a - b);
  console.log(`${what}: median ${median(s).toFixed(3)} ms, min ${s[0].toFixed(3)} ms, max ${s[s.length - 1].toFixed(3)} ms (${s.length} runs)`);
}

async function underNode() {
  const t0 = performance.now();
  const Soraz = require(path.join(site, 'soraz.js'));
  await Soraz.ready;
  console.log(`node: module ready ${(performance.now() - t0).toFixed(1)} ms after require`);
  for (let i = 0; i < 20; ++i) Soraz.renderSync(bytes, {name});
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const t = performance.now();
    Soraz.renderSync(bytes, {name});
    times.push(performance.now() - t);
  }
  report(`node: Soraz.render ${name}`, times);
}

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
const page = '<!DOCTYPE html><meta charset="utf-8"><title>bench</title><script src="soraz.js"></script>';

async function inChromium() {
  let puppeteer;
  try {
    puppeteer = require('puppeteer-core');
  } catch (e) {
    console.log('chromium: skipped, puppeteer-core is not installed (npm install in bench/web)');
    return;
  }
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname === '/bench.html') return res.end(page);
    if (url.pathname === '/input') return res.end(bytes);
    const file = path.join(site, path.normalize(url.pathname));
    if (!file.startsWith(site) || !fs.existsSync(file)) {
      res.statusCode = 404;
      return res.end();
    }
    res.setHeader('Content-Type', types[path.extname(file)] || 'application/octet-stream');
    res.end(fs.readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const address = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless=new'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', args});
  try {
    const loads = [];
    let tab;
    for (let i = 0; i < 10; ++i) {
      tab = await browser.newPage();
      await tab.goto(`${address}/bench.html`);
      // From the start of the navigation to the module ready.
      loads.push(await tab.evaluate(() => Soraz.ready.then(() => performance.now())));
      if (i < 9) await tab.close();
    }
    report('chromium: module ready after navigation start', loads);
    const times = await tab.evaluate(async (name, runs) => {
      const b = new Uint8Array(await (await fetch('/input')).arrayBuffer());
      for (let i = 0; i < 20; ++i) Soraz.renderSync(b, {name});
      const t = [];
      for (let i = 0; i < runs; ++i) {
        const s = performance.now();
        Soraz.renderSync(b, {name});
        t.push(performance.now() - s);
      }
      return t;
    }, name, runs);
    report(`chromium: Soraz.render ${name}`, times);
  } finally {
    await browser.close();
    server.close();
  }
}

underNode().then(inChromium).catch((e) => {
  console.error(e);
  process.exit(1);
});
