// The desktop's other views in the page, each held byte for byte to what
// soraz-render writes for the page's own observation file with the same
// options: the 3-D view, the correction's presses and buttons, a satellite
// picture of each kind, the cloud cross-section through a pressed point,
// and the isobar file list's display.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

// A beta plane set and a weather-sensor file as a listener has them.
function pictures(dir) {
  const planes = ['B1', 'R1', 'G1', 'E1'].map((end, p) => {
    const bytes = Buffer.alloc(80 * 399 + 50);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * (p + 3) + Math.floor(i / 80)) % 256;
    const file = path.join(dir, `SAT.${end}`);
    fs.writeFileSync(file, bytes);
    return file;
  });
  const sensor = Buffer.alloc(1 + 3 * 80000 + 100 * 798 + 100);
  for (let i = 0; i < sensor.length; ++i) sensor[i] = (i * 7 + (i >> 9)) % 256;
  const sensorFile = path.join(dir, 'forg.001');
  fs.writeFileSync(sensorFile, sensor);
  // A BMP the renderer converts the beta set to, written by the renderer.
  return { planes, sensorFile };
}

async function drawnCount(page) {
  return page.$eval('#Picture1', (e) => Number(e.dataset.drawn || 0));
}

// Runs `action` and waits for the map it draws.
async function redrawn(page, action) {
  const before = await drawnCount(page);
  await action();
  await page.waitForFunction((n) => Number(document.querySelector('#Picture1').dataset.drawn || 0) > n, {}, before);
}

async function menu(page, summaryOf, id) {
  await page.click(`#${summaryOf} > summary`);
  await page.click(`#${id}`);
}

// A press of the mouse button on map pixel (x, y), wherever the page shows it.
async function pressAt(page, x, y, button = 'left') {
  const at = await page.$eval(
    '#mapcontent svg',
    (svg, px, py) => {
      const r = svg.getBoundingClientRect();
      const [vx, vy, vw, vh] = svg.getAttribute('viewBox').split(/\s+/).map(Number);
      return { x: r.left + ((px + 0.5 - vx) / vw) * r.width, y: r.top + ((py + 0.5 - vy) / vh) * r.height };
    },
    x,
    y,
  );
  await redrawn(page, () => page.mouse.click(at.x, at.y, { button }));
}

test('the views in the page', async (t) => {
  const server = await s.serve();
  const { browser, close } = await s.launch();
  t.after(async () => {
    await close();
    await server.stop();
  });
  const dir = s.tempDir();
  const { planes, sensorFile } = pictures(dir);
  const page = await s.openPage(browser, server.url);
  await s.openFile(page, path.join(s.kSamples, 'TYPHOON.DAT'));
  await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
  // The page's own observation file: what every view is drawn from.
  const dat = path.join(dir, 'PAGE.DAT');
  fs.writeFileSync(dat, Buffer.from(await page.evaluate(() => [...Soraz.session.saveDat()])));
  const native = (args) => {
    const out = path.join(dir, 'native.svg');
    fs.rmSync(out, { force: true });
    s.render(args(out).concat([dat]));
    return fs.readFileSync(out, 'utf8');
  };

  // Each step as the listener takes it, and the renderer's options for what
  // the map shows afterwards.
  const steps = [
    {
      what: '気圧の立体表示',
      act: () => redrawn(page, () => menu(page, 'cntLine', 'cntRittai')),
      args: (out) => ['--view3d', out],
    },
    {
      what: 'the correction opened',
      act: () => redrawn(page, () => menu(page, 'cntLine', 'cntSyusei')),
      script: '',
    },
    { what: 'a query press', act: () => pressAt(page, 200, 150), script: 'query 200 150\n' },
    {
      what: 'a left press in 気圧＋',
      act: async () => {
        await page.click('#cmdPlus');
        await pressAt(page, 200, 150);
      },
      script: 'query 200 150\nplus L 200 150\n',
    },
    {
      what: 'a right press in 気圧－',
      act: async () => {
        await page.click('#cmdMinus');
        await pressAt(page, 120, 260, 'right');
      },
      script: 'query 200 150\nplus L 200 150\nminus R 120 260\n',
    },
    {
      what: 'データの平均 and 間隔',
      act: async () => {
        await redrawn(page, () => page.click('#cmdHeikin'));
        await page.$eval('#TeiseiKankaku', (e) => {
          e.value = '3';
        });
        await redrawn(page, () => page.click('#cmdKankaku'));
      },
      script: 'query 200 150\nplus L 200 150\nminus R 120 260\naverage\ninterval 3\n',
    },
    {
      what: '等圧線を描く',
      act: () => redrawn(page, () => page.click('#cmdDLine')),
      script: 'query 200 150\nplus L 200 150\nminus R 120 260\naverage\ninterval 3\nredraw\n',
    },
    {
      what: 'a beta set chosen as four files',
      act: async () => {
        await redrawn(page, () => page.click('#cmdEnd'));
        const input = await page.$('#HimawariFile');
        await redrawn(page, () => input.uploadFile(...planes));
      },
      args: (out) => ['--image', planes[0], '--svg', out],
    },
    {
      what: 'a north-south section',
      act: async () => {
        await redrawn(page, () => menu(page, 'cntHim', 'cntDanmen'));
        await redrawn(page, () => page.click('#cmdDTate'));
        await pressAt(page, 230, 100);
      },
      args: (out) => ['--image', planes[0], '--section', 'v:230', '--svg', out],
    },
    {
      what: 'an east-west section',
      act: async () => {
        await redrawn(page, () => page.click('#cmdDYoko'));
        await pressAt(page, 40, 333);
      },
      args: (out) => ['--image', planes[0], '--section', 'h:333', '--svg', out],
    },
    {
      what: 'a weather-sensor file under the map',
      act: async () => {
        await redrawn(page, () => page.click('#cmdDEnd'));
        const input = await page.$('#HimawariFile');
        await redrawn(page, () => input.uploadFile(sensorFile));
      },
      args: (out) => ['--image', sensorFile, '--svg', out],
    },
  ];
  for (const step of steps) {
    await t.test(step.what, async () => {
      await step.act();
      let expected;
      if (step.script !== undefined) {
        const script = path.join(dir, 'correct.txt');
        fs.writeFileSync(script, '# 等圧線の修正\n' + step.script);
        expected = native((out) => ['--correct', script, '--svg', out]);
      } else {
        expected = native(step.args);
      }
      assert.ok((await s.savedSvg(page)) === expected, step.what);
    });
  }

  await t.test('the pressure of the pressed node is shown as the window shows it', async () => {
    await redrawn(page, () => menu(page, 'cntLine', 'cntSyusei'));
    await pressAt(page, 200, 150);
    const script = path.join(dir, 'query.txt');
    fs.writeFileSync(script, '# 等圧線の修正\nquery 200 150\n');
    const printed = s
      .render(['--correct', script, '--svg', path.join(dir, 'q.svg'), dat])
      .toString()
      .trim()
      .split('\t')[1];
    assert.equal(await page.$eval('#TeiseiText1', (e) => e.value), printed);
    await redrawn(page, () => page.click('#cmdEnd'));
  });

  await t.test('the isobar file list shows each file as the desktop does', async () => {
    const cnts = ['WINTER', 'SPRING'].map((n) => {
      const cnt = path.join(dir, `${n}.CNT`);
      s.render(['--cnt', cnt, path.join(s.kSamples, `${n}.DAT`)]);
      return cnt;
    });
    await menu(page, 'cntLine', 'cntRenzoku');
    const input = await page.$('#ContFiles');
    await input.uploadFile(...cnts);
    await page.waitForFunction(() => document.querySelectorAll('#lstFiles > [role="option"]').length === 2);
    await page.$eval('#txtJikan', (e) => {
      e.value = '0';
    });
    const done = await page.$eval('#Cont', (e) => Number(e.dataset.done || 0));
    await page.click('#cmdHyouzi');
    await page.waitForFunction((n) => Number(document.querySelector('#Cont').dataset.done || 0) > n, {}, done);
    const out = path.join(dir, 'last.svg');
    s.render(['--svg', out, '--layers', 'map,isobars', cnts[1]]);
    assert.ok((await s.savedSvg(page)) === fs.readFileSync(out, 'utf8'));
  });

  await t.test('a beta plane chosen alone is refused and the picture stays', async () => {
    const before = await s.savedSvg(page);
    const count = await page.$$eval('#notices > div', (l) => l.length);
    const input = await page.$('#HimawariFile');
    await input.uploadFile(planes[0]);
    await page.waitForFunction((n) => document.querySelectorAll('#notices > div').length > n, {}, count);
    assert.match(await page.$eval('#notices > div:last-child', (e) => e.textContent), /\.B1 \.R1 \.G1 \.E1/);
    assert.equal(await s.savedSvg(page), before);
  });

  assert.deepEqual(page.errors, []);
});
