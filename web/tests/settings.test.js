// The colour settings (frmColor), the welcome and "点検してから描く" in the
// page: the colours mixed with the panel's bars and taken with ＯＫ draw
// what soraz-render --colours draws and come back after a reload; the
// welcome shows its words at the first visit beside the map, not over it;
// the isobars asked for with the check on wait for its question.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

const kDat = path.join(s.kSamples, 'WINTER.DAT');

// soraz-render's SVG cut to the map area as the page saves its own map:
// the document's and the background's size are the saved file's, every
// drawn element soraz-render's.
function asSaved(native, saved) {
  const size = /<svg [^>]*width="(\d+)" height="(\d+)"/.exec(saved);
  assert.ok(size, saved.slice(0, 200));
  const [w, h] = [size[1], size[2]];
  return native
    .replace('width="635" height="425" viewBox="0 0 635 425"', `width="${w}" height="${h}" viewBox="0 0 ${w} ${h}"`)
    .replace('<rect x="0" y="0" width="635" height="425"', `<rect x="0" y="0" width="${w}" height="${h}"`);
}

async function redrawn(page, action) {
  const before = await page.$eval('#Picture1', (e) => Number(e.dataset.drawn || 0));
  await action();
  await page.waitForFunction((n) => Number(document.querySelector('#Picture1').dataset.drawn || 0) > n, {}, before);
}

function box(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  });
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// A channel of the selected colour set with the keyboard, as a listener
// moves the bar: to its end or its start, then steps back from there.
async function setBar(page, bar, value) {
  await page.focus(`#${bar}`);
  await page.keyboard.press(value > 127 ? 'End' : 'Home');
  const steps = value > 127 ? 255 - value : value;
  for (let i = 0; i < steps; i++) await page.keyboard.press(value > 127 ? 'ArrowLeft' : 'ArrowRight');
}

test('colours, the welcome and 点検してから描く in the page', async (t) => {
  const server = await s.serve();
  const { browser, close } = await s.launch();
  t.after(async () => {
    await close();
    await server.stop();
  });
  const dir = s.tempDir();

  await t.test('the welcome at the first visit, beside the map, and again from 説明する？', async () => {
    for (const viewport of [
      { width: 1280, height: 900 },
      { width: 390, height: 844, isMobile: true, hasTouch: true },
    ]) {
      const context = await browser.createBrowserContext();
      const page = await s.openPage(browser, server.url, { viewport, context });
      await page.waitForSelector('#Welcome:not([hidden])');
      const words = await page.evaluate(() => Soraz.welcome);
      assert.equal(words.title, 'はじめに');
      assert.equal(await page.$eval('#WelcomeTitle', (e) => e.textContent), words.title);
      assert.equal(await page.$eval('#WelcomeText', (e) => e.textContent), words.text.replace(/\r\n/g, '\n'));
      assert.match(words.text, /ラジオの気象観測データから等圧線を描く/);
      const map = await box(page, '#Picture1');
      assert.ok(!overlaps(map, await box(page, '#Welcome')), `${viewport.width}: the welcome covers the map`);
      // Closed without the page scrolling to the button, so that any move of
      // the map is the welcome's.
      await page.$eval('#WelcomeClose', (b) => b.click());
      assert.equal(await page.$eval('#Welcome', (e) => e.hidden), true);
      assert.deepEqual(await box(page, '#Picture1'), map, 'the map moved when the welcome went');

      // Seen once, it waits for the help.
      await page.reload({ waitUntil: 'load' });
      await s.waitReady(page);
      assert.equal(await page.$eval('#Welcome', (e) => e.hidden), true);
      await page.click('#cntHelp');
      await page.waitForSelector('#SetumeiBox[open]');
      const closed = s.dialogClosed(page, '#SetumeiBox');
      await page.click('#SetumeiBox button[value="ok"]');
      await closed;
      assert.equal(await page.$eval('#Welcome', (e) => e.hidden), false);
      assert.deepEqual(page.errors, []);
      await context.close();
    }
  });

  await t.test('the colours mixed in frmColor are soraz-render --colours, kept across a reload', async () => {
    const context = await browser.createBrowserContext();
    const page = await s.openPage(browser, server.url, { context });
    await s.openFile(page, kDat);
    await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
    const dat = path.join(dir, 'PAGE.DAT');
    fs.writeFileSync(dat, Buffer.from(await page.evaluate(() => [...Soraz.session.saveDat()])));
    const native = (list) => {
      const out = path.join(dir, 'native.svg');
      s.render((list ? ['--colours', list] : []).concat(['--svg', out, dat]));
      return fs.readFileSync(out, 'utf8');
    };
    const first = await s.savedSvg(page);
    const start = asSaved(native(''), first);
    assert.ok(first === start);

    await page.click('#cntLine summary');
    await page.click('#cntColor');
    await page.waitForSelector('#frmColor:not([hidden])');
    assert.equal(await page.$eval('#Label1', (e) => e.getAttribute('aria-checked')), 'true');
    // Each caption as on the desktop, its swatch showing the colour it draws.
    const items = await page.$$eval('#frmColorItems > button', (l) => l.map((b) => [b.id, b.textContent]));
    assert.deepEqual(
      items.map((i) => i[0]),
      ['Label13', 'Label1', 'Label2', 'Label3', 'Label4', 'Label5', 'Label6', 'Label7', 'Label8', 'Label9'],
    );
    assert.equal(items[3][1], '等圧線の色');

    // The background, the isobars and the warm front mixed anew; the rest
    // as they were. Then the list soraz-render takes for the same colours.
    const mixes = [
      { label: 'Label13', at: 0, rgb: [250, 240, 3] },
      { label: 'Label3', at: 3, rgb: [200, 7, 130] },
      { label: 'Label6', at: 6, rgb: [1, 128, 254] },
    ];
    const list = (await page.evaluate(() => Soraz.colours)).split(',');
    for (const m of mixes) {
      await page.click(`#${m.label}`);
      for (const [i, v] of m.rgb.entries()) await setBar(page, `VScroll${i + 1}`, v);
      list[m.at] = '#' + m.rgb.map((v) => v.toString(16).padStart(2, '0')).join('');
      assert.equal(
        await page.$eval(`#${m.label} .swatch`, (e) => getComputedStyle(e).backgroundColor),
        `rgb(${m.rgb.join(', ')})`,
      );
    }
    // Until ＯＫ the map keeps its colours; キャンセル keeps them too.
    assert.ok((await s.savedSvg(page)) === start);
    await page.click('#Command2');
    assert.equal(await page.$eval('#frmColor', (e) => e.hidden), true);
    assert.ok((await s.savedSvg(page)) === start);

    await page.click('#cntLine summary');
    await page.click('#cntColor');
    assert.equal(
      await page.$eval('#Label13 .swatch', (e) => getComputedStyle(e).backgroundColor),
      'rgb(255, 255, 255)',
    );
    for (const m of mixes) {
      await page.click(`#${m.label}`);
      for (const [i, v] of m.rgb.entries()) await setBar(page, `VScroll${i + 1}`, v);
    }
    await redrawn(page, () => page.click('#Command1'));
    const mixed = asSaved(native(list.join(',')), start);
    assert.notEqual(mixed, start);
    assert.ok((await s.savedSvg(page)) === mixed, list.join(','));

    // The listener's colours come back with the page, and so does the map.
    await page.reload({ waitUntil: 'load' });
    await s.waitReady(page);
    await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
    assert.ok((await s.savedSvg(page)) === mixed);

    // はじめの色 and ＯＫ: the start-up colours, and the start-up map.
    await page.click('#cntLine summary');
    await page.click('#cntColor');
    await page.click('#Command3');
    assert.equal(
      await page.$eval('#Label13 .swatch', (e) => getComputedStyle(e).backgroundColor),
      'rgb(255, 255, 255)',
    );
    await redrawn(page, () => page.click('#Command1'));
    assert.ok((await s.savedSvg(page)) === start);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  await t.test("点検してから描く asks the desktop's question before the isobars", async () => {
    const context = await browser.createBrowserContext();
    const page = await s.openPage(browser, server.url, { context });
    await s.openFile(page, kDat);
    await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
    // A pressure heard wrong at 那覇 (row 1): 1041 for 1021.
    await page.focus('#KansokuData');
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowDown');
    for (let i = 0; i < 4; i++) await page.keyboard.press('Tab');
    await page.keyboard.type('41');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => Soraz.session.state().stations[1].pressure), 1041);
    const question = await page.evaluate(() => Soraz.checkBeforeDrawing);
    assert.equal(question, '周囲と合わない報告があります。\r\nこのまま等圧線を描きますか');

    await page.click('#cntInput summary');
    await page.click('#cntTenkenMae');
    // The isobars are on: switching the check on runs it at once.
    await page.waitForSelector('#Kakunin2[open]');
    assert.equal(await page.$eval('#Kakunin2Text', (e) => e.textContent), question.replace(/\r\n/g, '\n'));
    assert.equal(await page.$eval('#Tenken', (e) => e.hidden), false);
    let answered = s.dialogClosed(page, '#Kakunin2');
    await redrawn(page, () => page.click('#Kakunin2Cancel'));
    await answered;
    assert.equal(await page.$eval('#cntTouatu2', (e) => e.checked), false);
    const withoutIsobars = await s.savedSvg(page);

    // Asked for again: a Yes draws them.
    await page.click('#cntLine summary');
    await page.click('#cntTouatu2');
    await page.waitForSelector('#Kakunin2[open]');
    answered = s.dialogClosed(page, '#Kakunin2');
    await redrawn(page, () => page.click('#Kakunin2Ok'));
    await answered;
    assert.equal(await page.$eval('#cntTouatu2', (e) => e.checked), true);
    assert.notEqual(await s.savedSvg(page), withoutIsobars);

    // With nothing out of place the isobars come without a question.
    await page.click('#cntLine summary');
    await redrawn(page, () => page.click('#cntTouatu2'));
    await redrawn(page, () => page.click('#cmdUndo'));
    assert.equal(await page.evaluate(() => Soraz.session.state().stations[1].pressure), 1021);
    await page.click('#cntLine summary');
    await redrawn(page, () => page.click('#cntTouatu2'));
    assert.equal(await page.$eval('#Kakunin2', (e) => e.open), false);
    assert.equal(await page.$eval('#cntTouatu2', (e) => e.checked), true);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});
