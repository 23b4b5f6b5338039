// The archive in the page: three evenings taken down one after another,
// the page opened again, all three listed and each opened back byte for
// byte; the archive exported as the desktop's zip, unpacked into a folder
// the desktop's renderer draws, and imported back into another browser's
// page; a full store and a refused zip losing nothing.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const s = require('./support');

const kEvenings = [
  { sample: 'WINTER.DAT', noted: '2027年1月1日16時', name: '2027/01-01-16' },
  { sample: 'SPRING.DAT', noted: '2027/1/2 16:00', name: '2027/01-02-16' },
  { sample: 'TYPHOON.DAT', noted: '２０２７年１月３日１６時', name: '2027/01-03-16' },
];

// The evenings kept in the page's IndexedDB, by name, each file's bytes.
function kept(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const r = indexedDB.open('soraz-archive');
        r.onsuccess = () => {
          const all = r.result.transaction('evenings').objectStore('evenings').getAll();
          all.onsuccess = () => {
            const out = {};
            for (const e of all.result)
              out[e.name] = Object.fromEntries(Object.entries(e.files).map(([k, v]) => [k, [...v]]));
            r.result.close();
            resolve(out);
          };
          all.onerror = () => reject(all.error);
        };
        r.onerror = () => reject(r.error);
      }),
  );
}

async function waitKept(page, count) {
  await page.waitForFunction(
    (n) =>
      new Promise((resolve) => {
        const r = indexedDB.open('soraz-archive');
        r.onsuccess = () => {
          const c = r.result.transaction('evenings').objectStore('evenings').count();
          c.onsuccess = () => {
            r.result.close();
            resolve(c.result === n);
          };
        };
      }),
    {},
    count,
  );
}

async function note(page, text) {
  const boxes = await page.$$('input[aria-label="観測日時"]');
  for (const b of boxes) {
    if (await b.evaluate((e) => e.offsetParent !== null)) {
      await b.click({ clickCount: 3 });
      await b.type(text);
      return;
    }
  }
  throw new Error('no 観測日時 box shown');
}

async function newBulletin(page, answer = '#Kakunin2Ok') {
  await page.click('#cntInput summary');
  await page.click('#cntNew');
  const answered = s.dialogClosed(page, '#Kakunin2');
  await page.click(answer);
  await answered;
}

async function openArchive(page, count) {
  await page.click('#cntFile summary');
  await page.click('#cntKiroku');
  await page.waitForFunction((n) => document.getElementById('Kiroku').dataset.listed === String(n), {}, count);
  return page.$$eval('#lstKiroku li', (l) => l.map((li) => li.dataset.name));
}

function entriesDat(page) {
  return page.evaluate(() => [...Soraz.session.entriesDat()]);
}

test('the archive in the page', async (t) => {
  const server = await s.serve();
  const { browser, close } = await s.launch();
  t.after(async () => {
    await close();
    await server.stop();
  });
  const dir = s.tempDir();
  // Each sample as the program itself writes its entries.
  const written = {};
  for (const e of kEvenings) {
    const out = path.join(dir, e.sample);
    s.render(['--dat', out, path.join(s.kSamples, e.sample)]);
    written[e.name] = [...fs.readFileSync(out)];
  }
  let page = await s.openPage(browser, server.url);
  let zip;

  await t.test('three evenings taken down, the page opened again, each opened back byte for byte', async () => {
    for (const [i, e] of kEvenings.entries()) {
      const before = await s.openFile(page, path.join(s.kSamples, e.sample));
      await page.waitForFunction((n) => Number(document.getElementById('Picture1').dataset.drawn) > n, {}, before);
      await note(page, e.noted);
      await newBulletin(page);
      await waitKept(page, i + 1);
    }
    const url = page.url();
    await page.close();
    page = await s.openPage(browser, url);
    const names = await openArchive(page, 3);
    assert.deepEqual(names, kEvenings.map((e) => e.name).reverse());
    const files = await kept(page);
    for (const e of kEvenings) {
      assert.deepEqual(files[e.name]['.DAT'], written[e.name], e.name);
      assert.match(Buffer.from(files[e.name]['.thumb.svg']).toString(), /<svg [^>]*width="160"/);
    }
    for (const e of kEvenings) {
      await page.click(`#lstKiroku li[data-name="${e.name}"]`);
      await page.click('#KirokuOpen');
      await page.waitForFunction((n) => document.getElementById('Kiroku').dataset.opened === n, {}, e.name);
      assert.deepEqual(await entriesDat(page), written[e.name], e.name);
      assert.equal((await s.state(page)).unsaved, false);
    }
    // Opened and filed again, no evening doubles.
    await newBulletin(page);
    await waitKept(page, 3);
    assert.deepEqual(page.errors, []);
  });

  await t.test('the days played on the map in turn, oldest first, Esc stopping after the day shown', async () => {
    const entries = await entriesDat(page);
    await page.$eval('#KirokuJikan', (e) => {
      e.value = '0.05';
    });
    const play = async () => {
      await page.evaluate(() => delete document.getElementById('Picture1').dataset.playShown);
      await page.click('#KirokuPlay');
      await page.waitForFunction(() => document.getElementById('Picture1').dataset.playShown);
      await page.waitForFunction(() => !document.getElementById('Picture1').dataset.playing);
      return JSON.parse(await page.$eval('#Picture1', (e) => e.dataset.playShown));
    };
    assert.deepEqual(
      await play(),
      kEvenings.map((e) => e.name),
    );
    // The last day is on the map, drawn as the renderer draws its file.
    const last = path.join(dir, 'last.svg');
    s.render(['--svg', last, path.join(s.kSamples, kEvenings[2].sample)]);
    const asShown = await page.evaluate(
      (svg) => {
        const d = document.createElement('div');
        d.innerHTML = svg;
        return d.innerHTML;
      },
      fs.readFileSync(last, 'utf8'),
    );
    assert.equal(await s.mapSvg(page), asShown);
    // Two chosen: from the older to the newer.
    await page.click(`#lstKiroku li[data-name="${kEvenings[2].name}"]`);
    await page.keyboard.down('Control');
    await page.click(`#lstKiroku li[data-name="${kEvenings[1].name}"]`);
    await page.keyboard.up('Control');
    assert.deepEqual(await play(), [kEvenings[1].name, kEvenings[2].name]);
    // Esc while the first day stays: only that one.
    await page.click(`#lstKiroku li[data-name="${kEvenings[0].name}"]`);
    await page.$eval('#KirokuJikan', (e) => {
      e.value = '30';
    });
    await page.evaluate(() => delete document.getElementById('Picture1').dataset.playShown);
    await page.click('#KirokuPlay');
    await page.waitForFunction(() => document.getElementById('Picture1').dataset.playShown);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('Picture1').dataset.playing);
    assert.deepEqual(JSON.parse(await page.$eval('#Picture1', (e) => e.dataset.playShown)), [kEvenings[0].name]);
    // The bulletin at hand stays as it was.
    assert.deepEqual(await entriesDat(page), entries);
  });

  await t.test('exported as the desktop reads it and imported back elsewhere', async () => {
    const d = await s.downloaded(page, () => page.click('#KirokuExport'));
    zip = d.bytes;
    assert.equal(d.name, 'soraz-kiroku.zip');
    // Another program unpacks it into the folder the desktop keeps...
    const folder = path.join(dir, 'folder');
    execFileSync('unzip', ['-qq', path.join(page.downloads, d.name), '-d', folder]);
    for (const e of kEvenings)
      assert.deepEqual([...fs.readFileSync(path.join(folder, e.name + '.DAT'))], written[e.name]);
    // ...which the desktop's renderer draws, every evening.
    const out = execFileSync(process.env.SORAZ_RENDER, [
      '--archive',
      folder,
      '--out',
      path.join(dir, 'drawn'),
    ]).toString();
    assert.match(out, /3 drawn, 0 up to date, 0 not drawn/);

    // A browser with nothing kept takes it in whole.
    const context = await browser.createBrowserContext();
    const other = await s.openPage(browser, server.url, { context });
    const zipFile = path.join(dir, 'moved.zip');
    fs.writeFileSync(zipFile, zip);
    await other.click('#cntFile summary');
    await other.click('#cntKiroku');
    const input = await other.$('#KirokuFile');
    await input.uploadFile(zipFile);
    await other.waitForFunction(() => document.getElementById('Kiroku').dataset.imported);
    assert.deepEqual(JSON.parse(await other.$eval('#Kiroku', (e) => e.dataset.imported)), {
      added: 3,
      same: 0,
      renamed: 0,
    });
    assert.deepEqual(await kept(other), await kept(page));
    // The desktop's folder zipped by another program comes back the same.
    const infozip = path.join(dir, 'infozip.zip');
    execFileSync('zip', ['-0', '-q', '-r', infozip, '.'], { cwd: folder });
    await input.uploadFile(infozip);
    await other.waitForFunction(() => JSON.parse(document.getElementById('Kiroku').dataset.imported).same === 3);
    assert.deepEqual(await kept(other), await kept(page));
    await context.close();
  });

  await t.test('a refused zip and a full store lose nothing', async () => {
    const before = await kept(page);
    const bad = path.join(dir, 'bad.zip');
    fs.writeFileSync(bad, zip.subarray(0, zip.length - 30));
    const input = await page.$('#KirokuFile');
    const notices = await page.$$eval('#notices > div', (l) => l.length);
    await input.uploadFile(bad);
    await page.waitForFunction((n) => document.querySelectorAll('#notices > div').length > n, {}, notices);
    assert.match(await page.$$eval('#notices > div', (l) => l[l.length - 1].textContent), /何も変えていません/);
    assert.deepEqual(await kept(page), before);

    // The store full: said once, the evening at hand kept on the page, the
    // archive as it was.
    const drawn = await s.openFile(page, path.join(s.kSamples, 'WINTER.DAT'));
    await page.waitForFunction((n) => Number(document.getElementById('Picture1').dataset.drawn) > n, {}, drawn);
    await note(page, '2027年1月4日16時');
    const typed = await entriesDat(page);
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    for (let i = 0; i < 2; i++) {
      await page.click('#cntInput summary');
      await page.click('#cntNew');
      let answered = s.dialogClosed(page, '#Kakunin2');
      await page.click('#Kakunin2Ok');
      await answered;
      // Asked again whether to clear anyway: no.
      await page.waitForFunction(() => document.getElementById('Kakunin2').open);
      assert.match(await page.$eval('#Kakunin2Text', (e) => e.textContent), /記録に保存できませんでした/);
      answered = s.dialogClosed(page, '#Kakunin2');
      await page.click('#Kakunin2Cancel');
      await answered;
      assert.deepEqual(await entriesDat(page), typed);
    }
    const full = await page.$$eval('#notices > div', (l) => l.filter((d) => /いっぱい/.test(d.textContent)).length);
    assert.equal(full, 1);
    assert.deepEqual(await kept(page), before);
  });

  await t.test('an opened file saved back into itself, and the map sent where the browser can', async () => {
    assert.equal(await page.$eval('#cntShare', (e) => e.hidden), true, 'no sharing without the browser having it');
    const dat = fs.readFileSync(path.join(s.kSamples, 'WINTER.DAT'));
    const context = await browser.createBrowserContext();
    const other = await s.openPage(browser, server.url, {
      context,
      beforeLoad: (p) =>
        p.evaluateOnNewDocument(
          (bytes) => {
            // What the installed page gets from the system and the browser.
            window.sent = null;
            window.saved = null;
            Object.defineProperty(navigator, 'canShare', {
              configurable: true,
              value: (d) => Array.isArray(d.files) && d.files.length > 0,
            });
            Object.defineProperty(navigator, 'share', {
              configurable: true,
              value: async (d) => {
                window.sent = await Promise.all(
                  d.files.map(async (f) => ({
                    name: f.name,
                    type: f.type,
                    bytes: [...new Uint8Array(await f.arrayBuffer())],
                  })),
                );
              },
            });
            const handle = {
              name: 'MINE.DAT',
              getFile: async () => new File([new Uint8Array(bytes)], 'MINE.DAT'),
              requestPermission: async () => 'granted',
              createWritable: async () => {
                const parts = [];
                return {
                  write: async (b) => parts.push(...new Uint8Array(b)),
                  close: async () => {
                    window.saved = parts;
                  },
                  abort: async () => {},
                };
              },
            };
            // Chromium has its own, which only the system feeds.
            Object.defineProperty(window, 'launchQueue', {
              configurable: true,
              value: { setConsumer: (consumer) => setTimeout(() => consumer({ files: [handle] }), 0) },
            });
          },
          [...dat],
        ),
    });
    await other.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
    await other.click('#cntFile summary');
    await other.click('#cntSave');
    await other.waitForFunction(() => window.saved !== null);
    const out = path.join(dir, 'MINE.DAT');
    s.render(['--dat', out, path.join(s.kSamples, 'WINTER.DAT')]);
    assert.deepEqual(await other.evaluate(() => window.saved), [...fs.readFileSync(out)]);
    assert.deepEqual(fs.readdirSync(other.downloads), [], 'saved back, not downloaded');

    await other.click('#cntFile summary');
    await other.click('#cntShare');
    await other.waitForFunction(() => window.sent !== null);
    const sent = await other.evaluate(() => window.sent);
    assert.deepEqual(
      sent.map((f) => [f.name, f.type]),
      [
        ['MINE.png', 'image/png'],
        ['MINE.DAT', 'application/octet-stream'],
      ],
    );
    const png = Buffer.from(sent[0].bytes);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [802, 802]);
    assert.deepEqual(sent[1].bytes, [...fs.readFileSync(out)]);
    await context.close();
  });
  await t.test('a new bulletin does not carry the date before into the next filing', async () => {
    const context = await browser.createBrowserContext();
    const fresh = await s.openPage(browser, server.url, { context });
    const take = async (sample) => {
      const before = await s.openFile(fresh, path.join(s.kSamples, sample));
      await fresh.waitForFunction((n) => Number(document.getElementById('Picture1').dataset.drawn) > n, {}, before);
    };
    await take('WINTER.DAT');
    await note(fresh, '2026年12月29日16時');
    await newBulletin(fresh);
    await waitKept(fresh, 1);
    // Every window's box, shown or not, is empty for the evening after.
    assert.deepEqual(await fresh.$$eval('input[aria-label="観測日時"]', (l) => [...new Set(l.map((b) => b.value))]), [
      '',
    ]);
    await take('SPRING.DAT');
    await newBulletin(fresh);
    await waitKept(fresh, 2);
    const names = await openArchive(fresh, 2);
    assert.equal(names.filter((n) => n === '2026/12-29-16').length, 1, names.join(' '));
    for (const n of names) assert.doesNotMatch(n, /^\d{4}\/\d\d-\d\d-\d\d-\d+$/, `${n} is no second take`);
    assert.deepEqual(fresh.errors, []);
    await context.close();
  });
});
