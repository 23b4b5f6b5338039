// Files given to the page: a published text with a listener's slips and its
// 照合, files that are not what they claim, and the pictures of the map.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

const kText = path.join(s.kSamples, 'WINTER.TXT');
const kDat = path.join(s.kSamples, 'WINTER.DAT');

// The published text with the slips of a listener: a force and a pressure
// heard wrong.
function slipsText(dir) {
  const src = fs.readFileSync(kText, 'utf8');
  const slipped = src
    .replace('石垣島では、北東の風、風力4', '石垣島では、北東の風、風力5')
    .replace('那覇では、北の風、風力5、曇り、21ヘクト', '那覇では、北の風、風力5、曇り、23ヘクト');
  assert.notEqual(slipped, src);
  const file = path.join(dir, 'SLIPS.TXT');
  fs.writeFileSync(file, slipped);
  return file;
}

async function entriesOf(page) {
  return page.evaluate(() => {
    const st = Soraz.session.state();
    return JSON.stringify([st.stations, st.ships, st.fishery]);
  });
}

// The check's list as the desktop window shows it, from soraz-render's
// lines: a note (点検せず) as one line across the columns.
function asWindowShows(lines) {
  return lines.map((l) => {
    const [what, name, , , reason] = l.split('\t');
    return what === '点検せず' ? `${what}：${name}（${reason}）` : l;
  });
}

// The line above the list, as the desktop window words it.
function summaryOf(lines) {
  const doubtful = lines.filter((l) => !l.startsWith('点検せず\t')).length;
  return doubtful === 0
    ? '周囲と合わない報告はありません。'
    : `周囲と合わない報告が ${doubtful} 件あります。行を選ぶと入力の窓で直せます。`;
}

async function shownFindings(page) {
  return {
    summary: await page.$eval('#lblTenken', (e) => e.textContent),
    head: await page.$$eval('#lstTenken > li.head > span', (l) => l.map((c) => c.textContent)),
    rows: await page.$$eval('#lstTenken > li[role="option"]', (l) =>
      l.map((li) => [...li.children].map((c) => c.textContent).join('\t')),
    ),
  };
}

async function lastNotice(page) {
  return page.$$eval('#notices > div', (l) => (l.length ? l[l.length - 1].textContent : ''));
}

test('files in the page', async (t) => {
  const server = await s.serve();
  const { browser, close } = await s.launch();
  t.after(async () => {
    await close();
    await server.stop();
  });
  const dir = s.tempDir();

  await t.test('Soraz.render in the browser is soraz-render --svg, in both styles', async () => {
    const page = await s.openPage(browser, server.url);
    for (const name of ['WINTER.DAT', 'TYPHOON.DAT', 'SPRING.DAT', 'SPRING.TXT']) {
      const file = path.join(s.kSamples, name);
      for (const style of ['classic', 'jma']) {
        const out = path.join(dir, `${name}.${style}.svg`);
        s.render(['--svg', out, '--style', style, file]);
        const svg = await page.evaluate(
          (bytes, n, st) => Soraz.render(new Uint8Array(bytes), { name: n, style: st }),
          [...fs.readFileSync(file)],
          name,
          style,
        );
        assert.ok(svg === fs.readFileSync(out, 'utf8'), `${name} ${style}`);
      }
    }
  });

  await t.test("照合 of a text with slips gives the desktop's result", async () => {
    const page = await s.openPage(browser, server.url);
    const slips = slipsText(dir);
    await s.openFile(page, slips);
    await page.waitForSelector('#Kakunin:not([hidden])');
    // The review of the text: the summary, then every sentence quoted beside
    // its line number with what was done with it, as the desktop's window.
    assert.match(
      await page.$eval('#KakuninText', (e) => e.textContent),
      /^\d+ の文から入力しました（各地の天気 54、船舶の報告 \d+、漁業気象 \d+ 行）。\n(\d+行目　「[^\n]+」\n　　[^\n]+\n)+$/,
    );

    // 照合 against the published text, pasted into the page.
    await page.click('#cntFile summary');
    await page.click('#cntBunPaste');
    await page.$eval('#BunText', (e, text) => (e.value = text), fs.readFileSync(kText, 'utf8'));
    await page.click('#BunCheck');
    await page.waitForSelector('#Syougou:not([hidden])');
    const shown = await page.$eval('#SyougouText', (e) => e.textContent);
    const desktop = s.render(['--check', kText, slips]).toString('utf8');
    // The report, then the sentences of the published text that have no
    // place in the entries, as the desktop's window shows them.
    const [report, unused] = shown.split('\n発表の文で使わなかったところ\n');
    assert.equal(report, desktop);
    assert.match(unused, /^\d+行目　/);
    assert.match(shown, /石垣島　風力 5（入力）／4（発表）/);

    // And against the .DAT of the same bulletin, opened as a file.
    await page.$eval('#SyougouText', (e) => (e.textContent = ''));
    await page.click('#cntInput summary');
    await page.click('#cntSyougou');
    await (await page.$('#FileMei')).uploadFile(kDat);
    await page.waitForFunction(() => document.querySelector('#SyougouText').textContent !== '');
    // A .DAT has nothing unused.
    assert.equal(
      await page.$eval('#SyougouText', (e) => e.textContent),
      s.render(['--check', kDat, slips]).toString('utf8'),
    );
    assert.deepEqual(page.errors, []);
  });

  await t.test('an isobar file opened draws its field as soraz-render draws it', async () => {
    const page = await s.openPage(browser, server.url);
    const cnt = path.join(dir, 'WINTER.CNT');
    const svg = path.join(dir, 'cnt.svg');
    s.render(['--cnt', cnt, kDat]);
    s.render(['--svg', svg, cnt]);
    const before = await s.mapSvg(page);
    const entries = await entriesOf(page);
    await s.openFile(page, cnt);
    await page.waitForFunction((b) => document.querySelector('#mapcontent').innerHTML !== b, {}, before);
    assert.equal(await page.evaluate(() => Soraz.session.svg({})), fs.readFileSync(svg, 'utf8'));
    // The field is no entry: the entries are as they were.
    assert.equal(await entriesOf(page), entries);
  });

  await t.test('a file that is wrong changes nothing and says why', async () => {
    const page = await s.openPage(browser, server.url);
    await s.openFile(page, kDat);
    await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
    const entries = await entriesOf(page);
    const map = await s.mapSvg(page);

    const good = fs.readFileSync(kDat);
    const cases = [
      ['a picture named .DAT', 'PICTURE.DAT', fs.readFileSync(path.join(s.kRoot, 'resources', 'soraz.png'))],
      ['an observation file cut short', 'CUT.DAT', good.subarray(0, Math.floor(good.length / 3))],
      ['an isobar file that is text', 'NOTES.CNT', Buffer.from('等圧線ではありません\r\n')],
      ['a text with no bulletin in it', 'NOTES.TXT', Buffer.from('今日は晴れでした。\n')],
      ['a huge file', 'HUGE.DAT', Buffer.concat([good, Buffer.alloc(5 * 1024 * 1024, 0x20)])],
      ['a file of another kind', 'MAP.PNG', fs.readFileSync(path.join(s.kRoot, 'resources', 'soraz.png'))],
    ];
    for (const [what, name, bytes] of cases) {
      const file = path.join(dir, name);
      fs.writeFileSync(file, bytes);
      const count = await page.$$eval('#notices > div', (l) => l.length);
      await s.openFile(page, file);
      await page.waitForFunction((n) => document.querySelectorAll('#notices > div').length > n, {}, count);
      const message = await lastNotice(page);
      assert.ok(message.includes(name), `${what}: the message names the file: ${message}`);
      assert.equal(await entriesOf(page), entries, `${what}: entries changed`);
      assert.equal(await s.mapSvg(page), map, `${what}: map changed`);
    }
  });

  await t.test("データの点検 lists the desktop's findings and choosing one goes to its row", async () => {
    const page = await s.openPage(browser, server.url);
    await s.openFile(page, kDat);
    await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
    // A pressure heard wrong at 那覇 (row 1): 1041 for 1021.
    await page.focus('#KansokuData');
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Tab');
    for (let i = 0; i < 3; i++) await page.keyboard.press('Tab');
    await page.keyboard.type('41');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => Soraz.session.state().stations[1].pressure), 1041);

    const saved = await s.downloaded(page, async () => {
      await page.click('#cntFile summary');
      await page.click('#cntSave');
    });
    const file = path.join(dir, 'NAHA.DAT');
    fs.writeFileSync(file, saved.bytes);
    const desktop = s.render(['--inspect', file]).toString('utf8').trimEnd().split('\n');

    await page.click('#cntInput summary');
    await page.click('#cntTenken');
    await page.waitForSelector('#Tenken:not([hidden])');
    const { summary, head, rows: shown } = await shownFindings(page);
    assert.deepEqual(shown, asWindowShows(desktop));
    assert.equal(summary, summaryOf(desktop));
    assert.deepEqual(head, ['項目', '報告', '入力', '周囲から', '理由']);
    const at = shown.findIndex((l) => l.includes('那覇') && l.includes('1041'));
    assert.ok(at >= 0, shown.join('\n'));

    // Keyboard: the list has the focus; the cursor keys walk it, Return chooses.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'lstTenken');
    await page.keyboard.press('Home');
    for (let i = 0; i < at; i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'KansokuData');
    assert.equal(await page.$eval('#entrywindow .entry', (e) => e.id), 'Tenki1');
    assert.equal(await page.$eval('#KansokuData li[aria-selected="true"]', (e) => e.dataset.i), '1');

    // The row chosen shows its report; the slip mended by keyboard keeps the
    // rest of it, and the open list follows the correction.
    assert.equal(await page.$eval('#Kiatu', (e) => e.value), '1041');
    await page.keyboard.press('Tab');
    for (let i = 0; i < 3; i++) await page.keyboard.press('Tab');
    await page.keyboard.type('21');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    const naha = await page.evaluate(() => Soraz.session.state().stations[1]);
    assert.deepEqual([naha.direction, naha.force, naha.weather, naha.pressure, naha.temperature], [0, 5, 2, 1021, 16]);
    const after = await page.$$eval('#lstTenken > li[role="option"]', (l) => l.map((li) => li.textContent));
    assert.ok(!after.some((l) => l.includes('那覇') && l.includes('1041')), after.join('\n'));
  });

  // Reports too far apart to be judged: the list says so once, in one line
  // across the columns as the desktop window has it, and the line above it
  // counts the findings only. Three stations far apart; then four close
  // together, one of them a slip, and one far off.
  await t.test('データの点検 words its notes and its summary as the desktop window', async () => {
    const cases = [
      [
        '石垣島では、北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度。',
        '父島では、北の風、風力3、晴れ、18ヘクトパスカル、17度。',
        'ハバロフスクでは、北の風、風力2、晴れ、30ヘクトパスカル、-20度。',
      ],
      [
        '石垣島では、北東の風、風力4、天気曇り、気圧、1018ヘクトパスカル、気温21度。',
        '那覇では、北の風、風力5、曇り、36ヘクトパスカル、16度。',
        '南大東島では、北東の風、風力4、曇り、20ヘクトパスカル、18度。',
        '名瀬では、北の風、風力4、曇り、19ヘクトパスカル、14度。',
        'ハバロフスクでは、北の風、風力2、晴れ、30ヘクトパスカル、-20度。',
      ],
    ];
    for (const [k, stations] of cases.entries()) {
      const file = path.join(dir, `FEW${k}.TXT`);
      const text = ['気象通報です。', '', 'はじめに各地の天気です。', ...stations, '', 'これで気象通報を終わります。'];
      fs.writeFileSync(file, text.join('\n') + '\n');
      const desktop = s.render(['--inspect', file]).toString('utf8').trimEnd().split('\n');
      assert.ok(
        desktop.some((l) => l.startsWith('点検せず\t')),
        desktop.join('\n'),
      );
      const page = await s.openPage(browser, server.url);
      await s.openFile(page, file);
      await page.waitForFunction(
        (n) => Soraz.session.state().stations.filter((x) => x.reported).length === n,
        {},
        stations.length,
      );
      await page.click('#cntInput summary');
      await page.click('#cntTenken');
      await page.waitForSelector('#Tenken:not([hidden])');
      const shown = await shownFindings(page);
      assert.deepEqual(shown.rows, asWindowShows(desktop));
      assert.equal(shown.summary, summaryOf(desktop));
      assert.deepEqual(await page.$$eval('#lstTenken > li.note', (l) => l.map((li) => li.children.length)), [1]);
      await page.close();
    }
  });

  await t.test('the map as SVG and as PNG at 1x and 2x', async () => {
    const context = await browser.createBrowserContext();
    // Firefox's BiDi grants no clipboard-read, so there the copy cannot be
    // read back: the page must then copy or say what to use instead.
    const readable = s.kEngine === 'chromium';
    if (readable) {
      await context.overridePermissions(server.url.replace(/\/$/, ''), [
        'clipboard-read',
        'clipboard-write',
        'clipboard-sanitized-write',
      ]);
    }
    const page = await s.openPage(browser, server.url, { context });
    // The file dropped on the page.
    await page.evaluate(
      (bytes) => {
        const data = new DataTransfer();
        data.items.add(new File([new Uint8Array(bytes)], 'WINTER.DAT'));
        for (const type of ['dragenter', 'dragover', 'drop']) {
          document
            .querySelector('#Picture1')
            .dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
        }
      },
      [...fs.readFileSync(kDat)],
    );
    await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
    assert.equal(await page.$eval('#dropzone', (e) => e.hidden), true);
    const expected = path.join(dir, 'w.svg');
    s.render(['--svg', expected, kDat]);
    const pick = async (id) =>
      s.downloaded(page, async () => {
        await page.click('#cntFile summary');
        await page.click('#cntZuSave');
        await page.click(id);
      });
    // The renderer's drawing, cut to the map itself: the field's grid, 401
    // pixels square, without the blank strip of the map box beside it.
    const full = fs.readFileSync(expected, 'utf8');
    const mapOnly = full
      .replace('width="635" height="425" viewBox="0 0 635 425"', 'width="401" height="401" viewBox="0 0 401 401"')
      .replace('<rect x="0" y="0" width="635" height="425"', '<rect x="0" y="0" width="401" height="401"');
    assert.notEqual(mapOnly, full);
    const svg = await pick('#ZuSvg');
    assert.equal(svg.bytes.toString('utf8'), mapOnly);
    for (const [id, scale] of [
      ['#ZuPng1', 1],
      ['#ZuPng2', 2],
    ]) {
      const png = (await pick(id)).bytes;
      assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
      assert.equal(png.readUInt32BE(16), 401 * scale);
      assert.equal(png.readUInt32BE(20), 401 * scale);
    }

    // 天気図をコピー: the picture at 2x for pasting, the SVG as its text.
    // The clipboard takes only from the page in front.
    await page.bringToFront();
    await page.click('#cntFile summary');
    await page.click('#cntCopy');
    await page.waitForFunction(
      () =>
        document.querySelector('#status').textContent === '天気図をコピーしました。' ||
        document.querySelector('#notices > div'),
    );
    const notices = await page.$$eval('#notices > div', (l) => l.map((e) => e.textContent));
    if (!readable) {
      const copiedThere = (await page.$eval('#status', (e) => e.textContent)) === '天気図をコピーしました。';
      assert.ok(copiedThere || /「天気図を画像で保存」/.test(notices.join('')), notices.join('\n'));
      await context.close();
      return;
    }
    assert.deepEqual(notices, [], page.errors.join('; '));
    const copied = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const picture = await createImageBitmap(await item.getType('image/png'));
      return {
        types: item.types,
        w: picture.width,
        h: picture.height,
        text: await (await item.getType('text/plain')).text(),
      };
    });
    assert.deepEqual([copied.w, copied.h], [802, 802]);
    assert.equal(copied.text, mapOnly);
    await context.close();
  });
});
