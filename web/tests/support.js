// What every page test needs: the built site served on 127.0.0.1 (a port the
// system picks), Debian's chromium started headless with a profile of its
// own, downloads caught in a fresh folder, and the desktop's soraz-render to
// hold the page's results against.
'use strict';

const fs = require('node:fs');
const fsp = require('node:fs/promises');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const puppeteer = require('puppeteer-core');
const { createSiteServer } = require('../serve-site.js');

const kRoot = path.resolve(__dirname, '..', '..');
const kSite = path.resolve(process.env.SORAZ_WEB_SITE || path.join(kRoot, 'build-web', 'site'));
const kRender = path.resolve(process.env.SORAZ_RENDER || path.join(kRoot, 'build', 'soraz-render'));
const kSamples = path.join(kRoot, 'samples');
const kChromium = process.env.SORAZ_CHROMIUM || '/usr/bin/chromium';
// How long any one wait of a test may take: what a 2-core machine busy with
// a parallel build needs to start a browser, compile the module and draw.
const kWait = 90000;

// Every folder a test makes goes when the test process ends.
const made = [];
process.on('exit', () => {
  for (const dir of made) fs.rmSync(dir, { recursive: true, force: true });
});
function mkdtemp(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  made.push(dir);
  return dir;
}

// The site as the project's own server sends it (compressed copies, cache
// lifetimes); `stop()` closes it and every open connection, so a page that
// asks afterwards meets a refused connection.
async function serve(dir = kSite) {
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    throw new Error(`no site in ${dir}: run "make web" first`);
  }
  const sockets = new Set();
  const server = createSiteServer(dir);
  server.on('connection', (sock) => {
    sockets.add(sock);
    sock.on('close', () => sockets.delete(sock));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    stop: () =>
      new Promise((resolve) => {
        for (const sock of sockets) sock.destroy();
        server.close(() => resolve());
      }),
  };
}

// The engine the page tests run in: SORAZ_BROWSER=chromium (the default)
// or firefox, Debian's own either way, driven over WebDriver BiDi for
// Firefox; nothing is downloaded.
const kEngine = process.env.SORAZ_BROWSER || 'chromium';
const kFirefox = process.env.SORAZ_FIREFOX || '/usr/bin/firefox-esr';
if (!['chromium', 'firefox'].includes(kEngine)) throw new Error(`SORAZ_BROWSER=${kEngine}: chromium or firefox`);

function launchOptions(profile, downloads) {
  const common = {
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: 1280, height: 900 },
    protocolTimeout: 2 * kWait,
    downloadBehavior: { policy: 'allow', downloadPath: downloads },
  };
  if (kEngine === 'firefox') {
    return {
      ...common,
      browser: 'firefox',
      executablePath: kFirefox,
      extraPrefsFirefox: {
        // A microphone that plays a tone and needs no one to allow it.
        'media.navigator.streams.fake': true,
        'media.navigator.permission.disabled': true,
        'browser.shell.checkDefaultBrowser': false,
        // The default context's downloads, which BiDi sets only for
        // contexts it makes.
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        // The downloads panel opens over the page after a save and takes the
        // focus from it: keys still reach the page but no box hears of the
        // focus, as a person's clicking back into the page would give.
        'browser.download.alwaysOpenPanel': false,
      },
    };
  }
  const args = [
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-dev-shm-usage',
    // A microphone that plays a tone and needs no one to allow it.
    '--use-fake-device-for-media-stream',
    '--use-fake-ui-for-media-stream',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return { ...common, executablePath: kChromium, args };
}

// The browser, each of its contexts with its downloads caught in a folder
// of its own (`context.downloads`).
async function launch() {
  const profile = mkdtemp(`soraz-${kEngine}-`);
  const downloads = mkdtemp('soraz-downloads-');
  const browser = await puppeteer.launch(launchOptions(profile, downloads));
  browser.defaultBrowserContext().downloads = downloads;
  const createContext = browser.createBrowserContext.bind(browser);
  browser.createBrowserContext = async (options = {}) => {
    const dir = mkdtemp('soraz-downloads-');
    const context = await createContext({ downloadBehavior: { policy: 'allow', downloadPath: dir }, ...options });
    context.downloads = dir;
    return context;
  };
  const close = async () => {
    await browser.close().catch(() => {});
    await fsp.rm(profile, { recursive: true, force: true }).catch(() => {});
  };
  return { browser, close, profile };
}

// A page that has loaded the site and its module, with its downloads caught
// in `downloads` and its messages kept in `errors`.
async function openPage(browser, url, { viewport, context, beforeLoad } = {}) {
  const page = await newPage(context || browser);
  if (viewport) await page.setViewport(viewport);
  // What the page is to find in place of the browser's own (a fake voice).
  if (beforeLoad) await beforeLoad(page);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(url, { waitUntil: 'load' });
  await waitReady(page);
  page.downloads = page.browserContext().downloads;
  page.errors = errors;
  return page;
}

// A tab whose waits all have the test's deadline.
async function newPage(where) {
  const page = await where.newPage();
  page.setDefaultTimeout(kWait);
  return page;
}

async function waitReady(page) {
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
}

// Resolves once the page has handled the close of `dialog` (its answer
// given): the page's own listener was added when the dialog opened, so it
// runs first, and what it awaits settles before the next task.
function dialogClosed(page, selector) {
  return page.evaluate(
    (sel) =>
      new Promise((resolve) => {
        document.querySelector(sel).addEventListener('close', () => setTimeout(resolve, 0), { once: true });
      }),
    selector,
  );
}

// Resolves when the page's storage holds something other than `old` under
// `key`: at once if it already does, else on the storage event another tab's
// write sends. (A tab in the background draws no frames, so a wait that
// polls on animation frames would never look again there.)
function storageChanged(page, key, old) {
  return page.evaluate(
    (k, before, wait) =>
      new Promise((resolve, reject) => {
        if (localStorage.getItem(k) !== before) return resolve();
        const timer = setTimeout(() => reject(new Error(`${k} was not written within ${wait} ms`)), wait);
        window.addEventListener('storage', function seen(e) {
          if (e.key === k && localStorage.getItem(k) !== before) {
            clearTimeout(timer);
            window.removeEventListener('storage', seen);
            resolve();
          }
        });
      }),
    key,
    old,
    kWait,
  );
}

// The file the page downloads while `action` runs.
async function downloaded(page, action, timeout = kWait) {
  const before = new Set(fs.readdirSync(page.downloads));
  await action();
  const end = Date.now() + timeout;
  // A download is done when nothing of it is still being written and what
  // is there stands the same over two looks: Firefox puts an empty file
  // under the final name while it writes a .part (or a file of a name of its
  // own, renamed at the end) beside it; no download of these tests is empty.
  let seen = '';
  while (Date.now() < end) {
    const fresh = fs.readdirSync(page.downloads).filter((f) => !before.has(f));
    const sizes = new Map();
    for (const f of fresh) {
      try {
        sizes.set(f, fs.statSync(path.join(page.downloads, f)).size);
      } catch {
        // Renamed away between the listing and the look.
      }
    }
    const writing = fresh.some((f) => /\.(crdownload|part)$/.test(f) || !sizes.get(f));
    const done = [...sizes].filter(([f]) => !/\.(crdownload|part)$/.test(f));
    if (!writing && done.length) {
      const now = JSON.stringify(done);
      if (now === seen) {
        try {
          return { name: done[0][0], bytes: fs.readFileSync(path.join(page.downloads, done[0][0])) };
        } catch {
          // Gone after all: look again.
        }
      }
      seen = now;
    } else {
      seen = '';
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('nothing was downloaded');
}

// The map as the page saves it with 天気図を画像で保存, as SVG: the bytes the
// listener gets. The file is removed, so the next save of the same name is
// a new file again.
async function savedSvg(page) {
  const file = await downloaded(page, async () => {
    await page.click('#cntFile summary');
    await page.click('#cntZuSave');
    await page.click('#ZuSvg');
  });
  fs.rmSync(path.join(page.downloads, file.name));
  return file.bytes.toString('utf8');
}

// soraz-render's output of one run, as bytes.
function render(args) {
  return execFileSync(kRender, args, { maxBuffer: 64 * 1024 * 1024, stdio: ['ignore', 'pipe', 'pipe'] });
}

function tempDir() {
  return mkdtemp('soraz-webtest-');
}

// The map as the page shows it.
function mapSvg(page) {
  return page.$eval('#mapcontent', (e) => e.innerHTML);
}

// The state of the page's bulletin, from the module.
function state(page) {
  return page.evaluate(() => Soraz.session.state());
}

async function openFile(page, file) {
  const drawn = await page.$eval('#Picture1', (e) => Number(e.dataset.drawn || 0));
  const input = await page.$('#FileMei');
  await input.uploadFile(file);
  return drawn;
}

module.exports = {
  kWait,
  kEngine,
  kRoot,
  kSite,
  kRender,
  kSamples,
  serve,
  launch,
  openPage,
  newPage,
  waitReady,
  dialogClosed,
  storageChanged,
  downloaded,
  savedSvg,
  render,
  tempDir,
  mapSvg,
  state,
  openFile,
};
