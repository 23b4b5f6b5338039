// A take-down on a phone and a tablet: at every step the map is in view and
// so is what the step is about (the box typed in, a notice, a review, the
// check's list), nothing over it. A screenshot of each step is written for
// a person to look at (SORAZ_SCREENSHOTS, else a folder under the system's
// temporary one).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

const kShots = process.env.SORAZ_SCREENSHOTS || path.join(os.tmpdir(), 'soraz-screenshots');
const kText = path.join(s.kSamples, 'WINTER.TXT');

// 390 x 500 stands in for a phone with its on-screen keyboard up, which
// headless chromium does not draw.
const kViewports = [
  ['phone', { width: 390, height: 844 }],
  ['phone-keyboard', { width: 390, height: 500 }],
  ['tablet', { width: 820, height: 1180 }],
  ['tablet-landscape', { width: 1180, height: 820 }],
];

// Where `selector` is on the screen: whether its first `rows` px (all of it
// when 0) are inside the viewport, and whether something else lies over it.
function placed(page, selector, rows = 0) {
  return page.$eval(
    selector,
    (e, n) => {
      const r = e.getBoundingClientRect();
      const bottom = n ? Math.min(r.bottom, r.top + n) : r.bottom;
      const x = r.left + Math.min(r.width, window.innerWidth - r.left) / 2;
      const y = (r.top + bottom) / 2;
      const at = document.elementFromPoint(x, y);
      return {
        inside:
          r.top >= -0.5 && bottom <= window.innerHeight + 0.5 && r.left >= -0.5 && r.right <= window.innerWidth + 0.5,
        top: at ? at.id || at.tagName : null,
        covered: !at || !(at === e || e.contains(at)),
        rect: [Math.round(r.top), Math.round(bottom)],
      };
    },
    rows,
  );
}

async function assertSeen(page, selector, what, rows = 0) {
  // Measured once the page has laid out what the step changed: the map's
  // place follows the height of the notices a frame later.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const p = await placed(page, selector, rows);
  assert.ok(p.inside, `${what}: ${selector} at ${p.rect} is outside the viewport`);
  assert.ok(!p.covered, `${what}: ${selector} is under ${p.top}`);
}

test('a take-down on a phone and a tablet', async (t) => {
  const { browser, close } = await s.launch();
  const server = await s.serve();
  fs.mkdirSync(kShots, { recursive: true });
  t.diagnostic(`screenshots in ${kShots}`);
  t.after(async () => {
    await close();
    await server.stop();
  });

  for (const [name, size] of kViewports) {
    await t.test(`${name} (${size.width} x ${size.height})`, async () => {
      const context = await browser.createBrowserContext();
      const page = await s.openPage(browser, server.url, {
        context,
        viewport: { ...size, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
      });
      let step = 0;
      const shot = async (what) => {
        const file = path.join(kShots, `${name}-${String(++step).padStart(2, '0')}-${what}.png`);
        await page.screenshot({ path: file });
      };
      const mapSeen = (what) => assertSeen(page, '#Picture1', what);

      await mapSeen('start');
      await shot('start');
      // Roles only where they may stand: an item inside what it is an item
      // of, and none on an element whose own role a reader must keep.
      const misplaced = await page.evaluate(() => {
        const parents = { menuitem: ['menu', 'menubar', 'group'], option: ['listbox', 'group'], tab: ['tablist'] };
        const wrong = [];
        for (const [role, allowed] of Object.entries(parents)) {
          for (const e of document.querySelectorAll(`[role="${role}"]`)) {
            const up = e.parentElement && e.parentElement.closest(allowed.map((r) => `[role="${r}"]`).join(','));
            if (!up) wrong.push(`${e.id || e.tagName} (${role})`);
          }
        }
        for (const e of document.querySelectorAll('summary[role], header[role], main[role], dialog[role]')) {
          wrong.push(`${e.id || e.tagName} (${e.getAttribute('role')} on ${e.tagName.toLowerCase()})`);
        }
        return wrong;
      });
      assert.deepEqual(misplaced, []);

      // A bulletin text pasted: its review where the eye is.
      await page.tap('#cntFile summary');
      await page.tap('#cntBunPaste');
      await page.$eval('#BunText', (e, text) => (e.value = text), fs.readFileSync(kText, 'utf8'));
      await page.tap('#BunRead');
      await page.waitForSelector('#Kakunin:not([hidden])');
      await assertSeen(page, '#Kakunin', 'the review', 40);
      await mapSeen('the review');
      await shot('review');

      // Reports typed into each window, the map in view at every box.
      const reports = [
        ['Tenki1', { Huuryoku: '5', Kiatu: '1002', Ondo: '9' }],
        ['Kaiyou1', { Hokui: '30', Toukei: '140', Kiatu: '998' }],
        ['Gyogyou', { Hokui: '45', Toukei: '150', Kiatu: '990' }],
      ];
      for (const [window, boxes] of reports) {
        await page.tap(`#tab${window}`);
        await page.waitForSelector(`#entrywindow > #${window}`);
        await page.tap('#KansokuData li:nth-child(2)');
        for (const [box, value] of Object.entries(boxes)) {
          await page.focus(`#${box}`);
          await page.keyboard.type(value);
          await assertSeen(page, `#${box}`, `${window} ${box}`);
          await mapSeen(`${window} ${box}`);
          await shot(`${window}-${box}`);
        }
        const drawn = await page.$eval('#Picture1', (e) => Number(e.dataset.drawn));
        await page.tap('#Tugi');
        await page.waitForFunction((n) => Number(document.querySelector('#Picture1').dataset.drawn) > n, {}, drawn);
        await mapSeen(`${window} entered`);
        await shot(`${window}-entered`);
      }
      const state = await s.state(page);
      assert.equal(state.stations[1].pressure, 1002);

      // A file that cannot be read: the notice at the top, over nothing.
      const bad = path.join(s.tempDir(), 'BAD.DAT');
      fs.writeFileSync(bad, 'not an observation file\n');
      await s.openFile(page, bad);
      // Over the unsaved entries the page asks first, in view too.
      await page.waitForSelector('#SaveQuestion[open]');
      await assertSeen(page, '#SaveQuestionText', 'the question');
      await shot('question');
      await page.tap('#SaveQuestionDiscard');
      await page.waitForSelector('#notices > div');
      await assertSeen(page, '#notices > div', 'the notice', 30);
      await mapSeen('the notice');
      await shot('notice');
      await page.tap('#notices > div .close');

      // データの点検: its list in view.
      await page.tap('#cntInput summary');
      await page.tap('#cntTenken');
      await page.waitForSelector('#Tenken:not([hidden])');
      await assertSeen(page, '#Tenken', 'the check', 40);
      await shot('check');
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});
