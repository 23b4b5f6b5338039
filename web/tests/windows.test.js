// The three entry windows at a phone's, a tablet's and a laptop's size: the
// boxes of a row stand at one height (a field a box taller pushes the
// window's buttons and list a row down and its caption off its row), and no
// control reaches past its window or the screen.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const kViewports = [
  ['phone', { width: 390, height: 844 }],
  ['tablet', { width: 820, height: 1180 }],
  ['laptop', { width: 1366, height: 768 }],
];
const kWindows = ['Tenki1', 'Kaiyou1', 'Gyogyou'];

test('the entry windows at three sizes', async (t) => {
  const { browser, close } = await s.launch();
  const server = await s.serve();
  t.after(async () => {
    await close();
    await server.stop();
  });

  for (const [name, viewport] of kViewports) {
    await t.test(`${name} (${viewport.width} x ${viewport.height})`, async () => {
      const context = await browser.createBrowserContext();
      const page = await s.openPage(browser, server.url, { context, viewport });
      for (const window of kWindows) {
        await page.click(`#tab${window}`);
        await page.waitForSelector(`#entrywindow > #${window}`);
        await page.evaluate(
          () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
        );
        const seen = await page.$eval(`#entrywindow > #${window}`, (root) => {
          const box = root.getBoundingClientRect();
          const heights = [...root.querySelectorAll('.fields > .field')].map((f) => ({
            field: f.firstElementChild.textContent,
            height: Math.round(f.getBoundingClientRect().height),
          }));
          const beyond = [];
          for (const c of root.querySelectorAll('button, input:not([type="file"]), select, ul, label')) {
            const r = c.getBoundingClientRect();
            if (!r.width) continue;
            if (r.left < box.left - 0.5 || r.right > box.right + 0.5 || r.right > window.innerWidth + 0.5) {
              beyond.push(`${c.id || c.textContent.trim() || c.tagName} ${Math.round(r.left)}..${Math.round(r.right)}`);
            }
          }
          return { heights, beyond };
        });
        assert.ok(seen.heights.length > 0, `${window}: no fields`);
        const plain = seen.heights[0].height;
        for (const h of seen.heights) {
          assert.equal(h.height, plain, `${window} ${h.field}: ${h.height} px high, its neighbours ${plain} px`);
        }
        assert.deepEqual(seen.beyond, [], `${window}: controls past the window`);
      }
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});
