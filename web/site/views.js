// The desktop's other views of the map: the 3-D view (cntRittai), the hand
// correction (cntSyusei, the Teisei panel), the isobar file list and its
// continuous display (cntRenzoku, Cont), the satellite picture (cntHimawari,
// cntGazou, cntGDel) and the cloud cross-section (cntDanmen, Danmen). Each
// drawing is soraz-render's for the session's file with the same options
// (Soraz.render): the page keeps only what the listener did (the picture's
// files, the correction's presses as its script, the section's place).
import { $, el, download, extension, kMaxFileBytes } from './dom.js';
import { ask, notice } from './messages.js';

// What a press means in each of the correction's modes, as a script step.
const kPressSteps = { '?': 'query', '+': 'plus', '-': 'minus' };
const kModeText = {
  '?': '気圧を調べます　地図をクリックしてください。',
  '+': '気圧増    左 ｸﾘｯｸ 右+２    +.5',
  '-': '気圧減    左 ｸﾘｯｸ 右 -２    -.5',
};
const kPanels = ['Teisei', 'Cont', 'Danmen'];

export function createViews(app) {
  const { Soraz, session } = app;
  const st = {
    // null: the map of the entries; '3d', 'teisei', 'danmen', 'cont'.
    mode: null,
    // {name, bytes, parts} of the satellite picture under the map.
    picture: null,
    pressMode: '?',
    steps: [],
    danmen: 'h',
    section: '',
    // [{name, bytes}] of the isobar file list, and the one shown.
    files: [],
    selected: -1,
    shown: null,
  };

  // The file the session's map is drawn from: its observation file, or the
  // isobar file it read when the field is one.
  function sessionFile(options) {
    if (session.state().fieldFromFile) return { name: 'TENKIZU.CNT', bytes: session.saveCnt(options) };
    return { name: app.datName || 'TENKIZU.DAT', bytes: session.saveDat() };
  }

  function script() {
    // Opening the correction draws the map afresh from the grid even before
    // the first press: a script of only a comment does so.
    return ['# 等圧線の修正'].concat(st.steps).join('\n') + '\n';
  }

  // The options of soraz-render for what the page shows now; null for the
  // session's own map.
  function viewOptions(options) {
    if (st.mode === 'cont' && st.shown) {
      return {
        file: st.shown,
        options: {
          interval: options.interval,
          style: options.style,
          layers: ['map', 'isobars'],
          colours: options.colours,
        },
      };
    }
    if (!st.mode && !st.picture) return null;
    const o = Object.assign({}, options);
    if (st.picture && st.mode !== '3d') o.image = st.picture;
    if (st.mode === '3d') o.view = '3d';
    if (st.mode === 'teisei') o.correct = script();
    if (st.mode === 'danmen' && st.section) o.section = st.section;
    return { file: sessionFile(options), options: o };
  }

  // The SVG of the view, or null for the session's map. A view that cannot
  // be drawn says why and goes back to the map.
  function svg(options) {
    const v = viewOptions(options);
    if (!v) return null;
    try {
      if (st.mode === 'teisei') {
        const r = Soraz.renderFilesSync(v.file.bytes, Object.assign({ name: v.file.name }, v.options));
        st.cnt = r.cnt;
        showAnswer(r.printed);
        return r.svg;
      }
      return Soraz.renderSync(v.file.bytes, Object.assign({ name: v.file.name }, v.options));
    } catch (e) {
      notice(e.message, 'error');
      // The step that could not be drawn goes; without one, so does the view.
      if (st.mode === 'teisei' && st.steps.length) {
        st.steps.pop();
        $('Teisei').dataset.steps = String(st.steps.length);
        return svg(options);
      }
      st.mode = null;
      st.shown = null;
      for (const p of kPanels) $(p).hidden = true;
      return null;
    }
  }

  // The pressure the last press of the script met, as the window shows it.
  function showAnswer(printed) {
    const lines = printed.split('\n').filter((l) => l);
    const last = lines[lines.length - 1];
    // Line 1 is the comment; step k is on line k + 1.
    if (last && Number(last.split('\t')[0]) === st.steps.length + 1) $('TeiseiText1').value = last.split('\t')[1];
  }

  function show(mode) {
    st.mode = mode;
    const panel = { teisei: 'Teisei', cont: 'Cont', danmen: 'Danmen' }[mode];
    for (const p of kPanels) $(p).hidden = p !== panel;
    $('Picture1').classList.toggle('pressing', mode === 'teisei' || mode === 'danmen');
    app.map.redraw();
  }

  function close() {
    st.mode = null;
    st.shown = null;
    for (const p of kPanels) $(p).hidden = true;
    $('Picture1').classList.remove('pressing');
    app.map.redraw();
  }

  // The map pixel under a press: the map shows part of the picture through
  // the SVG's viewBox, scaled to the element.
  function mapPixel(e) {
    const svgEl = $('mapcontent').querySelector('svg');
    if (!svgEl) return null;
    const r = svgEl.getBoundingClientRect();
    const [vx, vy, vw, vh] = svgEl.getAttribute('viewBox').split(/\s+/).map(Number);
    return {
      x: Math.floor(vx + ((e.clientX - r.left) / r.width) * vw),
      y: Math.floor(vy + ((e.clientY - r.top) / r.height) * vh),
    };
  }

  function press(e, right) {
    if (st.mode !== 'teisei' && st.mode !== 'danmen') return;
    const p = mapPixel(e);
    if (!p) return;
    if (st.mode === 'teisei') {
      const verb = kPressSteps[st.pressMode];
      st.steps.push(verb === 'query' ? `query ${p.x} ${p.y}` : `${verb} ${right ? 'R' : 'L'} ${p.x} ${p.y}`);
      $('Teisei').dataset.steps = String(st.steps.length);
    } else {
      st.section = st.danmen === 'h' ? `h:${p.y}` : `v:${p.x}`;
      $('Danmen').dataset.section = st.section;
    }
    app.map.redraw();
  }

  function setPressMode(mode) {
    st.pressMode = mode;
    for (const [id, m] of [
      ['cmdKiatu', '?'],
      ['cmdPlus', '+'],
      ['cmdMinus', '-'],
    ])
      $(id).setAttribute('aria-pressed', String(m === mode));
    $('TeiseiText1').value = kModeText[mode];
  }

  function step(line) {
    st.steps.push(line);
    $('Teisei').dataset.steps = String(st.steps.length);
    app.map.redraw();
  }

  function setupTeisei() {
    $('cntSyusei').addEventListener('click', () => {
      if (st.mode !== 'teisei') st.steps = [];
      $('Teisei').dataset.steps = '0';
      setPressMode('?');
      $('TeiseiText1').value = 'ボタンをクリック\nして下さい。';
      $('TeiseiKankaku').value = String(app.map.interval);
      show('teisei');
    });
    $('cmdPlus').addEventListener('click', () => setPressMode('+'));
    $('cmdMinus').addEventListener('click', () => setPressMode('-'));
    $('cmdKiatu').addEventListener('click', () => setPressMode('?'));
    $('cmdKankaku').addEventListener('click', () => {
      const v = Number($('TeiseiKankaku').value);
      if (!(v >= 0.5 && v <= 10)) {
        notice('正しい入力をしてください！（0.5から10）', 'error');
        return;
      }
      step(`interval ${v}`);
    });
    $('cmdHeikin').addEventListener('click', () => step('average'));
    $('cmdDLine').addEventListener('click', () => step('redraw'));
    $('cmdSave').addEventListener('click', () => {
      if (st.cnt) download(st.cnt, 'TOUATU.CNT', 'application/octet-stream');
    });
    $('cmdEnd').addEventListener('click', close);
  }

  function setupDanmen() {
    const choose = (d) => {
      st.danmen = d;
      st.section = '';
      $('cmdDYoko').setAttribute('aria-pressed', String(d === 'h'));
      $('cmdDTate').setAttribute('aria-pressed', String(d === 'v'));
      $('DanmenText1').value = '地図の上をクリック';
      show('danmen');
    };
    $('cntDanmen').addEventListener('click', () => choose('h'));
    $('cmdDYoko').addEventListener('click', () => choose('h'));
    $('cmdDTate').addEventListener('click', () => choose('v'));
    $('cmdDcls').addEventListener('click', () => choose(st.danmen));
    $('cmdDEnd').addEventListener('click', close);
  }

  function listFiles() {
    const list = $('lstFiles');
    list.replaceChildren(
      ...st.files.map((f, i) => {
        const item = el('li', { role: 'option', text: f.name, 'aria-selected': String(i === st.selected) });
        item.addEventListener('click', () => {
          st.selected = i;
          listFiles();
        });
        return item;
      }),
    );
  }

  async function addFiles(files) {
    for (const f of files) {
      if (extension(f.name) !== 'cnt') {
        notice(`「${f.name}」は等圧線データ（.CNT）ではありません。`, 'error');
        continue;
      }
      if (f.size > kMaxFileBytes) {
        notice(`「${f.name}」は大きすぎます。`, 'error');
        continue;
      }
      st.files.push({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) });
    }
    listFiles();
  }

  // Each file of the list on the map for the set time, the last one staying.
  async function display() {
    const seconds = Math.max(0, Number($('txtJikan').value) || 0);
    for (const [i, f] of st.files.entries()) {
      st.shown = f;
      st.mode = 'cont';
      app.map.redraw();
      $('Cont').dataset.shown = String(i);
      if (i + 1 < st.files.length) await new Promise((r) => setTimeout(r, seconds * 1000));
    }
    $('Cont').dataset.done = String(Number($('Cont').dataset.done || 0) + 1);
  }

  function setupCont() {
    $('cntRenzoku').addEventListener('click', () => {
      show('cont');
      listFiles();
    });
    $('ContFiles').addEventListener('change', async (e) => {
      await addFiles([...e.target.files]);
      e.target.value = '';
    });
    const zone = $('Cont');
    zone.addEventListener('dragover', (e) => e.preventDefault());
    zone.addEventListener('drop', async (e) => {
      e.preventDefault();
      e.stopPropagation();
      await addFiles([...e.dataTransfer.files]);
    });
    $('cmdDelete').addEventListener('click', () => {
      if (st.selected < 0) return;
      st.files.splice(st.selected, 1);
      st.selected = -1;
      listFiles();
    });
    $('cmdHyouzi').addEventListener('click', display);
    $('cmdContEnd').addEventListener('click', close);
  }

  // The picture the files chosen together make: one BMP, the four files of
  // a beta set, or a weather-sensor file.
  async function pictureOf(files) {
    const read = async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) });
    if (files.some((f) => f.size > kMaxFileBytes)) throw new Error('画像のファイルが大きすぎます。');
    const b1 = files.find((f) => extension(f.name) === 'b1');
    if (b1) {
      if (files.length !== 4) throw new Error('べたファイルは .B1 .R1 .G1 .E1 の４つをいっしょに選んでください。');
      const parts = await Promise.all(files.filter((f) => f !== b1).map(read));
      return Object.assign(await read(b1), { parts });
    }
    if (files.length !== 1) throw new Error('画像のファイルは一つ（べたファイルは４つ）選んでください。');
    return read(files[0]);
  }

  // The BMP under the map, as the SVG carries it.
  function pictureBmp() {
    const image = $('mapcontent').querySelector('svg > image');
    const href = image && image.getAttribute('href');
    const m = href && /^data:image\/bmp;base64,(.*)$/.exec(href);
    if (!m) return null;
    const binary = atob(m[1]);
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  function setupPictures() {
    $('cntHimawari').addEventListener('click', () => $('HimawariFile').click());
    $('HimawariFile').addEventListener('change', async (e) => {
      const files = [...e.target.files];
      e.target.value = '';
      if (!files.length) return;
      let picture;
      try {
        picture = await pictureOf(files);
        // Read and converted now, so that a wrong file keeps the old picture.
        Soraz.renderSync(sessionFile(app.map.drawOptions()).bytes, {
          name: sessionFile(app.map.drawOptions()).name,
          image: picture,
          layers: ['map'],
        });
      } catch (err) {
        notice('画像を読みこめませんでした。' + err.message, 'error');
        return;
      }
      st.picture = picture;
      if (st.mode === '3d') st.mode = null;
      app.map.redraw();
    });
    $('cntGazou').addEventListener('click', () => {
      const bmp = st.picture && pictureBmp();
      if (!bmp) {
        notice('画像として保存できるのは、読みこんだ気象衛星画像だけです。', 'error');
        return;
      }
      const name = st.picture.name;
      const kind = extension(name);
      const saved = kind === 'bmp' ? name : name.slice(0, kind === 'b1' ? -2 : -3) + 'BMP';
      download(bmp, saved, 'image/bmp');
    });
    $('cntGDel').addEventListener('click', async () => {
      if (!st.picture) return;
      if (!(await ask(`「${st.picture.name}」の画像を地図から消します。`))) return;
      st.picture = null;
      app.map.redraw();
    });
  }

  function setup() {
    $('cntRittai').addEventListener('click', () => {
      for (const p of kPanels) $(p).hidden = true;
      show('3d');
    });
    setupTeisei();
    setupDanmen();
    setupCont();
    setupPictures();
    const pic = $('Picture1');
    // A press is a click that did not move the map.
    let down = null;
    pic.addEventListener('pointerdown', (e) => {
      down = { x: e.clientX, y: e.clientY };
    });
    pic.addEventListener('pointerup', (e) => {
      if (!down || Math.hypot(e.clientX - down.x, e.clientY - down.y) > 4) return;
      down = null;
      if (e.button === 0 || e.button === 2) press(e, e.button === 2);
    });
    pic.addEventListener('contextmenu', (e) => {
      if (st.mode === 'teisei') e.preventDefault();
    });
  }

  return {
    setup,
    svg,
    get mode() {
      return st.mode;
    },
  };
}
