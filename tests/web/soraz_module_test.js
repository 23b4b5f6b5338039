// The WebAssembly module as the page uses it, under node: Soraz.render gives
// soraz-render's SVG byte for byte, and the session gives the desktop's
// files and answers.
//   SORAZ_SITE    the built site (build-web/site)
//   SORAZ_RENDER  the native soraz-render
//   SORAZ_SOURCE  the source tree (samples/)
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const site = process.env.SORAZ_SITE;
const renderer = process.env.SORAZ_RENDER;
const samples = path.join(process.env.SORAZ_SOURCE, 'samples');
const Soraz = require(path.join(site, 'soraz.js'));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'soraz-web-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function native(args) {
  const r = spawnSync(renderer, args, { encoding: 'buffer' });
  return { status: r.status, out: r.stdout, err: r.stderr.toString() };
}
function nativeSvg(file, style) {
  const out = path.join(work, 'native.svg');
  const r = native(['--svg', out, '--style', style, file]);
  assert.strictEqual(r.status, 0, r.err);
  return fs.readFileSync(out, 'utf8');
}

// The samples, and an isobar file made from one of them.
function inputs() {
  const files = fs
    .readdirSync(samples)
    .filter((f) => /\.(DAT|TXT)$/.test(f))
    .map((f) => path.join(samples, f));
  const cnt = path.join(work, 'SPRING.CNT');
  assert.strictEqual(native(['--cnt', cnt, path.join(samples, 'SPRING.DAT')]).status, 0);
  return files.concat([cnt]);
}

test('Soraz.render writes what soraz-render --svg writes, in both styles', async () => {
  await Soraz.ready;
  const files = inputs();
  assert.ok(files.some((f) => f.endsWith('.TXT')) && files.some((f) => f.endsWith('.CNT')));
  for (const file of files)
    for (const style of ['classic', 'jma']) {
      const svg = await Soraz.render(fs.readFileSync(file), { name: path.basename(file), style });
      assert.ok(svg === nativeSvg(file, style), `${path.basename(file)} ${style}`);
    }
});

// A beta plane set and a BMP written beside the work, as a listener's files.
function pictures() {
  const planes = ['B1', 'R1', 'G1', 'E1'].map((end, p) => {
    const bytes = Buffer.alloc(80 * 399 + 50);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * (p + 3) + Math.floor(i / 80)) % 256;
    const file = path.join(work, (p % 2 ? 'sat.' : 'SAT.') + (p % 2 ? end.toLowerCase() : end));
    fs.writeFileSync(file, bytes);
    return { name: path.basename(file), bytes, file };
  });
  const sensor = Buffer.alloc(1 + 3 * 80000 + 100 * 798 + 100);
  for (let i = 0; i < sensor.length; ++i) sensor[i] = (i * 7 + (i >> 9)) % 256;
  fs.writeFileSync(path.join(work, 'forg.001'), sensor);
  const bmp = path.join(work, 'SAT.BMP');
  // What the desktop converts the beta set to is a BMP like any other.
  return { planes, sensor, bmp };
}

test('every view of Soraz.render is the bytes soraz-render writes for the same input and options', async () => {
  await Soraz.ready;
  const { planes, sensor } = pictures();
  const script = 'query 200 150\nplus L 200 150\nplus R 200 150 # again\nminus L 120 260\naverage\ninterval 3\n';
  const scriptFile = path.join(work, 'correct.txt');
  fs.writeFileSync(scriptFile, script);
  const beta = {
    name: planes[0].name,
    bytes: planes[0].bytes,
    parts: planes.slice(1).map(({ name, bytes }) => ({ name, bytes })),
  };
  const views = [
    { what: 'the 3-D view', options: { view: '3d' }, args: (out) => ['--view3d', out] },
    { what: 'a correction', options: { correct: script }, args: (out) => ['--correct', scriptFile, '--svg', out] },
    {
      what: 'a beta set under the map',
      options: { image: beta },
      args: (out) => ['--image', planes[0].file, '--svg', out],
    },
    {
      what: 'a sensor file',
      options: { image: { name: 'forg.001', bytes: sensor } },
      args: (out) => ['--image', path.join(work, 'forg.001'), '--svg', out],
    },
    {
      what: 'an east-west section',
      options: { image: beta, section: 'h:200' },
      args: (out) => ['--image', planes[0].file, '--section', 'h:200', '--svg', out],
    },
    {
      what: 'a north-south section without a picture',
      options: { section: 'v:77' },
      args: (out) => ['--section', 'v:77', '--svg', out],
    },
    {
      what: 'all at once',
      options: { image: beta, correct: script, section: 'v:300', style: 'jma', interval: 4 },
      args: (out) => [
        '--image',
        planes[0].file,
        '--correct',
        scriptFile,
        '--section',
        'v:300',
        '--style',
        'jma',
        '--interval',
        '4',
        '--svg',
        out,
      ],
    },
  ];
  const files = inputs();
  for (const file of files)
    for (const view of views) {
      const out = path.join(work, 'view.svg');
      const r = native(view.args(out).concat([file]));
      assert.strictEqual(r.status, 0, `${view.what} ${path.basename(file)}: ${r.err}`);
      const svg = await Soraz.render(fs.readFileSync(file), Object.assign({ name: path.basename(file) }, view.options));
      assert.ok(svg === fs.readFileSync(out, 'utf8'), `${view.what} of ${path.basename(file)}`);
    }
  // The isobar file and the press answers are the renderer's too.
  const file = path.join(samples, 'WINTER.DAT');
  const cnt = path.join(work, 'corrected.CNT');
  const r = native(['--correct', scriptFile, '--cnt', cnt, '--svg', path.join(work, 'c.svg'), file]);
  assert.strictEqual(r.status, 0, r.err);
  const got = await Soraz.renderFiles(fs.readFileSync(file), { name: 'WINTER.DAT', correct: script });
  assert.deepStrictEqual(Buffer.from(got.cnt), fs.readFileSync(cnt));
  assert.strictEqual(got.printed, r.out.toString());
  assert.strictEqual(got.printed.split('\n').length, 5);
  assert.ok(got.svg === fs.readFileSync(path.join(work, 'c.svg'), 'utf8'));
});

test("a wrong view, script, picture or section is refused with soraz-render's message", async () => {
  await Soraz.ready;
  const file = path.join(samples, 'SPRING.DAT');
  const bytes = fs.readFileSync(file);
  const short = Buffer.alloc(100);
  fs.writeFileSync(path.join(work, 'SHORT.G1'), short);
  const { planes } = pictures();
  const cases = [
    { options: { correct: 'query 1 2\nraise L 3 4\n' }, kind: 'input', says: 'correct:2: unknown step "raise"' },
    { options: { section: 'h:425' }, kind: 'options', says: 'the section is h:Y' },
    { options: { view: 'top' }, kind: 'options', says: 'unknown view "top"' },
    {
      options: { image: { name: 'NOT.BMP', bytes: 'not a picture' } },
      kind: 'input',
      says: 'NOT.BMP: BMPファイルではありません。',
    },
    {
      options: {
        image: {
          name: 'SHORT.B1',
          bytes: planes[0].bytes,
          parts: [
            { name: 'SHORT.R1', bytes: planes[1].bytes },
            { name: 'SHORT.G1', bytes: short },
            { name: 'SHORT.E1', bytes: planes[3].bytes },
          ],
        },
      },
      kind: 'input',
      says: 'SHORT.G1: ファイルが短すぎます',
    },
    { options: { image: { name: 'ALONE.B1', bytes: planes[0].bytes } }, kind: 'input', says: 'ALONE.R1' },
  ];
  for (const c of cases)
    await assert.rejects(Soraz.render(bytes, Object.assign({ name: 'SPRING.DAT' }, c.options)), (e) => {
      assert.strictEqual(e.kind, c.kind, e.message);
      assert.ok(e.message.includes(c.says), e.message);
      assert.ok(!e.message.includes('/soraz'), e.message);
      return true;
    });
  // A staged picture does not outlive its drawing.
  await assert.rejects(
    Soraz.render(bytes, { name: 'SPRING.DAT', image: { name: 'SHORT.B1', bytes: planes[0].bytes } }),
    (e) => e.message.includes('SHORT.R1'),
  );
});

// Colour sets as the colour settings leave them: each of the map, the
// views, the session's map, its isobar file and its printed page drawn with
// them is soraz-render's with --colours.
test('the colours of Soraz.render and the session are the bytes soraz-render --colours draws', async () => {
  await Soraz.ready;
  const own = Array.from({ length: 10 }, (_, i) =>
    [20 * i + 25, 250 - 9 * i, 7 * i + 3].map((v) => v.toString(16).padStart(2, '0')).join(''),
  ).map((h) => '#' + h);
  const sets = [
    { what: 'start-up', colours: Soraz.colours },
    { what: 'each its own', colours: own },
    { what: 'black background, upper case', colours: ['#000000', '#FFFFFF'].concat(Array(8).fill('#00FF7F')) },
  ];
  const cases = [
    { file: 'WINTER.DAT', options: {}, args: [] },
    { file: 'TYPHOON.DAT', options: { style: 'jma' }, args: ['--style', 'jma'] },
    { file: 'SPRING.TXT', options: { view: '3d' }, args: [], view3d: true },
    { file: 'SPRING.DAT', options: { layers: ['map', 'fronts'] }, args: ['--layers', 'map,fronts'] },
  ];
  const seen = new Set();
  for (const set of sets) {
    const list = Array.isArray(set.colours) ? set.colours.join(',') : set.colours;
    for (const c of cases) {
      const file = path.join(samples, c.file);
      const out = path.join(work, 'colours.svg');
      const r = native(c.args.concat(['--colours', list, c.view3d ? '--view3d' : '--svg', out, file]));
      assert.strictEqual(r.status, 0, r.err);
      const want = fs.readFileSync(out, 'utf8');
      const svg = await Soraz.render(
        fs.readFileSync(file),
        Object.assign({ name: c.file, colours: set.colours }, c.options),
      );
      assert.ok(svg === want, `${set.what} ${c.file}`);
      seen.add(want);
    }
    const s = Soraz.newSession();
    const file = path.join(samples, 'TYPHOON.DAT');
    assert.strictEqual(s.read(fs.readFileSync(file), 'TYPHOON.DAT').ok, true);
    const out = path.join(work, 'colours.svg');
    assert.strictEqual(native(['--colours', list, '--svg', out, file]).status, 0);
    assert.ok(s.svg({ colours: set.colours }) === fs.readFileSync(out, 'utf8'), `${set.what} session`);
    s.dispose();
  }
  // The sets draw differently: the colours reach the drawing.
  assert.strictEqual(seen.size, sets.length * cases.length);
  for (const wrong of ['#ffffff', own.slice(0, 9).concat(['#12345']), own.concat(['#000000']), ['#ffffff', 3]]) {
    const list = Array.isArray(wrong) ? wrong.join(',') : wrong;
    const r = native(['--colours', list, '--svg', path.join(work, 'x.svg'), path.join(samples, 'WINTER.DAT')]);
    assert.notStrictEqual(r.status, 0);
    const bytes = fs.readFileSync(path.join(samples, 'WINTER.DAT'));
    await assert.rejects(Soraz.render(bytes, { name: 'WINTER.DAT', colours: wrong }), (e) => {
      assert.strictEqual(e.kind, 'options');
      assert.ok(r.err.startsWith(e.message.split('\n')[0]), e.message);
      return true;
    });
    assert.throws(() => Soraz.session.svg({ colours: wrong }), /colour/);
  }
});

test('Soraz.render refuses what soraz-render refuses, with its message', async () => {
  await Soraz.ready;
  const cut = fs.readFileSync(path.join(samples, 'WINTER.DAT')).subarray(0, 300);
  const file = path.join(work, 'CUT.DAT');
  fs.writeFileSync(file, cut);
  const r = native(['--svg', path.join(work, 'cut.svg'), file]);
  assert.notStrictEqual(r.status, 0);
  await assert.rejects(Soraz.render(cut, { name: 'CUT.DAT' }), (e) => {
    assert.strictEqual(e.kind, 'input');
    assert.strictEqual(e.message, r.err.split(file).join('CUT.DAT'));
    return true;
  });
  await assert.rejects(Soraz.render(cut, { name: 'CUT.DAT', style: 'bold' }), (e) => e.kind === 'options');
});

test('a session read from a .DAT saves the desktop bytes, draws the same map and checks as soraz-render', async () => {
  await Soraz.ready;
  const file = path.join(samples, 'TYPHOON.DAT');
  const s = Soraz.newSession();
  const read = s.read(fs.readFileSync(file), 'TYPHOON.DAT');
  assert.strictEqual(read.ok, true, read.message);
  const dat = path.join(work, 'again.DAT');
  assert.strictEqual(native(['--dat', dat, file]).status, 0);
  assert.deepStrictEqual(Buffer.from(s.saveDat()), fs.readFileSync(dat));
  assert.strictEqual(s.state().unsaved, false);
  assert.strictEqual(
    s.putStation(3, { direction: 0, force: '1', weather: 0, pressure: '1000', temperature: '1' }).ok,
    true,
  );
  assert.strictEqual(s.state().unsaved, true);
  assert.strictEqual(s.undo(), true);
  assert.strictEqual(s.state().unsaved, false);
  assert.ok(s.svg({ style: 'jma' }) === nativeSvg(file, 'jma'));
  const cnt = path.join(work, 'again.CNT');
  assert.strictEqual(native(['--cnt', cnt, '--interval', '4', file]).status, 0);
  assert.deepStrictEqual(Buffer.from(s.saveCnt({ interval: 4 })), fs.readFileSync(cnt));
  assert.throws(() => s.svg({ interval: 99 }), /interval/);
  const text = path.join(samples, 'TYPHOON.TXT');
  const check = s.transcriptionCheck(fs.readFileSync(text));
  assert.strictEqual(check.ok, true);
  assert.strictEqual(check.text, native([file, '--check', text]).out.toString());
  // The window's text, as the desktop's: the unused sentences of the text
  // after the report, and the evening keeps the same.
  assert.ok(check.review.length > 0);
  const unused = check.review.map((e) => (e.line > 0 ? `${e.line}行目　` : '') + e.text + '\n').join('');
  assert.strictEqual(check.shown, check.text + '\n発表の文で使わなかったところ\n' + unused);
  assert.ok(check.scoreFile.endsWith('\n\n' + check.shown), check.scoreFile);
  const inspected = native([file, '--inspect']).out.toString();
  assert.strictEqual(s.findingsText(), inspected);
  const findings = s.findings();
  assert.strictEqual(findings.length, inspected.split('\n').length - 1);
  for (const f of findings) {
    assert.match(f.kind, /^(pressure|shorthand|pressureRange|wind|temperature|contradiction|notJudged)$/);
    assert.match(f.report, /^(station|ship|fishery)$/);
  }
  s.dispose();
});

test('entries follow the desktop rules, and undo brings back every earlier state byte for byte', async () => {
  await Soraz.ready;
  const s = Soraz.newSession();
  const states = [Buffer.from(s.saveDat())];
  // "5" in the pressure box is 1005 once the box is left.
  const left = Soraz.boxLeave('Kiatu', '5', '1013');
  assert.deepStrictEqual(left, { text: '1005', value: 1005 });
  assert.deepStrictEqual(Soraz.boxLeave('Huuryoku', '15', '0'), { text: '12', value: 12 });
  const put = s.putStation(0, { direction: 3, force: '4', weather: 1, pressure: left.text, temperature: '-2' });
  assert.deepStrictEqual([put.ok, put.index, put.selected], [true, 0, 1]);
  const first = s.state().stations[0];
  assert.deepStrictEqual([first.pressure, first.temperature, first.reported], [1005, -2, true]);
  states.push(Buffer.from(s.saveDat()));
  assert.strictEqual(
    s.putShip(-1, { latitude: '30', longitude: '140', direction: 0, force: '5', weather: 3, pressure: '1002' }).ok,
    true,
  );
  states.push(Buffer.from(s.saveDat()));
  assert.strictEqual(s.putFishery(-1, { latitude: '35', longitude: '150', pressure: '992', kind: '低気圧' }).ok, true);
  assert.strictEqual(s.addMarker(0, '中心から').ok, true);
  assert.strictEqual(s.putFishery(1, { latitude: '33', longitude: '152', pressure: '', kind: '寒冷前線' }).ok, true);
  assert.deepStrictEqual(
    s.state().fishery.map((f) => f.kind),
    ['低気圧', '寒冷前線', '寒冷前線'],
  );
  states.push(Buffer.from(s.saveDat()));
  assert.strictEqual(s.clear().ok, true);
  assert.strictEqual(s.state().ships.length, 0);
  states.push(Buffer.from(s.saveDat()));
  assert.strictEqual(s.read(fs.readFileSync(path.join(samples, 'SPRING.TXT')), 'SPRING.TXT').ok, true);
  const afterText = Buffer.from(s.saveDat());
  // Back through the read, the clear, the three fishery steps, the ship, the station.
  const back = [states[4], states[3], null, null, states[2], states[1], states[0]];
  for (const expected of back) {
    assert.strictEqual(s.undo(), true);
    if (expected) assert.deepStrictEqual(Buffer.from(s.saveDat()), expected);
  }
  assert.strictEqual(s.undo(), false);
  while (s.redo());
  assert.deepStrictEqual(Buffer.from(s.saveDat()), afterText);
  s.dispose();
});

test('a weather is found by its kana or kanji, and a row typed is the row read back', async () => {
  await Soraz.ready;
  for (const [typed, code] of [
    ['はれ', 1],
    ['曇', 2],
    ['あめ', 3],
    ['ゆき', 4],
    ['xyz', -1],
  ])
    assert.strictEqual(Soraz.findWeather(typed), code, typed);
  const typed = Soraz.newSession();
  // ハバロフスク, 北西 4, 雪, 1026 hPa, -22 degrees; a ship; a low.
  const station = Soraz.codes.stations.indexOf('ﾊﾊﾞﾛﾌｽｸ');
  assert.ok(station >= 0);
  assert.ok(
    typed.putStation(station, { direction: 2, force: '4', weather: 4, pressure: '1026', temperature: '-22' }).ok,
  );
  assert.ok(
    typed.putShip(-1, { latitude: '41', longitude: '146', direction: 1, force: '7', weather: 4, pressure: '984' }).ok,
  );
  assert.ok(typed.putFishery(-1, { latitude: '45', longitude: '153', pressure: '970', kind: '低気圧' }).ok);
  const row = typed.state().stations[station].row;
  assert.ok(row.includes('1026 -22'), row);
  const read = Soraz.newSession();
  assert.ok(read.read(typed.saveDat(), 'TYPED.DAT').ok);
  // The station's row as typed; a station never taken down reads back as
  // one entered without a report.
  assert.strictEqual(read.state().stations[station].row, row);
  for (const list of ['ships', 'fishery'])
    assert.deepStrictEqual(
      read.state()[list].map((r) => r.row),
      typed.state()[list].map((r) => r.row),
      list,
    );
  typed.dispose();
  read.dispose();
});

test('a full table refuses the entry with the desktop message and changes nothing', async () => {
  await Soraz.ready;
  const s = Soraz.newSession();
  let refused = null;
  for (let i = 0; i < 60 && !refused; ++i) {
    const c = s.putShip(s.state().ships.length - 1, {
      latitude: '30',
      longitude: '140',
      direction: 0,
      force: '5',
      weather: 3,
      pressure: '1002',
    });
    if (!c.ok) refused = c;
  }
  assert.ok(refused, 'the ship table never filled');
  assert.match(refused.message, /^これ以上は入力できません。/);
  assert.strictEqual(refused.title, '注　意');
  const before = s.state();
  assert.strictEqual(
    s.putShip(before.ships.length - 1, {
      latitude: '1',
      longitude: '1',
      direction: 0,
      force: '1',
      weather: 0,
      pressure: '1000',
    }).ok,
    false,
  );
  assert.deepStrictEqual(s.state(), before);
  // Saved, so that the reads below replace nothing unsaved and ask nothing.
  s.saveDat();
  const saved = s.state();
  const bad = s.read('ＸＹＺ', 'nothing.txt');
  assert.strictEqual(bad.ok, false);
  assert.match(bad.message, /「nothing\.txt」には、気象通報の文として読めるところがありませんでした。/);
  assert.deepStrictEqual(s.state(), saved);
  const huge = new Uint8Array(Soraz.maxFileBytes + 1).fill(0x20);
  const tooLarge = s.read(huge, 'HUGE.DAT');
  assert.strictEqual(tooLarge.ok, false);
  assert.strictEqual(tooLarge.message, '「HUGE.DAT」を読みこめませんでした。\r\nファイルが大きすぎます。');
  assert.strictEqual(s.transcriptionCheck(huge).ok, false);
  // A file cut short, named as what it is not, or not a bulletin at all.
  const winter = fs.readFileSync(path.join(samples, 'WINTER.DAT'));
  for (const [bytes, name] of [
    [winter.subarray(0, 500), 'CUT.DAT'],
    [winter, 'WINTER.CNT'],
    [Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a]), 'PICTURE.DAT'],
  ]) {
    const r = s.read(bytes, name);
    assert.strictEqual(r.ok, false, name);
    assert.ok(r.message.startsWith(`「${name}」を読みこめませんでした。\r\n`), r.message);
  }
  assert.deepStrictEqual(s.state(), saved);
  s.dispose();
});

test('reading over unsaved entries asks first, and the answer goes on with the read', async () => {
  await Soraz.ready;
  const winter = fs.readFileSync(path.join(samples, 'WINTER.DAT'));
  const typhoonText = fs.readFileSync(path.join(samples, 'SPRING.TXT'));
  const cases = [
    { answer: 'cancel', read: false, saved: false },
    { answer: 'dontsave', read: true, saved: false },
    { answer: 'save', read: true, saved: true },
  ];
  for (const c of cases) {
    for (const [bytes, name] of [
      [winter, 'WINTER.DAT'],
      [typhoonText, 'SPRING.TXT'],
    ]) {
      const s = Soraz.newSession();
      assert.strictEqual(
        s.putStation(1, { direction: 0, force: '5', weather: 2, pressure: '1021', temperature: '16' }).ok,
        true,
      );
      const before = s.state();
      const asked = s.read(bytes, name);
      assert.strictEqual(asked.ok, false, name);
      assert.deepStrictEqual(asked.question, {
        text: '観測データが変更されています。\r\n保存しますか？',
        title: 'Soraz',
      });
      assert.deepStrictEqual(s.state(), before, 'nothing read before the answer');
      assert.strictEqual(s.readWaiting(), true);
      const r = s.answer(c.answer);
      assert.strictEqual(r.ok, c.read, `${c.answer} ${name}`);
      assert.strictEqual(r.cancelled === true, !c.read);
      assert.strictEqual(r.savedDat instanceof Uint8Array, c.saved);
      if (c.saved) {
        // The file saved is the entries before the read.
        const back = Soraz.newSession();
        assert.strictEqual(back.read(r.savedDat, 'BACK.DAT').ok, true);
        assert.strictEqual(back.state().stations[1].pressure, 1021);
        back.dispose();
      }
      if (!c.read) assert.deepStrictEqual(s.state(), before);
      if (c.read && name.endsWith('.TXT')) {
        // The station typed and not in the text stays, and the review says so.
        assert.match(r.reviewText, /^各地の天気：入力してあった 1 地点/);
        assert.match(r.summary, /^\d+ の文から入力しました/);
      }
      assert.strictEqual(s.readWaiting(), false);
      assert.throws(() => s.answer('dontsave'), /no read waits/);
      s.dispose();
    }
  }
});

test('a snapshot brings back the entries, their rows, the field and whether they were saved', async () => {
  await Soraz.ready;
  const s = Soraz.newSession();
  const text = s.read(fs.readFileSync(path.join(samples, 'SPRING.TXT')), 'SPRING.TXT');
  assert.match(text.summary, /^\d+ の文から入力しました（各地の天気 \d+、船舶の報告 \d+、漁業気象 \d+ 行）。$/);
  assert.strictEqual(
    s.putShip(-1, { latitude: '31', longitude: '141', direction: 2, force: '3', weather: 1, pressure: '1008' }).ok,
    true,
  );
  const last = s.state().fishery.length - 1;
  s.addMarker(last, s.state().fishery[last].kind === '低気圧' ? '中心から' : 'そこから');
  const before = s.state();
  const snapshot = s.snapshot();
  const dat = Buffer.from(s.saveDat());
  const svg = s.svg();
  const r = Soraz.newSession();
  assert.deepStrictEqual(r.restore(snapshot), { ok: true });
  const after = r.state();
  for (const list of ['stations', 'ships', 'fishery']) assert.deepStrictEqual(after[list], before[list], list);
  assert.strictEqual(after.unsaved, true);
  assert.deepStrictEqual(Buffer.from(r.saveDat()), dat);
  assert.ok(r.svg() === svg);
  assert.strictEqual(r.state().unsaved, false);
  // A field read from a .CNT comes back with the entries.
  const cnt = path.join(work, 'FIELD.CNT');
  assert.strictEqual(native(['--cnt', cnt, path.join(samples, 'WINTER.DAT')]).status, 0);
  assert.strictEqual(r.read(fs.readFileSync(cnt), 'FIELD.CNT').ok, true);
  const withField = r.svg();
  const again = Soraz.newSession();
  assert.deepStrictEqual(again.restore(r.snapshot()), { ok: true });
  assert.strictEqual(again.state().unsaved, false);
  assert.ok(again.svg() === withField);
  // Anything but a whole snapshot changes nothing.
  const kept = again.state();
  for (const broken of ['', snapshot.slice(0, -4), snapshot.replace('S ', 'S x'), snapshot.replace('\nP ', '\nP 1 ')]) {
    const result = again.restore(broken);
    assert.strictEqual(result.ok, false, JSON.stringify(broken.slice(0, 40)));
    assert.strictEqual(result.message, '保存しておいた入力の内容が壊れています。');
  }
  assert.deepStrictEqual(again.state(), kept);
  for (const x of [s, r, again]) x.dispose();
});

test('the broadcast marks are read, written and moved as on the desktop', async () => {
  await Soraz.ready;
  let marks = [];
  for (const ms of [1000, 60000, 120000]) marks = Soraz.markNext(marks, ms).marks;
  assert.deepStrictEqual(
    marks.map((m) => [m.positionMs, m.name]),
    [
      [1000, '各地の天気'],
      [60000, '船舶の報告'],
      [120000, '漁業気象'],
    ],
  );
  assert.strictEqual(Soraz.sectionAt(marks, 500), null);
  assert.strictEqual(Soraz.sectionAt(marks, 61000), 1);
  const bytes = Soraz.writeMarks(marks);
  assert.deepStrictEqual(Soraz.readMarks(bytes), { ok: true, marks });
  assert.strictEqual(Soraz.readMarks('12 nothing\r\n').ok, false);
  assert.strictEqual(Soraz.marksPathFor('20261220-0900.ogg'), '20261220-0900.marks.txt');
  assert.strictEqual(Soraz.marksPathFor('.ogg'), null);
});

test('the chart page holds every station in broadcast order', async () => {
  await Soraz.ready;
  const s = Soraz.newSession();
  assert.strictEqual(s.read(fs.readFileSync(path.join(samples, 'WINTER.DAT')), 'WINTER.DAT').ok, true);
  for (const orientation of ['landscape', 'portrait']) {
    const page = s.chartPageSvg({ orientation, title: '12月20日 12時' });
    assert.match(page, orientation === 'landscape' ? /width="785" height="539"/ : /width="539" height="785"/);
    let at = 0;
    for (const name of Soraz.codes.printedStations) {
      const found = page.indexOf('>' + name + '<', at);
      assert.ok(found > at, name);
      at = found;
    }
  }
  s.dispose();
});

// The lines of soraz-render's script file as the module's utterances.
function scriptLines(text) {
  const lines = text.split('\n');
  assert.strictEqual(lines.shift(), 'part\tentry\tpause_ms\tkana');
  assert.strictEqual(lines.pop(), '');
  return lines.map((l) => {
    const [part, entry, pauseMs, kana] = l.split('\t');
    return { part, entry: Number(entry), pauseMs: Number(pauseMs), kana };
  });
}

test('the practice reads a bulletin as soraz-render --text and --script write it', async () => {
  await Soraz.ready;
  // A front of one point is left out of what is read, as soraz-render says.
  const s = Soraz.newSession();
  assert.strictEqual(s.read(fs.readFileSync(path.join(samples, 'WINTER.DAT')), 'WINTER.DAT').ok, true);
  assert.strictEqual(
    s.putFishery(s.state().fishery.length - 1, { latitude: '40', longitude: '160', pressure: '', kind: '寒冷前線' }).ok,
    true,
  );
  const oneFront = path.join(work, 'ONEFRONT.DAT');
  fs.writeFileSync(oneFront, s.saveDat());
  s.dispose();
  const files = inputs()
    .filter((f) => !f.endsWith('.CNT'))
    .concat([oneFront]);
  for (const file of files) {
    const name = path.basename(file);
    const r = Soraz.bulletinScript(fs.readFileSync(file), name);
    assert.strictEqual(r.ok, true, name);
    const script = path.join(work, 'script.txt');
    const text = path.join(work, 'text.txt');
    const run = native(['--script', script, '--text', text, file]);
    assert.strictEqual(run.status, 0, run.err);
    assert.deepStrictEqual(
      r.utterances.map(({ part, entry, pauseMs, kana }) => ({ part, entry, pauseMs, kana })),
      scriptLines(fs.readFileSync(script, 'utf8')),
      name,
    );
    assert.strictEqual(r.text, fs.readFileSync(text, 'utf8'), name);
    const leftOut = run.err
      .split('\n')
      .filter((l) => l.includes(': left out: '))
      .map((l) => l.split(': left out: ')[1]);
    // --text and --script each name what is left out.
    assert.deepStrictEqual(r.leftOut.concat(r.leftOut), leftOut, name);
    assert.strictEqual(r.leftOut.length > 0, file === oneFront, name);
    // Every report is read out, with the time it takes.
    assert.ok(
      r.utterances.every((u) => u.seconds > 0),
      name,
    );
    const spoken = r.utterances.reduce((t, u) => t + u.seconds + u.pauseMs / 1000, 0);
    assert.ok(Math.abs(spoken - r.seconds) < 0.001 * r.utterances.length, name);
  }
});

test("the practice refuses a file with nothing to read out, with the window's message", async () => {
  await Soraz.ready;
  const empty = Soraz.newSession();
  const winter = fs.readFileSync(path.join(samples, 'WINTER.DAT'));
  const cases = [
    [empty.saveDat(), 'EMPTY.DAT', '「EMPTY.DAT」には読むところがありません。'],
    [
      winter.subarray(0, 300),
      'CUT.DAT',
      '「CUT.DAT」を読めません：観測データとしても、気象通報の文としても読めませんでした。',
    ],
    [
      'ＸＹＺ',
      'nothing.txt',
      '「nothing.txt」を読めません：観測データとしても、気象通報の文としても読めませんでした。',
    ],
    [
      new Uint8Array(Soraz.maxFileBytes + 1).fill(0x20),
      'HUGE.DAT',
      '「HUGE.DAT」を読めません：ファイルが大きすぎます。',
    ],
  ];
  empty.dispose();
  for (const [bytes, name, message] of cases)
    assert.deepStrictEqual(Soraz.bulletinScript(bytes, name), { ok: false, message });
});
