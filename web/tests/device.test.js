// The page on a phone, without a network, on paper and in two tabs.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const s = require('./support');

const kDat = path.join(s.kSamples, 'WINTER.DAT');

// Shift-JIS bytes of a text, as latin1 characters.
function sjis(text) {
  return execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: text }).toString('latin1');
}

// A mono 8 kHz WAV of silence, `seconds` long.
function silentWav(seconds) {
  const data = 8000 * 2 * seconds;
  const b = Buffer.alloc(44 + data);
  b.write('RIFF', 0, 'latin1');
  b.writeUInt32LE(36 + data, 4);
  b.write('WAVEfmt ', 8, 'latin1');
  b.writeUInt32LE(16, 16);
  b.writeUInt16LE(1, 20);
  b.writeUInt16LE(1, 22);
  b.writeUInt32LE(8000, 24);
  b.writeUInt32LE(16000, 28);
  b.writeUInt16LE(2, 32);
  b.writeUInt16LE(16, 34);
  b.write('data', 36, 'latin1');
  b.writeUInt32LE(data, 40);
  return b;
}

async function openSample(page) {
  await s.openFile(page, kDat);
  await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
}

test('the page on devices', async (t) => {
  const { browser, close } = await s.launch();
  let server = await s.serve();
  t.after(async () => {
    await close();
    await server.stop();
  });

  await t.test('a phone shows no sideways scrolling and a map at least 300 px wide', async () => {
    const context = await browser.createBrowserContext();
    const page = await s.openPage(browser, server.url, {
      context,
      viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    });
    await openSample(page);
    for (const window of ['Tenki1', 'Kaiyou1', 'Gyogyou']) {
      await page.tap(`#tab${window}`);
      const m = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth,
        inner: window.innerWidth,
        map: document.querySelector('#Picture1').getBoundingClientRect().width,
        wide: [...document.querySelectorAll('body *')]
          .filter((e) => e.getClientRects().length && e.getBoundingClientRect().right > window.innerWidth + 0.5)
          .map((e) => e.id || e.tagName),
      }));
      assert.equal(m.inner, 390);
      assert.ok(m.scroll <= 390, `${window}: page is ${m.scroll} px wide (${m.wide.join(', ')})`);
      assert.ok(m.map >= 300, `map is ${m.map} px wide`);
    }
    // Every control a finger uses is at least 44 px high, the rows of the
    // lists too.
    const small = await page.$$eval(
      '#entrywindow button, #entrywindow select, #entrywindow input, #entrywindow li, #menubar summary',
      (l) =>
        l
          .filter((e) => e.getClientRects().length && e.getBoundingClientRect().height < 44)
          .map((e) => e.id || e.textContent),
    );
    assert.deepEqual(small, []);

    // Two fingers spread on the map zoom it; the drawing stays vector and
    // its lines as wide on the screen as before, so that isobars come apart.
    // (px: a line's width on the screen, of one unit and of two.)
    const lineWidths = () =>
      page.$eval('#mapcontent svg', (svg) => {
        const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
        const px = (e) => (e ? parseFloat(getComputedStyle(e).strokeWidth) * scale : null);
        return {
          one: px(svg.querySelector('line:not([stroke-width])')),
          two: px(svg.querySelector('[stroke-width="2"]')),
        };
      });
    const unzoomed = await lineWidths();
    assert.ok(unzoomed.one > 0.5, `a line is ${unzoomed.one} px wide`);
    const box = await page.$eval('#Picture1', (e) => {
      e.scrollIntoView();
      const r = e.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    // Two fingers are Chromium's to send (CDP); Firefox zooms by the button.
    if (s.kEngine === 'chromium') {
      const cdp = await page.createCDPSession();
      const touch = (type, d) =>
        cdp.send('Input.dispatchTouchEvent', {
          type,
          touchPoints:
            type === 'touchEnd'
              ? []
              : [
                  { x: box.x - d, y: box.y, id: 1 },
                  { x: box.x + d, y: box.y, id: 2 },
                ],
        });
      await touch('touchStart', 20);
      for (const d of [40, 60, 80]) await touch('touchMove', d);
      await touch('touchEnd', 0);
    } else {
      for (let i = 0; i < 4; i++) await page.tap('#zoomIn');
    }
    const width = await page.$eval('#mapcontent svg', (e) => Number(e.getAttribute('viewBox').split(' ')[2]));
    assert.ok(width < 635 / 2, `the map shows ${width} of its 635 units across`);
    const zoomed = await lineWidths();
    assert.ok(
      Math.abs(zoomed.one - unzoomed.one) < 0.01,
      `zoomed, a line is ${zoomed.one} px wide, not ${unzoomed.one}`,
    );
    // The lines the drawing makes wider keep their measure too, drawn anew
    // while zoomed (気象庁式 has them).
    await page.tap('#cntLine summary');
    await page.tap('#cntKisyoutyou');
    await page.waitForFunction(() => document.querySelector('#mapcontent [stroke-width="2"]'));
    const jma = await lineWidths();
    assert.ok(Math.abs(jma.one - unzoomed.one) < 0.01, `気象庁式 zoomed: ${jma.one} px`);
    assert.ok(Math.abs(jma.two - 2 * unzoomed.one) < 0.02, `気象庁式 zoomed, a wide line: ${jma.two} px`);
    await page.tap('#cntLine summary');
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
    await context.close();
  });

  await t.test('the printed page holds every station with its pressure in broadcast order', async () => {
    const context = await browser.createBrowserContext();
    const page = await s.openPage(browser, server.url, { context });
    await openSample(page);
    // The page prints the names the broadcast uses today.
    const stations = await page.evaluate(() =>
      Soraz.session.state().stations.map((st, i) => ({ ...st, name: Soraz.codes.printedStations[i] })),
    );
    // The browser's print dialog is Chromium's PDF here.
    await page.evaluate(() => {
      window.print = () => {};
    });
    const dir = s.tempDir();
    for (const orientation of ['landscape', 'portrait']) {
      await page.click('#cntFile summary');
      await page.click('#cntPrint');
      await page.$eval('#PrintMidasi', (e) => (e.value = '12月20日 18時'));
      await page.click(`input[name="muki"][value="${orientation}"]`);
      await page.click('#PrintGo');
      await page.waitForFunction(() => document.querySelector('#printpage svg'));
      const pdf = path.join(dir, `${orientation}.pdf`);
      fs.writeFileSync(pdf, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
      const text = execFileSync('pdftotext', ['-raw', pdf, '-']).toString('utf8');
      const info = execFileSync('pdfinfo', [pdf]).toString('utf8');
      const [, w, h] = /Page size:\s+([\d.]+) x ([\d.]+)/.exec(info);
      assert.equal(/Pages:\s+1\b/.test(info), true, `${orientation}: one page`);
      assert.equal(Number(w) > Number(h), orientation === 'landscape', `${orientation}: ${w} x ${h}`);
      assert.ok(text.includes('12月20日 18時'), 'the title line');
      const lines = text.split('\n');
      let at = 0;
      for (const st of stations) {
        const i = lines.findIndex((l, k) => k >= at && l.includes(st.name));
        assert.ok(i >= 0, `${orientation}: ${st.name} after line ${at}`);
        if (st.pressure && st.name !== '富士山')
          assert.ok(lines[i].includes(String(st.pressure)), `${st.name} ${st.pressure}: ${lines[i]}`);
        at = i;
      }
    }
    // The empty form: every station's name, none of the reports.
    await page.click('#cntFile summary');
    await page.click('#cntPrintBlank');
    await page.click('input[name="muki"][value="landscape"]');
    await page.click('#PrintGo');
    await page.waitForFunction(() => document.querySelector('#printpage svg'));
    const blank = path.join(dir, 'blank.pdf');
    fs.writeFileSync(blank, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
    const form = execFileSync('pdftotext', ['-raw', blank, '-']).toString('utf8');
    for (const st of stations) assert.ok(form.includes(st.name), st.name);
    assert.ok(!form.includes('1021'), 'no pressures on the empty form');
    // The grid's degrees at the frame, as the desktop's form has them.
    for (const degrees of ['90°', '130°', '160°', '50°', '10°']) assert.ok(form.includes(degrees), degrees);
    await context.close();
  });

  await t.test("the browser's own print prints the chart of the entries as they are", async () => {
    const context = await browser.createBrowserContext();
    const page = await s.openPage(browser, server.url, { context });
    const dir = s.tempDir();
    let n = 0;
    // What the browser prints with no 印刷 chosen first, as text, and its paper.
    const printed = async () => {
      const pdf = path.join(dir, `${++n}.pdf`);
      fs.writeFileSync(pdf, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
      const info = execFileSync('pdfinfo', [pdf]).toString('utf8');
      const [, w, h] = /Page size:\s+([\d.]+) x ([\d.]+)/.exec(info);
      return {
        text: execFileSync('pdftotext', ['-raw', pdf, '-']).toString('utf8'),
        landscape: Number(w) > Number(h),
      };
    };
    const names = await page.evaluate(() => Soraz.codes.printedStations);
    const pressureOf = (text, name) => {
      const line = text.split('\n').find((l) => l.includes(name));
      return line && /\b(9\d\d|10\d\d)\b/.exec(line.slice(line.indexOf(name) + name.length));
    };
    const empty = await printed();
    assert.ok(empty.text.includes(names[0]), 'the form is printed before any entry');
    assert.equal(empty.landscape, true);

    await openSample(page);
    const stations = (await s.state(page)).stations;
    const withEntries = await printed();
    for (const [i, st] of stations.entries()) {
      if (!st.pressure || names[i] === '富士山') continue;
      assert.equal(pressureOf(withEntries.text, names[i])?.[1], String(st.pressure), `${names[i]} ${st.pressure}`);
    }
    // The paper of the print dialog's choice, without printing from it.
    await page.click('#cntFile summary');
    await page.click('#cntPrint');
    await page.click('input[name="muki"][value="portrait"]');
    const cancelled = s.dialogClosed(page, '#PrintDialog');
    await page.click('#PrintDialog button[value="cancel"]');
    await cancelled;
    assert.equal((await printed()).landscape, false);

    // After データを消す no pressure is left on the printed chart.
    await page.click('#cntInput summary');
    await page.click('#cntNew');
    const answered = s.dialogClosed(page, '#Kakunin2');
    await page.click('#Kakunin2Ok');
    await answered;
    const cleared = await printed();
    for (const name of names) {
      assert.ok(cleared.text.includes(name), name);
      assert.equal(pressureOf(cleared.text, name), null, `${name} after データを消す`);
    }
    assert.doesNotMatch(cleared.text, /\b(9[5-9]\d|10[0-4]\d)\b/, 'no pressure after データを消す');
    await context.close();
  });

  await t.test("a second tab does not overwrite the first one's work unnoticed", async () => {
    const context = await browser.createBrowserContext();
    const first = await s.openPage(browser, server.url, { context });
    await openSample(first);
    const kept = await first.evaluate(() => localStorage.getItem('soraz.entries.v1'));
    const second = await s.openPage(browser, server.url, { context });
    await second.waitForSelector('#notices > div');
    assert.match(await second.$eval('#notices', (e) => e.textContent), /別のタブ/);
    // An entry in the second tab goes nowhere until the tab takes over.
    await second.focus('#KansokuData');
    await second.keyboard.press('Home');
    await second.keyboard.press('Tab');
    await second.keyboard.press('Tab');
    await second.keyboard.type('7');
    for (let i = 0; i < 4; i++) await second.keyboard.press('Tab');
    await second.keyboard.press('Enter');
    assert.equal(await second.evaluate(() => Soraz.session.state().stations[0].force), 7);
    assert.equal(await first.evaluate(() => localStorage.getItem('soraz.entries.v1')), kept);
    assert.equal(await first.$$eval('#notices > div', (l) => l.length), 0);

    // Taking over is said in the first tab, which then writes nothing.
    const takeOver = await second.$$('xpath/.//button[contains(., "このタブで続ける")]');
    await takeOver[0].click();
    await first.waitForSelector('#notices > div');
    assert.match(await first.$eval('#notices', (e) => e.textContent), /別のタブ/);
    // The second tab's entries are the ones kept now.
    await s.storageChanged(first, 'soraz.entries.v1', kept);
    const taken = await first.evaluate(() => localStorage.getItem('soraz.entries.v1'));
    const keptForce = await first.evaluate((record) => {
      const other = Soraz.newSession();
      const r = other.restore(JSON.parse(record).snapshot);
      const force = r.ok ? other.state().stations[0].force : null;
      other.dispose();
      return force;
    }, taken);
    assert.equal(keptForce, 7);
    await first.bringToFront();
    await first.click('#cntInput summary');
    await first.click('#cntNew');
    await first.click('#Kakunin2Ok');
    await first.waitForFunction(() => !Soraz.session.state().stations.some((x) => x.reported));
    assert.equal(await first.evaluate(() => localStorage.getItem('soraz.entries.v1')), taken);
    await context.close();
  });

  await t.test('storage full is said once and the page works on; a new bulletin asks first', async () => {
    const context = await browser.createBrowserContext();
    const page = await s.newPage(context);
    await page.evaluateOnNewDocument(() => {
      Storage.prototype.setItem = function () {
        throw new DOMException('full', 'QuotaExceededError');
      };
    });
    await page.goto(server.url, { waitUntil: 'load' });
    await s.waitReady(page);
    await openSample(page);
    const mapOfFile = await s.mapSvg(page);
    for (const force of ['3', '8']) {
      await page.focus('#KansokuData');
      await page.keyboard.press('Home');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
      await page.keyboard.type(force);
      for (let i = 0; i < 4; i++) await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => Soraz.session.state().stations[0].force), Number(force));
    }
    const notices = await page.$$eval('#notices > div', (l) => l.map((e) => e.textContent));
    assert.equal(notices.length, 1, notices.join('\n'));
    assert.match(notices[0], /いっぱい/);
    assert.notEqual(await s.mapSvg(page), mapOfFile);

    // データを消す asks; cancelling keeps every entry.
    const before = await s.state(page);
    await page.click('#cntInput summary');
    await page.click('#cntNew');
    assert.match(await page.$eval('#Kakunin2Text', (e) => e.textContent), /消えますよｏｋ？/);
    // The answer is the dialog's, given when it has closed.
    let answered = s.dialogClosed(page, '#Kakunin2');
    await page.click('#Kakunin2Cancel');
    await answered;
    assert.deepEqual((await s.state(page)).stations, before.stations);
    await page.click('#cntInput summary');
    await page.click('#cntNew');
    answered = s.dialogClosed(page, '#Kakunin2');
    await page.click('#Kakunin2Ok');
    await answered;
    assert.equal(
      (await s.state(page)).stations.some((x) => x.reported),
      false,
    );
    await context.close();
  });

  await t.test('a recording plays under the entries with F5 to F8 and the buttons', async () => {
    const context = await browser.createBrowserContext();
    const page = await s.openPage(browser, server.url, { context });
    const dir = s.tempDir();
    const wav = path.join(dir, '20261220-1600.wav');
    fs.writeFileSync(wav, silentWav(30));
    await (await page.$('#recordingFile')).uploadFile(wav);
    await page.waitForFunction(() => document.querySelector('#Player').duration > 29);
    const player = () =>
      page.$eval('#Player', (p) => ({
        paused: p.paused,
        at: p.currentTime,
        rate: p.playbackRate,
        pitch: p.preservesPitch,
      }));

    // The keys work while an entry box has the focus, which keeps it and
    // its text.
    await page.focus('#Kiatu');
    await page.keyboard.press('F5');
    await page.waitForFunction(() => !document.querySelector('#Player').paused);
    await page.keyboard.press('F5');
    assert.equal((await player()).paused, true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Kiatu');
    assert.equal(await page.$eval('#Kiatu', (e) => e.value), '1013');

    await page.$eval('#Player', (p) => (p.currentTime = 10));
    await page.keyboard.press('F6');
    assert.equal((await player()).at, 5);
    await page.keyboard.press('F7');
    await page.keyboard.press('F7');
    assert.equal((await player()).at, 15);
    // Marks: stations from 15 s, ships from 20 s; a mark set again moves.
    await page.keyboard.press('F8');
    await page.click('#forwardButton');
    await page.click('#markButton');
    await page.$eval('#Player', (p) => (p.currentTime = 22));
    await page.waitForFunction(() => /船舶の報告/.test(document.querySelector('#part').textContent));
    assert.deepEqual(await page.$$eval('#marks li', (l) => l.map((e) => e.textContent)), [
      '各地の天気　0:15',
      '船舶の報告　0:20',
    ]);
    await page.$eval('#Player', (p) => (p.currentTime = 12));
    await page.keyboard.press('F8');
    assert.deepEqual(await page.$$eval('#marks li', (l) => l.map((e) => e.textContent)), [
      '各地の天気　0:12',
      '船舶の報告　0:20',
    ]);

    // The marks file beside the recording, as the desktop writes it, and
    // read back with the recording.
    const marksFile = await s.downloaded(page, () => page.click('#saveMarksButton'));
    assert.equal(marksFile.name, '20261220-1600.marks.txt');
    assert.equal(marksFile.bytes.toString('latin1'), `12000 ${sjis('各地の天気')}\r\n20000 ${sjis('船舶の報告')}\r\n`);
    const fresh = await s.openPage(browser, server.url, { context: await browser.createBrowserContext() });
    fs.writeFileSync(path.join(dir, marksFile.name), marksFile.bytes);
    await (await fresh.$('#recordingFile')).uploadFile(wav, path.join(dir, marksFile.name));
    await fresh.waitForFunction(() => document.querySelectorAll('#marks li').length === 2);
    assert.deepEqual(await fresh.$$eval('#marks li', (l) => l.map((e) => e.textContent)), [
      '各地の天気　0:12',
      '船舶の報告　0:20',
    ]);

    for (const rate of ['0.75', '1.25', '1']) {
      await page.select('#speed', rate);
      const p = await player();
      assert.equal(p.rate, Number(rate));
      assert.equal(p.pitch, true);
    }

    // Recording from the microphone ends in a file the user gets.
    await page.click('#recordButton');
    await page.waitForFunction(() => !document.querySelector('#stopButton').disabled);
    // Stopped once the recorder has handed over a second's part.
    await page.waitForFunction(() =>
      /録音中…　(?!0:00)\d+:\d\d/.test(document.querySelector('#recordingStatus').textContent),
    );
    const rec = await s.downloaded(page, () => page.click('#stopButton'));
    assert.match(rec.name, /^\d{8}-\d{4}\.(ogg|webm|m4a)$/);
    assert.ok(rec.bytes.length > 1000, `${rec.bytes.length} bytes`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  await t.test('after the first visit the page works with the server stopped', async () => {
    const context = await browser.createBrowserContext();
    const page = await s.openPage(browser, server.url, { context });
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker has cached the site and taken the page over.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    // And the browser would install it on a home screen (Chromium says
    // why not over CDP; Firefox installs no sites).
    if (s.kEngine === 'chromium') {
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      // (A context of its own counts as incognito, which is the test's doing.)
      assert.deepEqual(
        installabilityErrors.filter((e) => e.errorId !== 'in-incognito'),
        [],
      );
    }
    await openSample(page);
    const map = await s.mapSvg(page);
    const url = server.url;
    await server.stop();
    // Nothing answers at the address any more.
    await assert.rejects(fetch(url));
    await page.reload({ waitUntil: 'load' });
    await s.waitReady(page);
    assert.equal(await s.mapSvg(page), map);
    const fresh = await s.newPage(context);
    await fresh.goto(url, { waitUntil: 'load' });
    await s.waitReady(fresh);
    assert.equal(await fresh.evaluate(() => Soraz.loaded), true);
    await context.close();
    server = await s.serve();
  });
});
