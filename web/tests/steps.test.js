// The table of take-down steps (tests/fixtures/takedown_steps.json) run on
// the page in chromium, as the desktop's windows run it
// (tests/gui/takedown_steps_test.cpp): clicks, typing and files as a user
// gives them, and what the page then shows.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

const kTable = JSON.parse(fs.readFileSync(path.join(s.kRoot, 'tests', 'fixtures', 'takedown_steps.json'), 'utf8'));
const kTabs = { Tenki1: '#tabTenki1', Kaiyou1: '#tabKaiyou1', Gyogyou: '#tabGyogyou' };
const kMarkerButtons = { 中心から: 'cmdTyuusin', そこから: 'cmdSoko', 'また、そこから': 'cmdAgainFromThere' };

// What the page shows now, for the expectations.
function seen(page) {
  return page.evaluate(() => {
    const rows = [...document.querySelectorAll('#entrywindow #KansokuData li')];
    const chosen = rows.find((li) => li.getAttribute('aria-selected') === 'true');
    const notices = [...document.querySelectorAll('#notices > div')];
    const inputs = {};
    for (const c of document.querySelectorAll('#entrywindow select, #entrywindow .fields input')) {
      inputs[c.id] = c.tagName === 'SELECT' ? c.selectedIndex : c.value;
    }
    return {
      state: Soraz.session.state(),
      selected: chosen ? Number(chosen.dataset.i) : -1,
      rows: rows.map((li) => li.textContent),
      inputs,
      message: notices.length
        ? notices[notices.length - 1].textContent
        : document.getElementById('entrymessage').textContent,
      review: document.getElementById('KakuninText').textContent,
    };
  });
}

function parts(v) {
  return Array.isArray(v) ? v : [v];
}

// A file read as the user gives it, the question answered if it is asked;
// resolves once the page has done with it. True when it asked.
async function read(page, file, answer) {
  const name = path.basename(file);
  const notices = await page.evaluate(() => {
    document.getElementById('status').textContent = '';
    return document.querySelectorAll('#notices > div').length;
  });
  // As the page's own buttons leave the chooser before it opens: the same
  // file chosen again is a new choice.
  await page.$eval('#FileMei', (input) => {
    input.value = '';
  });
  await s.openFile(page, file);
  const done = (n, wanted) =>
    page.waitForFunction(
      (count, shown, ask) =>
        document.querySelectorAll('#notices > div').length > count ||
        document.getElementById('status').textContent.includes(shown) ||
        (ask && document.getElementById('SaveQuestion').open),
      {},
      n,
      `「${name}」を読みこみました。`,
      wanted,
    );
  await done(notices, true);
  if (!(await page.$eval('#SaveQuestion', (d) => d.open))) return false;
  const button = { save: '#SaveQuestionSave', dontsave: '#SaveQuestionDiscard' }[answer] || '#SaveQuestionCancel';
  const closed = s.dialogClosed(page, '#SaveQuestion');
  await page.click(button);
  await closed;
  if (button !== '#SaveQuestionCancel') await done(notices, false);
  return true;
}

async function run(page, steps, dir) {
  let asked = false;
  let texts = 0;
  for (const [n, step] of steps.entries()) {
    const at = `step ${n + 1}`;
    if (step.open) {
      await page.click(kTabs[step.open]);
      await page.waitForSelector(`#entrywindow #${step.open}`);
    }
    if (step.choose !== undefined) await page.click(`#entrywindow #KansokuData li[data-i="${step.choose}"]`);
    if (step.type) {
      for (const [id, value] of Object.entries(step.type)) {
        if (typeof value === 'number') {
          await page.select(`#entrywindow #${id}`, String(value));
        } else {
          await page.click(`#entrywindow #${id}`);
          await page.$eval(`#entrywindow #${id}`, (box) => box.select());
          await page.keyboard.type(value);
        }
      }
    }
    if (step.enter) await page.click('#entrywindow #Tugi');
    if (step.delete) await page.click('#entrywindow #cmdDelete');
    if (step.marker) {
      assert.ok(step.marker in kMarkerButtons, `${at}: no button ${step.marker}`);
      await page.click(`#entrywindow #${kMarkerButtons[step.marker]}`);
    }
    if (step.search !== undefined) {
      await page.click('#entrywindow #TitenKensaku', { count: 3 });
      await page.$eval('#entrywindow #TitenKensaku', (box) => {
        box.value = '';
      });
      await page.keyboard.sendCharacter(step.search);
    }
    if (step.read) {
      let file;
      if (typeof step.read === 'string') {
        file = path.join(s.kSamples, step.read);
      } else {
        file = path.join(dir, `text${++texts}.txt`);
        fs.writeFileSync(file, step.read.hex ? Buffer.from(step.read.hex, 'hex') : step.read.text);
      }
      asked = await read(page, file, step.answer);
    }
    if (step.undo) await page.click('#cmdUndo');
    const e = step.expect;
    if (!e) continue;
    const now = await seen(page);
    if ('selected' in e) assert.equal(now.selected, e.selected, `${at}: selected`);
    for (const [id, value] of Object.entries(e.inputs || {})) assert.equal(now.inputs[id], value, `${at}: ${id}`);
    for (const [i, fields] of Object.entries(e.stations || {})) {
      for (const [f, v] of Object.entries(fields))
        assert.equal(now.state.stations[i][f], v, `${at}: station ${i} ${f}`);
    }
    if ('ships' in e) assert.equal(now.state.ships.length, e.ships, `${at}: ships`);
    if ('items' in e) assert.equal(now.state.fishery.length, e.items, `${at}: items`);
    if (e.kinds)
      assert.deepEqual(
        now.state.fishery.map((x) => x.kind),
        e.kinds,
        `${at}: kinds`,
      );
    for (const [i, part] of Object.entries(e.row || {}))
      assert.ok(now.rows[i].includes(part), `${at}: row ${i}: ${now.rows[i]}`);
    if ('asked' in e) assert.equal(asked, e.asked, `${at}: asked`);
    if ('unsaved' in e) assert.equal(now.state.unsaved, e.unsaved, `${at}: unsaved`);
    for (const part of e.message ? parts(e.message) : [])
      assert.ok(now.message.includes(part), `${at}: ${part} in ${now.message}`);
    for (const part of e.review ? parts(e.review) : [])
      assert.ok(now.review.includes(part), `${at}: ${part} in ${now.review}`);
  }
}

test('the table of take-down steps in the page', async (t) => {
  const server = await s.serve();
  const { browser, close } = await s.launch();
  t.after(async () => {
    await close();
    await server.stop();
  });
  for (const c of kTable.cases) {
    await t.test(c.name, async () => {
      // Each case from empty entries: a browser context of its own.
      const page = await s.openPage(browser, server.url, { context: await browser.createBrowserContext() });
      await run(page, c.steps, s.tempDir());
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

test('a weather typed by name, in kana or kanji, is chosen as on the desktop', async (t) => {
  const server = await s.serve();
  const { browser, close } = await s.launch();
  t.after(async () => {
    await close();
    await server.stop();
  });
  const page = await s.openPage(browser, server.url);
  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  const chosen = () => page.$eval('#entrywindow #Tenki', (l) => l.selectedIndex);
  for (const [name, typed, code] of [
    ['Tenki1', 'はれ', 1],
    ['Tenki1', '曇', 2],
    ['Kaiyou1', 'あめ', 3],
    ['Kaiyou1', 'ゆき', 4],
    ['Kaiyou1', 'xyz', 0], // nothing found: the weather stays
  ]) {
    const at = `${name} ${typed}`;
    await page.click(kTabs[name]);
    await page.waitForSelector(`#entrywindow #${name}`);
    await page.select('#entrywindow #Tenki', '0');
    await page.focus('#entrywindow #Tenki');
    // A key typed on the list goes on to the weather's name box.
    await page.keyboard.press('x');
    assert.equal(await focused(), 'TenkiKensaku', at);
    await page.$eval('#entrywindow #TenkiKensaku', (box) => box.select());
    await page.keyboard.sendCharacter(typed);
    assert.equal(await chosen(), code, at);
    // Enter goes on to the pressure, and データ入力 takes the weather found.
    await page.keyboard.press('Enter');
    assert.equal(await focused(), 'Kiatu', at);
    // The station chosen takes it; a ship is a new report.
    const row = await page.evaluate(() => {
      const li = document.querySelector('#entrywindow #KansokuData li[aria-selected="true"]');
      return li ? Number(li.dataset.i) : 0;
    });
    await page.click('#entrywindow #Tugi');
    const weather = await page.evaluate(
      (window, i) => {
        const st = Soraz.session.state();
        return window === 'Tenki1' ? st.stations[i].weather : st.ships[st.ships.length - 1].weather;
      },
      name,
      row,
    );
    assert.equal(weather, code, at);
  }
  assert.deepEqual(page.errors, []);
});

test("the keyboard leaves an entry window through 観測日時, and each window has the module's help", async (t) => {
  const server = await s.serve();
  const { browser, close } = await s.launch();
  t.after(async () => {
    await close();
    await server.stop();
  });
  const page = await s.openPage(browser, server.url);
  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  for (const [name, first] of [
    ['Tenki1', 'Huukou'],
    ['Kaiyou1', 'Hokui'],
    ['Gyogyou', 'Hokui'],
  ]) {
    await page.click(kTabs[name]);
    await page.waitForSelector(`#entrywindow #${name}`);
    await page.focus(`#entrywindow #${first}`);
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'kansokubi', name);
    await page.keyboard.press('Tab');
    assert.equal(await focused(), kTabs[name].slice(1), `${name}: Shift+Tab leaves the window`);
    await page.keyboard.up('Shift');
    // Back in from the window's tab, and 観測日時 forward into the cycle.
    await page.focus('#entrywindow #kansokubi');
    await page.$eval('#entrywindow #kansokubi', (e) => e.select());
    await page.keyboard.type('1月4日');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), first, name);

    const help = await page.evaluate((w) => Soraz.help[w], name);
    assert.match(help.text, /\r\n$/);
    const closed = s.dialogClosed(page, '#SetumeiBox');
    await page.click('#entrywindow #Setumei');
    assert.equal(await page.$eval('#SetumeiTitle', (e) => e.textContent), help.title);
    assert.equal(await page.$eval('#SetumeiText', (e) => e.textContent), help.text.replace(/\r\n/g, '\n'));
    await page.keyboard.press('Escape');
    await closed;
  }
  assert.equal(await page.$eval('#entrywindow #kansokubi', (e) => e.value), '1月4日');
  assert.deepEqual(page.errors, []);
});
