// A whole bulletin taken down with the keyboard alone, as a listener does,
// against the same bulletin opened as a file: the map, the saved file, a
// reload and undo.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

const kSample = path.join(s.kSamples, 'WINTER.DAT');

// The pressure as a listener types it: the shorthand where the box takes it
// ("21" for 1021, "98" for 998), the whole number elsewhere.
function pressureKeys(p) {
  if (p >= 1000 && p < 1030) return String(p - 1000);
  if (p >= 990 && p < 1000) return String(p - 900);
  return String(p);
}

async function pick(page, code) {
  // A closed list moves with the cursor keys; Home is its first entry.
  await page.keyboard.press('Home');
  for (let i = 0; i < code; i++) await page.keyboard.press('ArrowDown');
}

async function typeBox(page, text) {
  // The box selects its text when the focus comes in.
  await page.keyboard.type(text);
}

async function focused(page) {
  return page.evaluate(() => document.activeElement && document.activeElement.id);
}

async function typeBulletin(page, bulletin) {
  // 各地の天気: the first station row, then the cycle of the window.
  await page.focus('#KansokuData');
  await page.keyboard.press('Home');
  for (let i = 0; i < bulletin.stations.length; i++) {
    const st = bulletin.stations[i];
    assert.equal(await focused(page), 'KansokuData');
    if (!st.reported) {
      await page.keyboard.press('ArrowDown');
      continue;
    }
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'Huukou');
    await pick(page, st.direction);
    await page.keyboard.press('Tab');
    await typeBox(page, String(st.force));
    await page.keyboard.press('Tab');
    await pick(page, st.weather);
    await page.keyboard.press('Tab');
    if (st.pressure) await typeBox(page, pressureKeys(st.pressure));
    await page.keyboard.press('Tab');
    await typeBox(page, String(st.temperature));
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'Tugi');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
  }

  // 船舶の報告: Esc gives the focus to the window's tab, the cursor key
  // goes to the next tab and Return opens it.
  await page.keyboard.press('Escape');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  assert.equal(await focused(page), 'Hokui');
  for (const sh of bulletin.ships) {
    await typeBox(page, String(sh.latitude));
    await page.keyboard.press('Tab');
    await typeBox(page, String(sh.longitude));
    await page.keyboard.press('Tab');
    await pick(page, sh.direction);
    await page.keyboard.press('Tab');
    await typeBox(page, String(sh.force));
    await page.keyboard.press('Tab');
    await pick(page, sh.weather);
    await page.keyboard.press('Tab');
    await typeBox(page, pressureKeys(sh.pressure));
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'Tugi');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
  }

  // 漁業気象.
  await page.keyboard.press('Escape');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  const kinds = await page.evaluate(() => Soraz.codes.fisheryKinds);
  for (const item of bulletin.fishery) {
    if (item.kind === '中心から' || item.kind === 'そこから') {
      await page.keyboard.down('Alt');
      await page.keyboard.press(item.kind === '中心から' ? 'c' : 's');
      await page.keyboard.up('Alt');
      continue;
    }
    assert.equal(await focused(page), 'Hokui');
    await typeBox(page, String(item.latitude));
    await page.keyboard.press('Tab');
    await typeBox(page, String(item.longitude));
    await page.keyboard.press('Tab');
    if (item.pressure) await typeBox(page, pressureKeys(item.pressure));
    await page.keyboard.press('Tab');
    await pick(page, kinds.indexOf(item.kind));
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'Tugi');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
  }
}

// The rows and fields of a state, without the change counters.
function entries(st) {
  return { stations: st.stations, ships: st.ships, fishery: st.fishery };
}

// The fields alone: a row typed reads as the desktop's window writes it
// when the report is entered, which is not the layout of a row read from a
// file.
// The summit reads no pressure on air, and its box keeps the one typed
// before it; the file never holds the summit's pressure.
function fields(st) {
  const bare = (list) => list.map(({ row, ...rest }) => rest);
  const stations = bare(st.stations).map((x) => (x.name === '富士山' ? { ...x, pressure: null } : x));
  return { stations, ships: bare(st.ships), fishery: bare(st.fishery) };
}

test('the take-down in the page', async (t) => {
  const server = await s.serve();
  const { browser, close } = await s.launch();
  t.after(async () => {
    await close();
    await server.stop();
  });

  const opened = await s.openPage(browser, server.url);
  const bulletin = await opened.evaluate(
    async (bytes) => {
      const other = Soraz.newSession();
      const r = other.read(new Uint8Array(bytes), 'WINTER.DAT');
      if (!r.ok) throw new Error(r.message);
      return other.state();
    },
    [...fs.readFileSync(kSample)],
  );
  await s.openFile(opened, kSample);
  await opened.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
  const mapOfFile = await s.mapSvg(opened);
  const stateOfFile = await s.state(opened);

  await t.test("opening the .DAT draws soraz-render's map", async () => {
    const dir = s.tempDir();
    s.render(['--svg', path.join(dir, 'w.svg'), kSample]);
    // The document the page puts on the screen is the renderer's, byte for
    // byte (the screen's own copy is the browser's serialisation of it).
    const svg = await opened.evaluate(() => Soraz.session.svg({}));
    assert.ok(mapOfFile.includes('<svg'));
    assert.equal(svg, fs.readFileSync(path.join(dir, 'w.svg'), 'utf8'));
  });

  const typed = await s.openPage(browser, server.url, { context: await browser.createBrowserContext() });

  await t.test('a bulletin typed by keyboard alone gives the same entries and map', async () => {
    const before = Number(await typed.$eval('#Picture1', (e) => e.dataset.drawn));
    await typeBulletin(typed, bulletin);
    const st = await s.state(typed);
    assert.deepEqual(fields(st), fields(stateOfFile));
    assert.equal(await s.mapSvg(typed), mapOfFile);
    // Every entry redrew the map, not only the last.
    const after = Number(await typed.$eval('#Picture1', (e) => e.dataset.drawn));
    const reported = bulletin.stations.filter((x) => x.reported).length;
    assert.ok(after - before >= reported + bulletin.ships.length, `${after - before} redraws`);
    assert.deepEqual(typed.errors, []);
  });

  await t.test("the saved .DAT is the desktop's file, byte for byte", async () => {
    const dir = s.tempDir();
    s.render(['--dat', path.join(dir, 'w.DAT'), kSample]);
    const desktop = fs.readFileSync(path.join(dir, 'w.DAT'));
    const save = (page) => async () => {
      await page.click('#cntFile summary');
      await page.click('#cntSave');
    };
    // Saved with the keyboard too: Esc to the window's tab, back to the
    // menu bar (説明する？, 気象衛星画像, 天気図, データ入力), "ファイル",
    // "気象観測データ保存".
    const byKeys = async () => {
      await typed.keyboard.press('Escape');
      for (let i = 0; i < 5; i++)
        (await typed.keyboard.down('Shift'), await typed.keyboard.press('Tab'), await typed.keyboard.up('Shift'));
      assert.equal(await typed.evaluate(() => document.activeElement.textContent), 'ファイル');
      await typed.keyboard.press('Enter');
      await typed.keyboard.press('Tab');
      await typed.keyboard.press('Tab');
      assert.equal(await typed.evaluate(() => document.activeElement.id), 'cntSave');
      await typed.keyboard.press('Enter');
    };
    const fromTyped = await s.downloaded(typed, byKeys);
    assert.ok(fromTyped.bytes.equals(desktop), 'typed bulletin saved differs from soraz-render --dat');
    const fromFile = await s.downloaded(opened, save(opened));
    assert.ok(fromFile.bytes.equals(desktop), 'opened file saved differs');
    assert.match(fromFile.name, /\.DAT$/);

    // The isobar file of the field the map shows, as the desktop saves it.
    s.render(['--cnt', path.join(dir, 'w.CNT'), kSample]);
    const cnt = await s.downloaded(typed, async () => {
      await typed.click('#cntFile summary');
      await typed.click('#cntTSave');
    });
    assert.match(cnt.name, /\.CNT$/);
    assert.ok(
      cnt.bytes.equals(fs.readFileSync(path.join(dir, 'w.CNT'))),
      'isobar file differs from soraz-render --cnt',
    );
  });

  await t.test('a reload keeps the entries', async () => {
    const before = await s.state(typed);
    const rows = (page) => page.$$eval('#KansokuData li', (l) => l.map((e) => e.textContent));
    const shown = await rows(typed);
    const window = await typed.$eval('#entrywindow .entry', (e) => e.id);
    await typed.reload({ waitUntil: 'load' });
    await s.waitReady(typed);
    // The entries come back as they were typed, rows and all, in the window
    // that was open.
    assert.deepEqual(entries(await s.state(typed)), entries(before));
    assert.equal(await s.mapSvg(typed), mapOfFile);
    assert.equal(await typed.$eval('#entrywindow .entry', (e) => e.id), window);
    assert.deepEqual(await rows(typed), shown);
  });

  await t.test('a front from the centre of a low, with 中心から by keyboard', async () => {
    const page = await s.openPage(browser, server.url, { context: await browser.createBrowserContext() });
    await page.click('#tabGyogyou');
    await page.focus('#Hokui');
    const kinds = await page.evaluate(() => Soraz.codes.fisheryKinds);
    const item = async (lat, lon, pressure, kind) => {
      await page.keyboard.type(lat);
      await page.keyboard.press('Tab');
      await page.keyboard.type(lon);
      await page.keyboard.press('Tab');
      if (pressure) await page.keyboard.type(pressure);
      await page.keyboard.press('Tab');
      await pick(page, kinds.indexOf(kind));
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
    };
    await item('40', '135', '96', '低気圧');
    const lowOnly = await page.evaluate(() => Soraz.session.svg({}));
    await page.keyboard.down('Alt');
    await page.keyboard.press('c');
    await page.keyboard.up('Alt');
    await item('38', '140', '', '寒冷前線');
    await item('35', '138', '', '寒冷前線');
    const rows = await page.$$eval('#KansokuData li', (l) => l.map((e) => e.textContent));
    assert.equal(rows.length, 4, rows.join('\n'));
    assert.match(rows[0], /996 低気圧/);
    assert.match(rows[1], /中心から/);
    // What the page shows is what the desktop draws from the file it saves.
    const shown = await page.evaluate(() => Soraz.session.svg({}));
    const dat = await page.evaluate(() => [...Soraz.session.saveDat()]);
    const dir = s.tempDir();
    fs.writeFileSync(path.join(dir, 'FRONT.DAT'), Buffer.from(dat));
    s.render(['--svg', path.join(dir, 'front.svg'), path.join(dir, 'FRONT.DAT')]);
    assert.equal(shown, fs.readFileSync(path.join(dir, 'front.svg'), 'utf8'));
    assert.notEqual(shown, lowOnly, 'the front is drawn');
  });

  await t.test('typing a name selects its station, whatever the width of its characters', async () => {
    const page = await s.openPage(browser, server.url, { context: await browser.createBrowserContext() });
    const names = await page.evaluate(() => Soraz.codes.stations);
    const selected = () => page.$eval('#KansokuData li[aria-selected="true"]', (e) => Number(e.dataset.i));
    await page.focus('#KansokuData');
    // A key with a character (a kana keyboard's, or the first of an input
    // method's) goes on in the name box and selects as the name grows.
    // (A key of a character no keyboard of the test has is Chromium's to
    // send, over CDP; in Firefox the name box is reached by the focus.)
    if (s.kEngine === 'chromium') {
      const cdp = await page.createCDPSession();
      for (const type of ['keyDown', 'keyUp'])
        await cdp.send('Input.dispatchKeyEvent', { type, key: '鹿', text: type === 'keyDown' ? '鹿' : undefined });
      assert.equal(await page.evaluate(() => document.activeElement.id), 'TitenKensaku');
      assert.equal(await selected(), names.indexOf('鹿児島'));
    } else {
      await page.focus('#TitenKensaku');
      await page.keyboard.type('鹿');
      assert.equal(await selected(), names.indexOf('鹿児島'));
    }
    // The table keeps half-width kana; a full-width name finds it.
    await page.$eval('#TitenKensaku', (e) => (e.value = ''));
    await page.keyboard.type('ハバロ');
    assert.equal(
      await selected(),
      names.findIndex((n) => n.normalize('NFKC') === 'ハバロフスク'),
    );
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Huukou');
  });

  await t.test('an open question holds Ctrl+Z and Ctrl+Y until it is answered', async () => {
    const page = await s.openPage(browser, server.url, { context: await browser.createBrowserContext() });
    await s.openFile(page, kSample);
    await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
    const read = await s.state(page);
    const map = await s.mapSvg(page);
    const chord = async (key) => {
      await page.keyboard.down('Control');
      await page.keyboard.press(key);
      await page.keyboard.up('Control');
    };
    await page.click('#cntInput summary');
    await page.click('#cntNew');
    await page.waitForSelector('#Kakunin2[open]');
    for (const key of ['z', 'y']) {
      await chord(key);
      assert.deepEqual((await s.state(page)).stations, read.stations, `Ctrl+${key} under the question`);
      assert.equal(await s.mapSvg(page), map);
      assert.notEqual(await page.$('#Kakunin2[open]'), null);
    }
    const answered = s.dialogClosed(page, '#Kakunin2');
    await page.click('#Kakunin2Cancel');
    await answered;
    assert.deepEqual((await s.state(page)).stations, read.stations);
    // Answered, the keys work again: the file's reading is taken back.
    await chord('z');
    assert.equal(
      (await s.state(page)).stations.some((x) => x.reported),
      false,
    );
    await page.browserContext().close();
  });

  await t.test('Ctrl+Z takes the last entry back and Ctrl+Y puts it again', async () => {
    const page = await s.openPage(browser, server.url, { context: await browser.createBrowserContext() });
    const empty = await s.mapSvg(page);
    const rowBefore = await page.$eval('#KansokuData li', (e) => e.textContent);
    await page.focus('#KansokuData');
    await page.keyboard.press('Home');
    await page.keyboard.press('Tab');
    await pick(page, 3);
    await page.keyboard.press('Tab');
    await typeBox(page, '4');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await typeBox(page, '98');
    await page.keyboard.press('Tab');
    await typeBox(page, '-3');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    const entered = await page.evaluate(() => Soraz.session.state().stations[0]);
    // Letters do not get into a number box; full-width digits come in as digits.
    await page.focus('#Kiatu');
    await page.keyboard.type('a１２b');
    assert.equal(await page.$eval('#Kiatu', (e) => e.value), '12');
    await page.$eval('#Kiatu', (e) => e.blur());
    assert.equal(await page.$eval('#Kiatu', (e) => e.value), '1012');
    // The shorthand and the sign came through the module's box rules.
    assert.equal(entered.pressure, 998);
    assert.equal(entered.temperature, -3);
    const rowAfter = await page.$eval('#KansokuData li', (e) => e.textContent);
    const mapAfter = await s.mapSvg(page);
    assert.notEqual(rowAfter, rowBefore);
    assert.notEqual(mapAfter, empty);

    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    assert.equal(await page.$eval('#KansokuData li', (e) => e.textContent), rowBefore);
    assert.equal(await s.mapSvg(page), empty);

    await page.keyboard.down('Control');
    await page.keyboard.press('y');
    await page.keyboard.up('Control');
    assert.equal(await page.$eval('#KansokuData li', (e) => e.textContent), rowAfter);
    assert.equal(await s.mapSvg(page), mapAfter);

    // The same with the buttons under the map.
    await page.click('#cmdUndo');
    assert.equal(await page.$eval('#KansokuData li', (e) => e.textContent), rowBefore);
    assert.equal(await page.$eval('#cmdUndo', (e) => e.disabled), true);
    await page.click('#cmdRedo');
    assert.equal(await s.mapSvg(page), mapAfter);
    assert.equal(await page.$eval('#cmdRedo', (e) => e.disabled), true);
  });
});
