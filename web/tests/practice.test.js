// 練習 in the page: a bulletin read aloud through a fake speech synthesis
// that the page finds in place of the browser's, with a clock whose timers
// the test runs itself; F5–F7, the clearing and its question, the order of
// the sentences and their pauses, the score at the end; and the panel
// without a Japanese voice.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

const kWinter = path.join(s.kSamples, 'WINTER.DAT');
const kVoices = [
  { name: 'Net 日本語', lang: 'ja-JP', localService: false, default: false },
  { name: 'English', lang: 'en-US', localService: true, default: true },
  { name: 'Kyoko', lang: 'ja-JP', localService: true, default: false },
];

// Runs in the page before its own scripts. `voices` null: no speech
// synthesis at all. The fake keeps what it was asked to say and ends a
// sentence only when the test says so; cancel reports the sentence broken
// off late, as an error, as Chromium does.
function fakeSpeech(voices) {
  if (voices === null) {
    Object.defineProperty(window, 'speechSynthesis', { value: undefined, configurable: true });
    return;
  }
  const speech = { said: [], current: null, queued: 0, listeners: [] };
  const fire = (u, type, extra) => {
    if (u['on' + type]) u['on' + type](Object.assign({ type, utterance: u }, extra));
  };
  class Utterance {
    constructor(text) {
      Object.assign(this, { text, lang: '', rate: 1, voice: null, onend: null, onerror: null });
    }
  }
  const synth = {
    paused: false,
    pending: false,
    get speaking() {
      return !!speech.current;
    },
    getVoices: () => voices,
    addEventListener(type, fn) {
      if (type === 'voiceschanged') speech.listeners.push(fn);
    },
    removeEventListener() {},
    speak(u) {
      if (speech.current) speech.queued++;
      speech.current = u;
      speech.said.push({ text: u.text, rate: u.rate, lang: u.lang, voice: u.voice && u.voice.name });
    },
    cancel() {
      const u = speech.current;
      speech.current = null;
      if (u) setTimeout(() => fire(u, 'error', { error: 'interrupted' }), 0);
    },
    pause() {},
    resume() {},
  };
  speech.end = () => {
    const u = speech.current;
    speech.current = null;
    if (u) fire(u, 'end');
    return !!u;
  };
  // Voices that the browser finds after the page has started.
  speech.setVoices = (list) => {
    voices = list;
    for (const fn of speech.listeners) fn({ type: 'voiceschanged' });
  };
  Object.defineProperty(window, 'speechSynthesis', { value: synth, configurable: true });
  window.SpeechSynthesisUtterance = Utterance;
  window.fakeSpeech = speech;
}

// The practice's timers, run by the test: no waiting and no timing.
function installClock(page) {
  return page.evaluate(() => {
    const timers = new Map();
    let next = 1;
    window.fakeClock = {
      pending: () => [...timers.values()].map((t) => t.ms),
      fire: () => {
        const [id, t] = [...timers.entries()][0];
        timers.delete(id);
        t.fn();
      },
    };
    window.SorazPractice.clock = {
      setTimeout(fn, ms) {
        timers.set(next, { fn, ms });
        return next++;
      },
      clearTimeout(id) {
        timers.delete(id);
      },
    };
  });
}

// The lines of soraz-render --script.
function nativeScript(file) {
  const out = path.join(s.tempDir(), 'script.txt');
  s.render(['--script', out, file]);
  return fs
    .readFileSync(out, 'utf8')
    .split('\n')
    .slice(1, -1)
    .map((l) => {
      const [part, entry, pauseMs, kana] = l.split('\t');
      return { part, entry: Number(entry), pauseMs: Number(pauseMs), kana };
    });
}

// The desktop's rates: -0.3 at the broadcast's pace, the speed added, as
// Chromium hands them to speech-dispatcher (100·log₃ of the page's rate).
const rateAt = (speed) => 3 ** Math.min(Math.max(-0.3 + (speed - 1), -1), 1);

const said = (page) => page.evaluate(() => window.fakeSpeech.said);
const lastSaid = async (page) => (await said(page)).at(-1);
const pending = (page) => page.evaluate(() => window.fakeClock.pending());
const joutai = (page) => page.$eval('#practiceStatus', (e) => e.textContent);
const reported = async (page) => (await s.state(page)).stations.filter((x) => x.reported).length;

async function openPractice(page) {
  await page.click('#cntInput > summary');
  await page.click('#cntRensyuu');
  await page.waitForFunction(() => !document.querySelector('#Rensyuu').hidden);
}

async function chooseSample(page, name) {
  await page.waitForFunction(
    (n) => [...document.querySelector('#sampleList').options].some((o) => o.value === n),
    {},
    name,
  );
  await page.select('#sampleList', name);
  await page.waitForFunction((n) => document.querySelector('#practiceBulletin').textContent === n, {}, name);
}

// The question before the clearing, answered.
async function answer(page, ok) {
  await page.waitForSelector('#Kakunin2[open]');
  assert.match(await page.$eval('#Kakunin2Text', (e) => e.textContent), /^消えますよｏｋ？/);
  await page.click(ok ? '#Kakunin2Ok' : '#Kakunin2Cancel');
  await page.waitForSelector('#Kakunin2:not([open])');
}

async function key(page, name) {
  await page.keyboard.press(name);
}

// The station as the learner types it in 各地の天気 while it is read.
async function typeStation(page, st) {
  await page.focus('#KansokuData');
  await key(page, 'Home');
  const pick = async (code) => {
    await key(page, 'Home');
    for (let i = 0; i < code; i++) await key(page, 'ArrowDown');
  };
  await key(page, 'Tab');
  await pick(st.direction);
  await key(page, 'Tab');
  await page.keyboard.type(String(st.force));
  await key(page, 'Tab');
  await pick(st.weather);
  await key(page, 'Tab');
  await page.keyboard.type(String(st.pressure));
  await key(page, 'Tab');
  await page.keyboard.type(String(st.temperature));
  await key(page, 'Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'Tugi');
  await key(page, 'Enter');
}

test('practice in the page', async (t) => {
  const server = await s.serve();
  const { browser, close } = await s.launch();
  t.after(async () => {
    await close();
    await server.stop();
  });
  const open = async (voices, options = {}) => {
    const context = await browser.createBrowserContext();
    return s.openPage(browser, server.url, {
      context,
      beforeLoad: (page) => page.evaluateOnNewDocument(fakeSpeech, voices),
      ...options,
    });
  };

  await t.test(
    'a sample read with F5–F7: entries cleared after the question, sentences in order with their pauses, the score at the end',
    async () => {
      const page = await open(kVoices);
      const script = nativeScript(kWinter);
      const stations = script.filter((u) => u.part === 'stations' && u.entry >= 0).length;
      // Entries of a text, not saved: the clearing asks first.
      await s.openFile(page, path.join(s.kSamples, 'SPRING.TXT'));
      await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
      const before = await s.state(page);
      assert.equal(before.unsaved, true);

      await openPractice(page);
      assert.equal(await joutai(page), '読む発表を選んでください。');
      const disabled = () => page.$$eval('#Rensyuu button', (l) => l.filter((b) => b.disabled).map((b) => b.id));
      assert.deepEqual(await disabled(), ['cmdStart', 'cmdPlay', 'cmdBack', 'cmdForward', 'cmdCheck']);
      await chooseSample(page, 'WINTER.DAT');
      assert.deepEqual(await disabled(), ['cmdPlay', 'cmdBack', 'cmdForward']);
      assert.match(await joutai(page), /^放送の速さで約 \d+ 分です。「はじめから読む」で始まります。$/);
      const minutes = Number((await joutai(page)).match(/\d+/)[0]);
      assert.ok(minutes > 5 && minutes <= 20, `${minutes} minutes`);
      await installClock(page);

      // Kept: nothing is read, nothing cleared.
      await key(page, 'F5');
      await answer(page, false);
      assert.deepEqual(await said(page), []);
      assert.deepEqual((await s.state(page)).stations, before.stations);

      await key(page, 'F5');
      await answer(page, true);
      await page.waitForFunction(() => window.fakeSpeech.said.length === 1);
      const cleared = await s.state(page);
      assert.deepEqual([await reported(page), cleared.ships.length, cleared.fishery.length], [0, 0, 0]);
      const first = (await said(page))[0];
      assert.deepEqual(
        { ...first, rate: undefined },
        { text: script[0].kana, lang: 'ja-JP', voice: 'Kyoko', rate: undefined },
      );
      assert.ok(Math.abs(first.rate - rateAt(1)) < 1e-9, `rate ${first.rate}`);
      assert.equal(await joutai(page), 'はじめ');

      // What was read, by index into the script; checked at the end.
      const heard = [0];
      // A sentence ended: its pause, then the next one and no sooner.
      const endAndPause = async (at, speed = 1) => {
        assert.equal(await page.evaluate(() => window.fakeSpeech.end()), true);
        assert.deepEqual(await pending(page), [script[at].pauseMs / speed]);
        assert.equal((await said(page)).length, heard.length);
        await page.evaluate(() => window.fakeClock.fire());
        heard.push(at + 1);
        assert.equal((await lastSaid(page)).text, script[at + 1].kana);
      };
      await endAndPause(0);
      await endAndPause(1);
      assert.equal(script[2].part, 'stations');
      assert.equal(await joutai(page), `各地の天気　1／${stations}`);

      // The learner takes down the first station while it is read.
      const winter = await page.evaluate(async () => {
        const x = Soraz.newSession();
        x.read(new Uint8Array(await (await fetch('samples/WINTER.DAT')).arrayBuffer()), 'WINTER.DAT');
        const st = x.state().stations[0];
        x.dispose();
        return st;
      });
      await typeStation(page, winter);
      assert.equal((await s.state(page)).stations[0].pressure, winter.pressure);

      // F5 pauses (the voice stopped, no timer left) and reads the sentence
      // again from its beginning.
      await key(page, 'F5');
      assert.equal(await page.evaluate(() => window.fakeSpeech.current), null);
      assert.deepEqual(await pending(page), []);
      assert.equal(await joutai(page), `各地の天気　1／${stations}　（一時停止）`);
      await key(page, 'F5');
      heard.push(2);
      // F7 on, F6 back; the buttons do the same.
      await key(page, 'F7');
      heard.push(3);
      await key(page, 'F7');
      heard.push(4);
      await key(page, 'F6');
      heard.push(3);
      await page.click('#cmdForward');
      heard.push(4);
      assert.equal(await joutai(page), `各地の天気　3／${stations}`);

      // Slower: the voice's rate and the pause follow the speed.
      await page.select('#cmbSpeed', '0.6');
      await page.click('#cmdBack');
      heard.push(3);
      assert.ok(Math.abs((await lastSaid(page)).rate - rateAt(0.6)) < 1e-9);
      await endAndPause(3, 0.6);

      // A voice that never ends its sentence: after a while the panel says so
      // and waits; F5 reads the sentence again.
      assert.equal((await pending(page)).length, 1);
      await page.evaluate(() => window.fakeClock.fire());
      assert.match(await joutai(page), /^読み上げが終わりません。/);
      assert.deepEqual(await pending(page), []);
      await key(page, 'F5');
      heard.push(4);

      // On to the end with F7.
      await page.select('#cmbSpeed', '1');
      for (let at = 5; at < script.length; at++) {
        await key(page, 'F7');
        heard.push(at);
      }
      assert.equal((await lastSaid(page)).text, script.at(-1).kana);
      await key(page, 'F7');
      assert.equal(await joutai(page), '読み終わりました。');
      assert.deepEqual(
        (await said(page)).map((x) => x.text),
        heard.map((i) => script[i].kana),
      );
      assert.equal(await page.evaluate(() => window.fakeSpeech.queued), 0);

      // The score: the desktop's 照合 of the entries against what was read.
      const typed = path.join(s.tempDir(), 'TYPED.DAT');
      // Saved from a copy: the page's entries stay unsaved.
      const copy = await page.evaluate(() => {
        const x = Soraz.newSession();
        x.restore(Soraz.session.snapshot());
        const bytes = [...x.saveDat()];
        x.dispose();
        return bytes;
      });
      fs.writeFileSync(typed, Buffer.from(copy));
      const report = s.render([typed, '--check', kWinter]).toString();
      const result = await page.$eval('#practiceResult', (e) => ({ ...e.dataset, text: e.textContent }));
      assert.equal(result.text, report);
      assert.ok(Number(result.right) > 0 && Number(result.right) < Number(result.published), JSON.stringify(result));

      // F5 after the end starts afresh, asking first for what was typed.
      await key(page, 'F5');
      await answer(page, false);
      assert.equal((await said(page)).length, heard.length);
      assert.equal(await page.$eval('#practiceResult', (e) => e.textContent), report);
      assert.deepEqual(page.errors, []);
    },
  );

  await t.test('a file is chosen; one with nothing to read out is refused and the bulletin stays', async () => {
    const page = await open(kVoices);
    await openPractice(page);
    const input = await page.$('#practiceFile');
    await input.uploadFile(path.join(s.kSamples, 'TYPHOON.TXT'));
    await page.waitForFunction(() => document.querySelector('#practiceBulletin').textContent === 'TYPHOON.TXT');
    const empty = path.join(s.tempDir(), 'EMPTY.DAT');
    fs.writeFileSync(empty, Buffer.from(await page.evaluate(() => [...Soraz.newSession().saveDat()])));
    await input.uploadFile(empty);
    await page.waitForFunction(() =>
      /「EMPTY\.DAT」には読むところがありません。/.test(document.querySelector('#notices').textContent),
    );
    assert.equal(await page.$eval('#practiceBulletin', (e) => e.textContent), 'TYPHOON.TXT');
    // Entries saved (a .DAT read) are cleared without a question.
    await s.openFile(page, kWinter);
    await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
    await installClock(page);
    await page.click('#cmdStart');
    await page.waitForFunction(() => window.fakeSpeech.said.length === 1);
    assert.equal(await page.$('#Kakunin2[open]'), null);
    assert.equal(await reported(page), 0);
    assert.equal((await lastSaid(page)).text, nativeScript(path.join(s.kSamples, 'TYPHOON.TXT'))[0].kana);
  });

  await t.test('without a Japanese voice the panel says so and the rest of the page is untouched', async () => {
    const cases = [
      [[kVoices[1]], /^このブラウザには日本語の声がありません（.*）。読み上げはできません。$/],
      [null, /^このブラウザには音声合成がありません。読み上げはできません。$/],
    ];
    for (const [voices, message] of cases) {
      const page = await open(voices);
      await s.openFile(page, kWinter);
      await page.waitForFunction(() => Soraz.session.state().stations.some((x) => x.reported));
      const before = await s.state(page);
      await openPractice(page);
      await page.waitForFunction(
        (m) => new RegExp(m).test(document.querySelector('#practiceStatus').textContent),
        {},
        message.source,
      );
      await chooseSample(page, 'SPRING.DAT');
      assert.match(await joutai(page), message);
      await page.click('#cmdStart');
      await page.waitForFunction(() => /読み上げはできません。/.test(document.querySelector('#notices').textContent));
      assert.equal(await page.$('#Kakunin2[open]'), null);
      assert.deepEqual(await s.state(page), before);
      if (voices) assert.deepEqual(await said(page), []);
      // Closed, the panel leaves F5 to the broadcast player again.
      await page.click('#cmdTojiru');
      await key(page, 'F5');
      assert.match(await page.$eval('#status', (e) => e.textContent), /^録音が開かれていません。/);
      assert.deepEqual(page.errors, []);
    }
  });

  await t.test('voices found after the page started take the message back', async () => {
    const page = await open([]);
    await openPractice(page);
    await page.evaluate((v) => window.fakeSpeech.setVoices(v), [kVoices[1]]);
    await page.waitForFunction(() =>
      /日本語の声がありません/.test(document.querySelector('#practiceStatus').textContent),
    );
    await chooseSample(page, 'SPRING.DAT');
    assert.match(await joutai(page), /日本語の声がありません/);
    await page.evaluate((v) => window.fakeSpeech.setVoices(v), kVoices);
    assert.match(await joutai(page), /^放送の速さで約 \d+ 分です。/);
    await installClock(page);
    await page.click('#cmdStart');
    await page.waitForFunction(() => window.fakeSpeech.said.length === 1);
    assert.equal((await lastSaid(page)).voice, 'Kyoko');
  });

  await t.test('after the first visit every sample can be practised without the server', async () => {
    const own = await s.serve();
    const context = await browser.createBrowserContext();
    const page = await s.openPage(browser, own.url, {
      context,
      beforeLoad: (p) => p.evaluateOnNewDocument(fakeSpeech, kVoices),
    });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await own.stop();
    await page.reload({ waitUntil: 'load' });
    await s.waitReady(page);
    await openPractice(page);
    // None of them was opened before.
    for (const name of ['SPRING.TXT', 'TYPHOON.DAT']) await chooseSample(page, name);
    assert.match(await joutai(page), /^放送の速さで約 \d+ 分です。/);
    await context.close();
  });

  await t.test('on a phone the panel fits the screen and its controls take a finger', async () => {
    const page = await open(kVoices, { viewport: { width: 390, height: 844, isMobile: true, hasTouch: true } });
    await openPractice(page);
    await chooseSample(page, 'WINTER.DAT');
    const m = await page.evaluate(() => ({
      scroll: document.documentElement.scrollWidth,
      wide: [...document.querySelectorAll('#Rensyuu *')]
        .filter((e) => e.getClientRects().length && e.getBoundingClientRect().right > window.innerWidth + 0.5)
        .map((e) => e.id || e.tagName),
      small: [...document.querySelectorAll('#Rensyuu button, #Rensyuu select')]
        .filter((e) => e.getClientRects().length && e.getBoundingClientRect().height < 44)
        .map((e) => e.id),
    }));
    assert.ok(m.scroll <= 390, `page is ${m.scroll} px wide (${m.wide.join(', ')})`);
    assert.deepEqual(m.small, []);
  });
});
