// The page: the three entry windows, the live map, files, checks, storage and
// the broadcast player. Every rule of the bulletin (rows, shorthand, limits,
// messages, files, the drawing) comes from the module behind window.Soraz;
// this file only shows what it returns and sends what the user did.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const el = (tag, props = {}, children = []) => {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(props)) {
      if (k === 'text') e.textContent = v;
      else if (k === 'class') e.className = v;
      else if (k in e && typeof v !== 'string') e[k] = v;
      else e.setAttribute(k, v);
    }
    for (const c of children) e.append(c);
    return e;
  };

  // Files larger than this are refused before they are read: a bulletin's
  // files are a few kilobytes, and a large one is the wrong file.
  const kMaxFileBytes = 4 * 1024 * 1024;
  const kStoreKey = 'soraz.entries.v1';
  const kMarksKey = 'soraz.marks.v1';

  let Soraz = null;
  let session = null;
  // The map is the 400 x 400 square at the top left of the 635 x 425 picture,
  // as the printed chart cuts it; showing only that square gives a phone's
  // whole width to the map. Exports and Soraz.render keep the whole picture.
  const MAP_W = 400;
  const MAP_H = 400;
  const view = { style: 'classic', interval: 2, layers: null, zoom: 1, cx: MAP_W / 2, cy: MAP_H / 2 };
  let lastDatName = 'TENKIZU.DAT';

  // ---- Messages --------------------------------------------------------------

  function notice(text, kind = 'info', actions = []) {
    const box = el('div', { class: kind, role: kind === 'error' ? 'alert' : 'status' });
    box.append(el('span', { text }));
    for (const [caption, fn] of actions) {
      const b = el('button', { type: 'button', text: caption });
      b.addEventListener('click', () => {
        fn();
        box.remove();
      });
      box.append(b);
    }
    const close = el('button', { type: 'button', text: '閉じる', class: 'close' });
    close.addEventListener('click', () => box.remove());
    box.append(close);
    $('notices').append(box);
    return box;
  }

  function setStatus(text) {
    $('status').textContent = text;
  }

  function entryMessage(text) {
    $('entrymessage').textContent = text || '';
  }

  function ask(text) {
    const d = $('Kakunin2');
    $('Kakunin2Text').textContent = text;
    return new Promise((resolve) => {
      d.addEventListener('close', () => resolve(d.returnValue === 'ok'), { once: true });
      d.returnValue = '';
      d.showModal();
      $('Kakunin2Cancel').focus();
    });
  }

  function showHelp(title, lines) {
    $('SetumeiTitle').textContent = title;
    $('SetumeiText').textContent = lines.join('\n');
    $('SetumeiBox').showModal();
  }

  // ---- Entry windows ---------------------------------------------------------

  // The desktop's windows: the controls in their tab cycle order, with the
  // windows' object names as ids. Only the window shown is in the document,
  // so each id names one control.
  const kWindows = {
    Tenki1: {
      caption: '気象データの入力',
      tab: 'tabTenki1',
      fields: [
        ['Huukou', 'list', '風　向', 'directions'],
        ['Huuryoku', 'box', '風力'],
        ['Tenki', 'list', '天　気', 'weathers'],
        ['Kiatu', 'box', '気圧'],
        ['Ondo', 'box', '気温'],
      ],
      initial: { Huukou: 7, Huuryoku: '0', Tenki: 0, Kiatu: '1013', Ondo: '20' },
      buttons: [],
      list: 'stations',
      help: [
        ' 「各地の天気」の説明 ',
        [
          'マウスや指を使うとき',
          '　　風向、天気を選び、風力、気圧、気温を入れるか［－］［＋］で変えて',
          '　　「データ入力」を押すと入力されます。',
          '',
          'キーボードから入力するとき',
          '　　［ＴＡＢ］キーを押すと次の項目に移ります。',
          '　　(SHIFT+TABで前の項目に戻ります)',
          '　　風向、天気はカーソルキーで選んで［ＴＡＢ］',
          '　　風力、気圧、気温は数値を入力して［ＴＡＢ］',
          '　　「データ入力」のところで「リターン」キーを押すと入力。',
          '　　なれるとキーボードからのほうが速いです。',
          '',
          '入力してある行で「データ入力」を押すと変更されます。',
          'データがないときには地名を選んでとばして下さい。',
          '地点の一覧で地名の最初の文字を打つか、「地点名」に入れるとその地点を選びます。',
        ],
      ],
    },
    Kaiyou1: {
      caption: '船舶からの報告データの入力',
      tab: 'tabKaiyou1',
      fields: [
        ['Hokui', 'box', '北緯'],
        ['Toukei', 'box', '東経'],
        ['Huukou', 'list', '風　向', 'directions'],
        ['Huuryoku', 'box', '風力'],
        ['Tenki', 'list', '天　気', 'weathers'],
        ['Kiatu', 'box', '気圧'],
      ],
      initial: { Huukou: 7, Huuryoku: '0', Tenki: 0, Kiatu: '1013', Hokui: '34', Toukei: '135' },
      buttons: [['cmdDelete', '削除', 'd']],
      list: 'ships',
      help: [
        ' 「船舶、海洋ブイからの報告」の説明 ',
        [
          'マウスや指を使うとき',
          '　　数値を入れるか［－］［＋］で変えて「データ入力」を押すと入力されます。',
          '',
          'キーボードから入力するとき',
          '　　［ＴＡＢ］キーを押すと次の項目に移ります。',
          '　　(SHIFT+TABで前の項目に戻ります）',
          '　　北緯、東経、気圧は数値を入力して［ＴＡＢ］',
          '　　風向、天気はカーソルキーで選んで［ＴＡＢ］',
          '　　「データ入力」のところで「リターン」キーを押すと入力。',
          '　　なれるとキーボードからのほうが速いです。',
          '',
          '「削除」で現在カーソルがある行が消えます。',
          '入力してある行で「データ入力」を押すと変更できます。',
          '最後の行のデータは変更できません。削除して入力してください。',
        ],
      ],
    },
    Gyogyou: {
      caption: '漁業気象データの入力',
      tab: 'tabGyogyou',
      fields: [
        ['Hokui', 'box', '北緯'],
        ['Toukei', 'box', '東経'],
        ['Kiatu', 'box', '気 圧'],
        ['Syurui', 'list', '種　類', 'fisheryKinds'],
      ],
      initial: { Syurui: 0, Kiatu: '1013', Hokui: '34', Toukei: '135' },
      buttons: [
        ['cmdDelete', '削除', 'd'],
        ['cmdTyuusin', '中心から', 'c'],
        ['cmdSoko', 'そこから', 's'],
      ],
      list: 'fishery',
      help: [
        '漁業気象の説明 ',
        [
          'マウスや指を使うとき',
          '　　数値を入れるか［－］［＋］で変えて「データ入力」を押すと入力されます。',
          '',
          'キーボードから入力するとき',
          '　　［ＴＡＢ］キーを押すと次の項目に移ります。',
          '　　(SHIFT+TABで前の項目に戻ります)',
          '　　北緯、東経、気圧は数値を入力して［ＴＡＢ］',
          '　　高気圧や低気圧はカーソルキーで選んで［ＴＡＢ］',
          '　　「データ入力」のところで「リターン」キーを押すと入力。',
          '　　なれるとキーボードからのほうが速いです。',
          '',
          '「中心から」は低気圧から出る前線の入力に使います。',
          '「そこから」は前線がべつの前線に変化するときに使います。',
          '　　　　どちらもあとで前線のデータに変換されます。',
        ],
      ],
    },
  };

  // Per window: its element, its controls, the row selected, MaeText.
  const windows = {};
  let active = null;

  function buildWindow(name) {
    const layout = kWindows[name];
    const w = { name, layout, selected: -1, mae: '', controls: {}, cycle: [] };
    const root = el('div', { class: 'entry', id: name, 'aria-label': layout.caption });
    root.append(el('h2', { text: layout.caption }));

    const fields = el('div', { class: 'fields' });
    for (const [id, kind, label, codes] of layout.fields) {
      const wrap = el('label', { class: 'field' });
      wrap.append(el('span', { text: label }));
      let control;
      if (kind === 'list') {
        control = el('select', { id });
        Soraz.codes[codes].forEach((c, i) => control.append(el('option', { value: String(i), text: c })));
        wrap.append(control);
      } else {
        const limits = Soraz.limits[id];
        control = el('input', {
          id,
          type: 'text',
          autocomplete: 'off',
          enterkeyhint: 'next',
          inputmode: limits.signedKeys ? 'text' : 'numeric',
        });
        setupBox(w, control, id);
        const stepper = el('span', { class: 'stepper' });
        const down = el('button', { type: 'button', tabindex: '-1', text: '－', 'aria-label': label + 'を減らす' });
        const up = el('button', { type: 'button', tabindex: '-1', text: '＋', 'aria-label': label + 'を増やす' });
        down.addEventListener('click', () => stepBox(control, id, -1));
        up.addEventListener('click', () => stepBox(control, id, +1));
        stepper.append(down, control, up);
        wrap.append(stepper);
      }
      w.controls[id] = control;
      w.cycle.push(control);
      fields.append(wrap);
    }
    root.append(fields);

    const bar = el('div', { class: 'bar' });
    const tugi = el('button', { type: 'button', id: 'Tugi', text: 'データ入力', title: 'Alt+N' });
    tugi.addEventListener('click', () => tugiPressed(w));
    bar.append(tugi);
    w.controls.Tugi = tugi;
    w.cycle.push(tugi);
    for (const [id, caption, key] of layout.buttons) {
      const b = el('button', { type: 'button', id, text: caption, tabindex: '-1', title: 'Alt+' + key.toUpperCase() });
      b.addEventListener('click', () => buttonPressed(w, id));
      w.controls[id] = b;
      bar.append(b);
    }
    const setumei = el('button', { type: 'button', id: 'Setumei', text: '説明', tabindex: '-1', title: 'Alt+H' });
    setumei.addEventListener('click', () => showHelp(layout.help[0], layout.help[1]));
    w.controls.Setumei = setumei;
    const modoru = el('button', { type: 'button', id: 'Modoru', text: 'もどる', tabindex: '-1', title: 'Alt+M, Esc' });
    modoru.addEventListener('click', () => $(layout.tab).focus());
    w.controls.Modoru = modoru;
    bar.append(setumei, modoru);
    root.append(bar);

    const rows = el('ul', { id: 'KansokuData', class: 'rows', role: 'listbox', tabindex: '0', 'aria-label': layout.caption });
    setupRows(w, rows);
    w.controls.KansokuData = rows;
    w.cycle.push(rows);
    root.append(rows);

    const extra = el('div', { class: 'bar' });
    if (name === 'Tenki1') {
      const search = el('input', {
        id: 'TitenKensaku',
        class: 'search',
        type: 'search',
        placeholder: '地点名',
        'aria-label': '地点名で選ぶ',
        tabindex: '-1',
      });
      search.addEventListener('input', () => {
        const i = findStation(search.value);
        if (i >= 0) selectRow(w, i, false);
      });
      search.addEventListener('keydown', (e) => {
        if (e.isComposing) return;
        if (e.key === 'Enter' || (e.key === 'Tab' && !e.shiftKey)) {
          // The station chosen, its report comes next.
          e.preventDefault();
          e.stopPropagation();
          w.controls.Huukou.focus();
        } else if (e.key === 'Escape' || (e.key === 'Tab' && e.shiftKey)) {
          e.preventDefault();
          e.stopPropagation();
          w.controls.KansokuData.focus();
        }
      });
      extra.append(search);
      w.controls.TitenKensaku = search;
    }
    const kansokubi = el('input', {
      id: 'kansokubi',
      type: 'text',
      placeholder: '観測日時',
      'aria-label': '観測日時',
      tabindex: '-1',
    });
    kansokubi.addEventListener('input', () => {
      for (const other of Object.values(windows)) if (other.controls.kansokubi !== kansokubi) other.controls.kansokubi.value = kansokubi.value;
      persist();
    });
    w.controls.kansokubi = kansokubi;
    extra.append(kansokubi);
    root.append(extra);

    root.addEventListener('keydown', (e) => windowKey(w, e));
    w.root = root;
    resetControls(w);
    return w;
  }

  function resetControls(w) {
    for (const [id, v] of Object.entries(w.layout.initial)) {
      const c = w.controls[id];
      if (c.tagName === 'SELECT') c.selectedIndex = v;
      else c.value = v;
    }
  }

  function setupBox(w, box, id) {
    box.addEventListener('focus', () => {
      w.mae = box.value;
      box.select();
    });
    // The module's key filter; full-width digits from an input method are
    // the same digits, so they are taken as half-width ones.
    const passes = (text) => [...text.normalize('NFKC')].every((ch) => Soraz.keyPasses(id, ch));
    box.addEventListener('beforeinput', (e) => {
      if (e.data == null || e.isComposing || e.inputType === 'insertCompositionText') return;
      if (!passes(e.data)) e.preventDefault();
    });
    box.addEventListener('input', (e) => {
      if (e.isComposing) return;
      const half = [...box.value.normalize('NFKC')].filter((ch) => Soraz.keyPasses(id, ch)).join('');
      if (half !== box.value) box.value = half;
    });
    box.addEventListener('compositionend', () => {
      box.value = [...box.value.normalize('NFKC')].filter((ch) => Soraz.keyPasses(id, ch)).join('');
    });
    box.addEventListener('blur', () => {
      box.value = Soraz.boxLeave(id, box.value, w.mae).text;
    });
  }

  function stepBox(box, id, by) {
    const now = Soraz.boxLeave(id, box.value, box.value);
    box.value = Soraz.boxLeave(id, String(now.value + by), now.text).text;
  }

  function boxText(w, id) {
    const box = w.controls[id];
    // Pressing データ入力 without leaving the box first takes the text as it
    // would stand once left.
    box.value = Soraz.boxLeave(id, box.value, document.activeElement === box ? w.mae : box.value).text;
    return box.value;
  }

  function setupRows(w, rows) {
    rows.addEventListener('click', (e) => {
      const li = e.target.closest('li');
      if (li) selectRow(w, Number(li.dataset.i), true);
    });
    rows.addEventListener('keydown', (e) => {
      const n = rows.children.length;
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        selectRow(w, Math.max(0, Math.min(n - 1, w.selected + (e.key === 'ArrowDown' ? 1 : -1))), true);
      } else if (e.key === 'Home' || e.key === 'End') {
        e.preventDefault();
        selectRow(w, e.key === 'Home' ? 0 : n - 1, true);
      } else if (e.key === 'Enter' && w.name === 'Tenki1') {
        e.preventDefault();
        w.controls.Huukou.focus();
      } else if (w.name === 'Tenki1' && e.key.length === 1 && e.key !== ' ' && !e.ctrlKey && !e.altKey && !e.metaKey) {
        // Type-ahead on the station names, as the desktop list has it. The
        // names are Japanese, so the typing goes on in the name box, where an
        // input method can compose; the key itself lands there too.
        const search = w.controls.TitenKensaku;
        search.value = '';
        search.focus();
      } else if (e.key === 'Process' && w.name === 'Tenki1') {
        w.controls.TitenKensaku.value = '';
        w.controls.TitenKensaku.focus();
      }
    });
  }

  function fold(s) {
    return s.normalize('NFKC').replace(/\s+/g, '').toLowerCase();
  }

  function findStation(text) {
    const t = fold(text);
    if (!t) return -1;
    return Soraz.codes.stations.findIndex((n) => fold(n).startsWith(t));
  }

  function selectRow(w, i, scroll) {
    const rows = w.controls.KansokuData;
    w.selected = i;
    for (const li of rows.children) li.setAttribute('aria-selected', String(Number(li.dataset.i) === i));
    const li = rows.children[i];
    if (li) {
      rows.setAttribute('aria-activedescendant', li.id);
      if (scroll) li.scrollIntoView({ block: 'nearest' });
    } else {
      rows.removeAttribute('aria-activedescendant');
    }
  }

  function fillRows(w, state) {
    const rows = w.controls.KansokuData;
    const items = state[w.layout.list];
    const lis = items.map((r, i) =>
      el('li', { role: 'option', id: w.name + '-row-' + i, 'data-i': String(i), text: r.row || r.name || '' }),
    );
    for (const li of lis) li.dataset.i = li.getAttribute('data-i');
    rows.replaceChildren(...lis);
    if (w.selected >= items.length) w.selected = items.length - 1;
    selectRow(w, w.selected, true);
  }

  function showWindow(name, focus = true) {
    if (!windows[name]) return;
    active = windows[name];
    $('entrywindow').replaceChildren(active.root);
    // The tabs are one stop of the Tab key, the shown one; the cursor keys
    // move between them.
    for (const n of Object.keys(kWindows)) {
      $(kWindows[n].tab).setAttribute('aria-selected', String(n === name));
      $(kWindows[n].tab).tabIndex = n === name ? 0 : -1;
    }
    fillRows(active, session.state());
    entryMessage('');
    if (focus) active.cycle[0].focus();
    persist();
  }

  function windowKey(w, e) {
    if (e.key === 'Tab' && !e.ctrlKey && !e.altKey) {
      // The tab cycle of the desktop window: the last control leads back to
      // the first, and the buttons outside it are reached with Alt.
      const at = w.cycle.indexOf(document.activeElement);
      if (at >= 0) {
        e.preventDefault();
        const next = w.cycle[(at + (e.shiftKey ? w.cycle.length - 1 : 1)) % w.cycle.length];
        next.focus();
      }
      return;
    }
    if (e.key === 'Escape' && !e.target.closest('dialog')) {
      // もどる: the window gives the focus back to its tab, from where the
      // cursor keys reach the other windows and Tab the map and the menus.
      e.preventDefault();
      $(w.layout.tab).focus();
      return;
    }
    if (e.altKey && !e.ctrlKey && e.key.length === 1) {
      const key = e.key.toLowerCase();
      const map = { n: 'Tugi', h: 'Setumei', m: 'Modoru' };
      for (const [id, , k] of w.layout.buttons) map[k] = id;
      if (map[key] && w.controls[map[key]]) {
        e.preventDefault();
        w.controls[map[key]].click();
      }
    }
  }

  function applyChange(w, change) {
    if (!change.ok) {
      if (change.message) entryMessage((change.title ? change.title + '：' : '') + change.message);
      return false;
    }
    entryMessage('');
    const state = session.state();
    fillRows(w, state);
    if (typeof change.selected === 'number') selectRow(w, change.selected, true);
    afterChange(state);
    return true;
  }

  function tugiPressed(w) {
    const c = w.controls;
    let change;
    if (w.name === 'Tenki1') {
      change = session.putStation(w.selected, {
        direction: c.Huukou.selectedIndex,
        force: boxText(w, 'Huuryoku'),
        weather: c.Tenki.selectedIndex,
        pressure: boxText(w, 'Kiatu'),
        temperature: boxText(w, 'Ondo'),
      });
    } else if (w.name === 'Kaiyou1') {
      change = session.putShip(w.selected, {
        latitude: boxText(w, 'Hokui'),
        longitude: boxText(w, 'Toukei'),
        direction: c.Huukou.selectedIndex,
        force: boxText(w, 'Huuryoku'),
        weather: c.Tenki.selectedIndex,
        pressure: boxText(w, 'Kiatu'),
      });
    } else {
      change = session.putFishery(w.selected, {
        latitude: boxText(w, 'Hokui'),
        longitude: boxText(w, 'Toukei'),
        pressure: boxText(w, 'Kiatu'),
        kind: Soraz.codes.fisheryKinds[c.Syurui.selectedIndex],
      });
    }
    applyChange(w, change);
  }

  function buttonPressed(w, id) {
    if (id === 'cmdDelete') {
      applyChange(w, w.name === 'Kaiyou1' ? session.deleteShip(w.selected) : session.deleteFishery(w.selected));
    } else if (id === 'cmdTyuusin' || id === 'cmdSoko') {
      applyChange(w, session.addMarker(w.selected, id === 'cmdTyuusin' ? '中心から' : 'そこから'));
    }
  }

  // ---- The map ---------------------------------------------------------------

  function layers() {
    const names = Soraz.layers;
    const boxes = { map: 'cntTizu', isobars: 'cntTouatu2', symbols: 'cntKigou', winds: 'cntHuuryoku', fronts: 'cntZensen' };
    return names.filter((n) => !boxes[n] || $(boxes[n]).checked);
  }

  function drawOptions() {
    return { style: view.style, interval: view.interval, layers: layers() };
  }

  let drawn = 0;
  function redraw() {
    let svg;
    try {
      svg = session.svg(drawOptions());
    } catch (e) {
      notice('天気図を描けませんでした。' + e.message, 'error');
      return;
    }
    $('mapcontent').innerHTML = svg;
    drawn++;
    $('Picture1').dataset.drawn = String(drawn);
    applyZoom();
  }

  function applyZoom() {
    const svg = $('mapcontent').querySelector('svg');
    if (!svg) return;
    const w = MAP_W / view.zoom;
    const h = MAP_H / view.zoom;
    view.cx = Math.max(w / 2, Math.min(MAP_W - w / 2, view.cx));
    view.cy = Math.max(h / 2, Math.min(MAP_H - h / 2, view.cy));
    svg.setAttribute('viewBox', `${view.cx - w / 2} ${view.cy - h / 2} ${w} ${h}`);
  }

  function zoomBy(f, fx = 0.5, fy = 0.5) {
    const before = { w: MAP_W / view.zoom, h: MAP_H / view.zoom };
    const px = view.cx - before.w / 2 + fx * before.w;
    const py = view.cy - before.h / 2 + fy * before.h;
    view.zoom = Math.max(1, Math.min(12, view.zoom * f));
    const w = MAP_W / view.zoom;
    const h = MAP_H / view.zoom;
    view.cx = px - fx * w + w / 2;
    view.cy = py - fy * h + h / 2;
    applyZoom();
  }

  function setupMap() {
    const pic = $('Picture1');
    const pointers = new Map();
    let last = null;
    const spread = () => {
      const p = [...pointers.values()];
      if (p.length < 2) return null;
      return {
        d: Math.hypot(p[0].x - p[1].x, p[0].y - p[1].y),
        x: (p[0].x + p[1].x) / 2,
        y: (p[0].y + p[1].y) / 2,
      };
    };
    pic.addEventListener('pointerdown', (e) => {
      pic.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      last = spread() || { x: e.clientX, y: e.clientY };
    });
    pic.addEventListener('pointermove', (e) => {
      if (!pointers.has(e.pointerId)) return;
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      const r = pic.getBoundingClientRect();
      const s = spread();
      const now = s || { x: e.clientX, y: e.clientY };
      if (s && last && last.d) {
        zoomBy(s.d / last.d, (s.x - r.left) / r.width, (s.y - r.top) / r.height);
      }
      if (last) {
        view.cx -= ((now.x - last.x) / r.width) * (MAP_W / view.zoom);
        view.cy -= ((now.y - last.y) / r.height) * (MAP_H / view.zoom);
        applyZoom();
      }
      last = now;
    });
    const up = (e) => {
      pointers.delete(e.pointerId);
      last = spread();
      if (!last && pointers.size === 1) {
        const p = [...pointers.values()][0];
        last = { x: p.x, y: p.y };
      }
    };
    pic.addEventListener('pointerup', up);
    pic.addEventListener('pointercancel', up);
    pic.addEventListener(
      'wheel',
      (e) => {
        e.preventDefault();
        const r = pic.getBoundingClientRect();
        zoomBy(e.deltaY < 0 ? 1.2 : 1 / 1.2, (e.clientX - r.left) / r.width, (e.clientY - r.top) / r.height);
      },
      { passive: false },
    );
    pic.addEventListener('keydown', (e) => {
      const step = 40 / view.zoom;
      const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
      if (e.key === '+' || e.key === '=') zoomBy(1.25);
      else if (e.key === '-') zoomBy(0.8);
      else if (e.key === '0') fit();
      else if (moves[e.key]) {
        view.cx += moves[e.key][0];
        view.cy += moves[e.key][1];
        applyZoom();
      } else return;
      e.preventDefault();
    });
    const fit = () => {
      view.zoom = 1;
      applyZoom();
    };
    $('zoomIn').addEventListener('click', () => zoomBy(1.5));
    $('zoomOut').addEventListener('click', () => zoomBy(1 / 1.5));
    $('zoomFit').addEventListener('click', fit);
    // The map alone on the whole screen, where the browser allows it.
    const full = $('zoomFull');
    if (!document.fullscreenEnabled) full.hidden = true;
    full.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else $('maparea').requestFullscreen().catch(() => {});
    });
    $('cntOokisaFit').addEventListener('click', fit);
    for (const id of ['cntTizu', 'cntTouatu2', 'cntKigou', 'cntHuuryoku', 'cntZensen']) {
      $(id).addEventListener('change', () => {
        redraw();
        persistView();
      });
    }
    $('cntKisyoutyou').addEventListener('change', () => {
      view.style = $('cntKisyoutyou').checked ? 'jma' : 'classic';
      redraw();
      persistView();
    });
    $('cntTKankaku').addEventListener('change', () => {
      const v = Number($('cntTKankaku').value);
      if (!(v >= 0.5 && v <= 10)) {
        notice('正しい入力をしてください！（0.5から10）', 'error');
        $('cntTKankaku').value = String(view.interval);
        return;
      }
      view.interval = v;
      redraw();
      persistView();
    });
  }

  // ---- After every change: map, storage, buttons -----------------------------

  function afterChange(state = session.state()) {
    redraw();
    persist(state);
    updateUndo(state);
  }

  function updateUndo(state) {
    for (const id of ['cmdUndo', 'cntUndo']) $(id).disabled = !state.canUndo;
    for (const id of ['cmdRedo', 'cntRedo']) $(id).disabled = !state.canRedo;
  }

  function refreshAll() {
    const state = session.state();
    if (active) fillRows(active, state);
    afterChange(state);
  }

  function undo(redoIt) {
    if (redoIt ? session.redo() : session.undo()) refreshAll();
  }

  // ---- Storage ---------------------------------------------------------------
  // The entries are kept as the observation file the desktop would save, so
  // what comes back after a reload is exactly what a saved file would give.
  // Only one tab writes: a second tab on the same page says so and writes
  // nothing until it is told to take over.

  const tabId = Math.random().toString(36).slice(2) + Date.now().toString(36);
  let storageOk = true;
  let storageWarned = false;
  let writer = false;

  function storageProblem(e) {
    storageOk = false;
    if (storageWarned) return;
    storageWarned = true;
    const full = e && (e.name === 'QuotaExceededError' || e.code === 22);
    notice(
      (full ? 'ブラウザの保存場所がいっぱいです。' : 'このブラウザでは入力を保存しておけません（プライベートブラウズなど）。') +
        '入力はこのまま続けられますが、ページを閉じると消えます。「気象観測データ保存」でファイルに保存してください。',
      'error',
    );
  }

  function persist() {
    if (!writer || !session) return;
    let record;
    try {
      record = JSON.stringify({
        at: Date.now(),
        kansokubi: windows.Tenki1 ? windows.Tenki1.controls.kansokubi.value : '',
        window: active ? active.name : 'Tenki1',
        name: lastDatName,
        snapshot: session.snapshot(),
      });
    } catch (e) {
      notice('入力を保存できませんでした。' + e.message, 'error');
      return;
    }
    try {
      localStorage.setItem(kStoreKey, record);
      storageOk = true;
    } catch (e) {
      storageProblem(e);
    }
  }

  function persistView() {
    try {
      localStorage.setItem(
        'soraz.view.v1',
        JSON.stringify({ style: view.style, interval: view.interval, layers: layers() }),
      );
    } catch (e) {
      storageProblem(e);
    }
  }

  function restoreView() {
    let v = null;
    try {
      v = JSON.parse(localStorage.getItem('soraz.view.v1') || 'null');
    } catch (e) {
      v = null;
    }
    if (!v) return;
    if (v.style === 'jma' || v.style === 'classic') view.style = v.style;
    if (v.interval >= 0.5 && v.interval <= 10) view.interval = v.interval;
    $('cntKisyoutyou').checked = view.style === 'jma';
    $('cntTKankaku').value = String(view.interval);
    if (Array.isArray(v.layers)) {
      const boxes = { map: 'cntTizu', isobars: 'cntTouatu2', symbols: 'cntKigou', winds: 'cntHuuryoku', fronts: 'cntZensen' };
      for (const [n, id] of Object.entries(boxes)) $(id).checked = v.layers.includes(n);
    }
  }

  function loadStored() {
    let text;
    try {
      text = localStorage.getItem(kStoreKey);
    } catch (e) {
      storageProblem(e);
      return null;
    }
    if (!text) return null;
    try {
      return JSON.parse(text);
    } catch (e) {
      return null;
    }
  }

  // The entries as they were, without undo steps; what was unsaved stays so.
  function restoreStored() {
    const rec = loadStored();
    if (!rec || typeof rec.snapshot !== 'string') return null;
    const r = session.restore(rec.snapshot);
    if (!r.ok) {
      notice('前の入力を読みもどせませんでした。' + r.message, 'error');
      return null;
    }
    if (typeof rec.name === 'string') lastDatName = rec.name;
    if (rec.kansokubi) for (const w of Object.values(windows)) w.controls.kansokubi.value = rec.kansokubi;
    return rec;
  }

  // One tab at a time writes the entries: it holds the lock of the page's
  // storage. A tab that finds the lock taken says so and writes nothing;
  // taking over steals the lock, and the tab that loses it is told.
  const kLock = 'soraz.entries.writer';
  let readerNotice = null;

  function claimWriter(steal) {
    if (!navigator.locks) {
      // Without locks the storage event still tells of another tab's writes.
      window.addEventListener('storage', (e) => {
        if (e.key === kStoreKey && writer) becomeReader('別のタブで入力が保存されました。このタブでの入力は保存されません。');
      });
      return Promise.resolve(true);
    }
    return new Promise((resolve) => {
      navigator.locks
        .request(kLock, steal ? { steal: true } : { ifAvailable: true }, (lock) => {
          if (!lock) {
            resolve(false);
            return undefined;
          }
          resolve(true);
          return new Promise(() => {});
        })
        .catch(() => {
          if (writer) becomeReader('別のタブが入力を引きつぎました。このタブでの入力は保存されません。');
        });
    });
  }

  function becomeReader(text) {
    writer = false;
    document.body.dataset.writer = 'false';
    if (readerNotice) readerNotice.remove();
    readerNotice = notice(text, 'error', [
      [
        '保存された入力を読みこむ',
        async () => {
          if (restoreStored()) refreshAll();
          await takeOver();
        },
      ],
      ['このタブで続ける', takeOver],
    ]);
  }

  async function takeOver() {
    if (readerNotice) readerNotice.remove();
    readerNotice = null;
    await claimWriter(true);
    writer = true;
    document.body.dataset.writer = 'true';
    persist();
  }

  // ---- Files -----------------------------------------------------------------

  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = el('a', { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function extension(name) {
    const m = /\.([^.]+)$/.exec(name || '');
    return m ? m[1].toLowerCase() : '';
  }

  let fileMode = 'read';

  async function readFileBytes(file) {
    if (file.size > kMaxFileBytes) {
      throw new Error(
        `「${file.name}」は大きすぎます（${(file.size / 1048576).toFixed(1)} MB）。読みこめるのは ${kMaxFileBytes / 1048576} MB までです。何も変えていません。`,
      );
    }
    return new Uint8Array(await file.arrayBuffer());
  }

  async function openFile(file, mode = 'read') {
    const ext = extension(file.name);
    if (!['dat', 'cnt', 'txt'].includes(ext)) {
      notice(`「${file.name}」は読みこめません。読みこめるのは .DAT、.CNT と気象通報の文（.TXT）です。何も変えていません。`, 'error');
      return;
    }
    let bytes;
    try {
      bytes = await readFileBytes(file);
    } catch (e) {
      notice(e.message, 'error');
      return;
    }
    if (mode === 'check') return checkAgainst(bytes, file.name);
    readBytes(bytes, file.name);
  }

  function readBytes(bytes, name) {
    const ext = extension(name);
    const titles = { dat: '観測データ読みこみのエラー', cnt: '等圧線データ読みこみのエラー', txt: '気象通報の文の読みこみのエラー' };
    const r = session.read(bytes, name);
    if (!r.ok) {
      notice(`${titles[ext] || '読みこみのエラー'}\n${r.message}`, 'error');
      return false;
    }
    if (r.kind === 'dat') lastDatName = name;
    if (r.kind === 'txt') showReview(r);
    setStatus(`「${name}」を読みこみました。`);
    refreshAll();
    return true;
  }

  // The desktop's review window: the summary line, then every sentence quoted
  // beside its line number with what was done with it.
  function showReview(r) {
    $('KakuninText').textContent = r.reviewText || '';
    $('Kakunin').hidden = false;
  }

  function checkAgainst(bytes, name) {
    const r = session.transcriptionCheck(bytes);
    if (!r.ok) {
      notice(`照合のエラー\n${r.message}`, 'error');
      return;
    }
    // As the desktop's window: what the published text said that has no
    // place in the entries comes after the report.
    const review = (r.review || []).map((e) => (e.line > 0 ? `${e.line}行目　` : '') + e.text);
    $('SyougouText').textContent = r.text + (review.length ? '\n発表の文で使わなかったところ\n' + review.join('\n') + '\n' : '');
    $('Syougou').hidden = false;
    $('Syougou').dataset.right = String(r.right);
    $('Syougou').dataset.published = String(r.published);
    $('SyougouText').focus();
  }

  function chooseFile(mode, accept) {
    fileMode = mode;
    const input = $('FileMei');
    input.accept = accept;
    input.value = '';
    input.click();
  }

  function setupFiles() {
    const input = $('FileMei');
    input.addEventListener('change', () => {
      const f = input.files && input.files[0];
      if (f) openFile(f, fileMode);
      fileMode = 'read';
    });
    $('cntLoad').addEventListener('click', () => chooseFile('read', '.DAT,.dat'));
    $('cntTLoad').addEventListener('click', () => chooseFile('read', '.CNT,.cnt'));
    $('cntBunLoad').addEventListener('click', () => chooseFile('read', '.TXT,.txt,text/plain'));
    $('cntSyougou').addEventListener('click', () => chooseFile('check', '.TXT,.txt,.DAT,.dat,text/plain'));
    $('cntSave').addEventListener('click', () => {
      const name = /\.dat$/i.test(lastDatName) ? lastDatName : 'TENKIZU.DAT';
      download(session.saveDat(), name, 'application/octet-stream');
      persist();
    });
    $('cntTSave').addEventListener('click', () => {
      download(session.saveCnt({ interval: view.interval }), lastDatName.replace(/\.[^.]*$/, '') + '.CNT', 'application/octet-stream');
    });
    $('cntBunPaste').addEventListener('click', () => {
      $('BunText').value = '';
      $('BunPaste').showModal();
    });
    $('BunPaste').addEventListener('close', () => {
      const how = $('BunPaste').returnValue;
      const text = $('BunText').value;
      $('BunPaste').returnValue = '';
      if (!text.trim() || (how !== 'read' && how !== 'check')) return;
      if (text.length > kMaxFileBytes) {
        notice('貼りつけた文が長すぎます。何も変えていません。', 'error');
        return;
      }
      if (how === 'read') readBytes(text, '貼りつけた文.TXT');
      else checkAgainst(text, '貼りつけた文');
    });
    document.addEventListener('paste', (e) => {
      // A bulletin text pasted on the page itself (not into a box) is read.
      const t = e.target;
      if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.isContentEditable)) return;
      const file = [...(e.clipboardData?.files || [])][0];
      if (file) {
        e.preventDefault();
        openFile(file);
        return;
      }
      const text = e.clipboardData?.getData('text/plain');
      if (text && text.trim()) {
        e.preventDefault();
        $('BunText').value = text;
        $('BunPaste').showModal();
      }
    });
    const zone = $('dropzone');
    let depth = 0;
    document.addEventListener('dragenter', (e) => {
      if (![...(e.dataTransfer?.types || [])].includes('Files')) return;
      depth++;
      zone.hidden = false;
    });
    document.addEventListener('dragleave', () => {
      depth = Math.max(0, depth - 1);
      if (!depth) zone.hidden = true;
    });
    document.addEventListener('dragover', (e) => e.preventDefault());
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      depth = 0;
      zone.hidden = true;
      const f = e.dataTransfer?.files?.[0];
      if (!f) return;
      if (/^audio\//.test(f.type) || ['ogg', 'mp3', 'wav', 'm4a', 'webm', 'oga', 'opus'].includes(extension(f.name))) openRecording(f);
      else openFile(f);
    });
  }

  // ---- Pictures, clipboard, print --------------------------------------------

  function exportSvg() {
    return session.svg(drawOptions());
  }

  function svgSize(svg) {
    const m = /<svg[^>]*\swidth="([\d.]+)"[^>]*\sheight="([\d.]+)"/.exec(svg);
    return m ? { w: Number(m[1]), h: Number(m[2]) } : { w: 635, h: 425 };
  }

  function pngOf(svg, scale) {
    return new Promise((resolve, reject) => {
      const { w, h } = svgSize(svg);
      const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
      const img = new Image();
      img.onload = () => {
        const canvas = el('canvas', { width: String(w * scale), height: String(h * scale) });
        const g = canvas.getContext('2d');
        g.fillStyle = '#fff';
        g.fillRect(0, 0, canvas.width, canvas.height);
        g.drawImage(img, 0, 0, canvas.width, canvas.height);
        URL.revokeObjectURL(url);
        canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('PNG'))), 'image/png');
      };
      img.onerror = () => {
        URL.revokeObjectURL(url);
        reject(new Error('画像にできませんでした。'));
      };
      img.src = url;
    });
  }

  function setupPictures() {
    $('cntZuSave').addEventListener('click', () => $('ZuSave').showModal());
    $('ZuSave').addEventListener('close', async () => {
      const how = $('ZuSave').returnValue;
      $('ZuSave').returnValue = '';
      const base = lastDatName.replace(/\.[^.]*$/, '');
      const svg = exportSvg();
      if (how === 'svg') download(svg, base + '.svg', 'image/svg+xml');
      else if (how === 'png1' || how === 'png2') {
        try {
          const blob = await pngOf(svg, how === 'png2' ? 2 : 1);
          download(blob, base + (how === 'png2' ? '@2x' : '') + '.png', 'image/png');
        } catch (e) {
          notice('天気図を画像で保存できませんでした。' + e.message, 'error');
        }
      }
    });
    $('cntCopy').addEventListener('click', copyMap);
    $('cntPrint').addEventListener('click', () => openPrint(false));
    $('cntPrintBlank').addEventListener('click', () => openPrint(true));
    $('PrintDialog').addEventListener('close', () => {
      const d = $('PrintDialog');
      if (d.returnValue !== 'print') return;
      d.returnValue = '';
      const orientation = document.querySelector('input[name="muki"]:checked').value;
      printChart({ orientation, title: $('PrintMidasi').value, blank: d.dataset.blank === 'true' });
    });
  }

  async function copyMap() {
    const svg = exportSvg();
    try {
      const png = pngOf(svg, 2);
      await navigator.clipboard.write([
        new ClipboardItem({ 'image/png': png, 'text/plain': new Blob([svg], { type: 'text/plain' }) }),
      ]);
      setStatus('天気図をコピーしました。');
    } catch (e) {
      console.warn('copy:', e);
      notice('このブラウザでは天気図をコピーできませんでした。「天気図を画像で保存」を使ってください。', 'error');
    }
  }

  function openPrint(blank) {
    const d = $('PrintDialog');
    d.dataset.blank = String(blank);
    if (!$('PrintMidasi').value) $('PrintMidasi').value = windows.Tenki1.controls.kansokubi.value;
    // What was printed before is not what this print will be.
    $('printpage').replaceChildren();
    d.showModal();
  }

  // The chart page is drawn by the module at the paper's printable area,
  // from the entries as they are when the browser prints: the print chosen
  // in 印刷, or for the browser's own print (Ctrl+P) the chart with the
  // dialog's present choices. The paper is the one @page rule of the
  // stylesheet while it prints; named pages are not honoured alike for the
  // first page from one browser version to the next, a plain @page rule is.
  let printJob = null;
  let paperRule = null;

  function printOptions() {
    const orientation = document.querySelector('input[name="muki"]:checked').value;
    const title = $('PrintMidasi').value || windows.Tenki1.controls.kansokubi.value;
    return { orientation, title, blank: false };
  }

  function setPaper(orientation) {
    clearPaper();
    // The page's own stylesheet: a style element of the script's would be
    // refused by the page's content security policy.
    const sheet = [...document.styleSheets].find((x) => x.ownerNode && x.ownerNode.tagName === 'LINK');
    if (!sheet) return;
    const at = sheet.insertRule(`@page { size: A4 ${orientation}; margin: 10mm; }`, sheet.cssRules.length);
    paperRule = sheet.cssRules[at];
  }

  function clearPaper() {
    if (!paperRule) return;
    const sheet = paperRule.parentStyleSheet;
    const at = sheet ? [...sheet.cssRules].indexOf(paperRule) : -1;
    if (at >= 0) sheet.deleteRule(at);
    paperRule = null;
  }

  function preparePrint(options) {
    const page = $('printpage');
    const orientation = options.orientation === 'portrait' ? 'portrait' : 'landscape';
    page.innerHTML = session.chartPageSvg({ ...drawOptions(), ...options, orientation });
    page.className = orientation;
    setPaper(orientation);
  }

  function printChart(options) {
    printJob = options;
    preparePrint(options);
    window.print();
  }

  function setupPrinting() {
    window.addEventListener('beforeprint', () => preparePrint(printJob || printOptions()));
    window.addEventListener('afterprint', () => {
      printJob = null;
      clearPaper();
      $('printpage').replaceChildren();
    });
  }

  // ---- Data check ------------------------------------------------------------

  function showFindings() {
    const list = $('lstTenken');
    const findings = session.findings();
    const doubtful = findings.filter((f) => f.kind !== 'notJudged').length;
    $('lblTenken').textContent =
      doubtful === 0
        ? '周囲と合わない報告はありません。'
        : `周囲と合わない報告が ${doubtful} 件あります。行を選ぶと入力の窓で直せます。`;
    const cells = (texts) => texts.map((t) => el('span', { text: t }));
    const head = el('li', { class: 'head', role: 'presentation' }, cells(['項目', '報告', '入力', '周囲から', '理由']));
    list.replaceChildren(
      head,
      ...findings.map((f, i) => {
        const li = el('li', { role: 'option', id: 'finding-' + i }, cells([f.what, f.name, f.value, f.expected, f.reason]));
        li.dataset.i = String(i);
        li.addEventListener('click', () => chooseFinding(f, li));
        return li;
      }),
    );
    $('Tenken').hidden = false;
    list._findings = findings;
    list._at = findings.length ? 0 : -1;
    markFinding();
    list.focus();
  }

  function markFinding() {
    const list = $('lstTenken');
    for (const li of list.querySelectorAll('li[role="option"]')) li.setAttribute('aria-selected', String(Number(li.dataset.i) === list._at));
    const cur = $('finding-' + list._at);
    if (cur) {
      list.setAttribute('aria-activedescendant', cur.id);
      cur.scrollIntoView({ block: 'nearest' });
    }
  }

  function chooseFinding(f) {
    if (f.index < 0) return;
    const name = { station: 'Tenki1', ship: 'Kaiyou1', fishery: 'Gyogyou' }[f.report];
    if (!name) return;
    showWindow(name, false);
    selectRow(active, f.index, true);
    active.controls.KansokuData.focus();
  }

  function setupChecks() {
    $('cntTenken').addEventListener('click', showFindings);
    const list = $('lstTenken');
    list.addEventListener('keydown', (e) => {
      const n = (list._findings || []).length;
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        list._at = Math.max(0, Math.min(n - 1, list._at + (e.key === 'ArrowDown' ? 1 : -1)));
        markFinding();
      } else if ((e.key === 'Home' || e.key === 'End') && n) {
        e.preventDefault();
        list._at = e.key === 'Home' ? 0 : n - 1;
        markFinding();
      } else if (e.key === 'Enter' && list._at >= 0) {
        e.preventDefault();
        chooseFinding(list._findings[list._at]);
      } else if (e.key === 'Escape') {
        $('Tenken').hidden = true;
      }
    });
    for (const b of document.querySelectorAll('section .close')) {
      b.addEventListener('click', () => {
        b.closest('section').hidden = true;
      });
    }
    $('SyougouSave').addEventListener('click', () => {
      download($('SyougouText').textContent, 'SYOUGOU.TXT', 'text/plain;charset=utf-8');
    });
  }

  // ---- Listening -------------------------------------------------------------

  // The marks of the parts: the module's rule and file, kept in the
  // browser's storage under the recording's name as well, so marks set on a
  // phone survive a reload without a file.
  let marks = [];
  let recordingName = '';
  let recordingFile = null;

  function fmt(t) {
    if (!isFinite(t)) t = 0;
    const m = Math.floor(t / 60);
    const s = Math.floor(t % 60);
    return `${m}:${String(s).padStart(2, '0')}`;
  }

  function partName(section) {
    return Soraz.sections[section];
  }

  function showPart() {
    const p = Soraz.sectionAt(marks, Math.round($('Player').currentTime * 1000));
    $('Bubun').textContent = p === null ? '' : `いま再生しているのは「${partName(p)}」です。`;
  }

  function showMarks() {
    const player = $('Player');
    $('Kugiri').replaceChildren(
      ...marks.map((m) => {
        const li = el('li');
        const b = el('button', { type: 'button', text: `${partName(m.section)}　${fmt(m.positionMs / 1000)}` });
        b.addEventListener('click', () => {
          player.currentTime = m.positionMs / 1000;
        });
        li.append(b);
        return li;
      }),
    );
    $('cmdKugiriSave').disabled = !marks.length;
    showPart();
  }

  function keepMarks() {
    try {
      const all = JSON.parse(localStorage.getItem(kMarksKey) || '{}');
      all[recordingName] = marks;
      localStorage.setItem(kMarksKey, JSON.stringify(all));
    } catch (e) {
      storageProblem(e);
    }
  }

  function markHere() {
    marks = Soraz.markNext(marks, Math.round($('Player').currentTime * 1000)).marks;
    showMarks();
    keepMarks();
  }

  function keptMarks(name) {
    try {
      const kept = JSON.parse(localStorage.getItem(kMarksKey) || '{}')[name];
      // Only marks the module takes back as they are.
      if (Array.isArray(kept)) {
        const r = Soraz.readMarks(Soraz.writeMarks(kept));
        if (r.ok) return r.marks;
      }
    } catch (e) {
      // Nothing kept, or not readable: no marks.
    }
    return [];
  }

  async function openRecording(file, marksFile) {
    const player = $('Player');
    if (player.src) URL.revokeObjectURL(player.src);
    recordingName = file.name;
    recordingFile = file;
    player.src = URL.createObjectURL(file);
    player.preservesPitch = true;
    player.playbackRate = Number($('Hayasa').value);
    $('RokuonMei').textContent = file.name;
    $('Housou').hidden = false;
    marks = keptMarks(file.name);
    if (marksFile) {
      const r = marksFile.size > kMaxFileBytes ? { ok: false, message: 'ファイルが大きすぎます。' } : Soraz.readMarks(new Uint8Array(await marksFile.arrayBuffer()));
      if (r.ok) {
        marks = r.marks.map(({ positionMs, section }) => ({ positionMs, section }));
        keepMarks();
      } else {
        notice(`「${marksFile.name}」の区切りを読みこめませんでした。${r.message}`, 'error');
      }
    }
    marks = marks.map(({ positionMs, section }) => ({ positionMs, section }));
    showMarks();
  }

  function broadcastKey(e) {
    const player = $('Player');
    const keys = { F5: 'play', F6: 'back', F7: 'forward', F8: 'mark' };
    const what = keys[e.key];
    if (!what || e.ctrlKey || e.altKey || e.metaKey) return;
    // F5 would reload the page and lose nothing, but surprise the listener.
    e.preventDefault();
    if (!player.src) {
      setStatus('録音が開かれていません。「放送の録音と再生」で開いてください。');
      return;
    }
    if (what === 'play') player.paused ? player.play().catch(() => {}) : player.pause();
    else if (what === 'back') player.currentTime = Math.max(0, player.currentTime - 5);
    else if (what === 'forward') player.currentTime = Math.min(player.duration || Infinity, player.currentTime + 5);
    else markHere();
  }

  function setupListening() {
    const player = $('Player');
    $('cntHousou').addEventListener('click', () => {
      $('Housou').hidden = false;
      $('cmdSaisei').focus();
    });
    $('RokuonFile').addEventListener('change', () => {
      // The recording, and its marks file when chosen with it.
      const files = [...$('RokuonFile').files];
      const marksFile = files.find((f) => /\.marks\.txt$/i.test(f.name));
      const audio = files.find((f) => f !== marksFile);
      if (audio) openRecording(audio, marksFile);
      else if (marksFile && recordingName) openRecording(recordingFile, marksFile);
    });
    $('cmdKugiriSave').addEventListener('click', () => {
      const name = Soraz.marksPathFor(recordingName) || 'KUGIRI.marks.txt';
      download(Soraz.writeMarks(marks), name, 'text/plain');
    });
    player.addEventListener('error', () => {
      if (player.src) notice(`「${recordingName}」は再生できませんでした。このブラウザで再生できる音声ファイルではありません。`, 'error');
    });
    $('cmdSaisei').addEventListener('click', () => broadcastKey({ key: 'F5', preventDefault() {} }));
    $('cmdModoru5').addEventListener('click', () => broadcastKey({ key: 'F6', preventDefault() {} }));
    $('cmdSusumu5').addEventListener('click', () => broadcastKey({ key: 'F7', preventDefault() {} }));
    $('cmdKugiri').addEventListener('click', () => broadcastKey({ key: 'F8', preventDefault() {} }));
    $('Hayasa').addEventListener('change', () => {
      player.preservesPitch = true;
      player.playbackRate = Number($('Hayasa').value);
    });
    const pos = $('Iti');
    player.addEventListener('loadedmetadata', () => {
      pos.max = String(isFinite(player.duration) ? player.duration : 0);
    });
    player.addEventListener('timeupdate', () => {
      pos.value = String(player.currentTime);
      $('Jikan').textContent = `${fmt(player.currentTime)} / ${fmt(player.duration)}`;
      showPart();
    });
    pos.addEventListener('input', () => {
      player.currentTime = Number(pos.value);
    });
    document.addEventListener('keydown', broadcastKey, true);
    setupRecorder();
  }

  function setupRecorder() {
    const start = $('cmdRokuon');
    const stop = $('cmdTeisi');
    if (!navigator.mediaDevices || !window.MediaRecorder) {
      start.disabled = true;
      $('RokuonJoutai').textContent = 'このブラウザでは録音できません。';
      return;
    }
    let recorder = null;
    let chunks = [];
    let startedAt = null;
    start.addEventListener('click', async () => {
      let stream;
      try {
        stream = await navigator.mediaDevices.getUserMedia({ audio: true });
      } catch (e) {
        $('RokuonJoutai').textContent = 'マイクを使えませんでした（許可されていないか、マイクがありません）。';
        return;
      }
      const types = ['audio/ogg;codecs=opus', 'audio/webm;codecs=opus', 'audio/mp4', ''];
      const type = types.find((t) => t === '' || MediaRecorder.isTypeSupported(t));
      recorder = new MediaRecorder(stream, type ? { mimeType: type } : {});
      chunks = [];
      startedAt = new Date();
      // The length recorded so far, as each second's part arrives.
      recorder.addEventListener('dataavailable', (e) => {
        if (!e.data.size) return;
        chunks.push(e.data);
        if (recorder.state === 'recording') $('RokuonJoutai').textContent = `録音中…　${fmt((Date.now() - startedAt) / 1000)}`;
      });
      recorder.addEventListener('stop', () => {
        stream.getTracks().forEach((t) => t.stop());
        const mime = recorder.mimeType || 'audio/webm';
        const ext = /ogg/.test(mime) ? 'ogg' : /mp4/.test(mime) ? 'm4a' : 'webm';
        const d = startedAt;
        const p = (n) => String(n).padStart(2, '0');
        const name = `${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}-${p(d.getHours())}${p(d.getMinutes())}.${ext}`;
        const blob = new Blob(chunks, { type: mime });
        download(blob, name, mime);
        openRecording(new File([blob], name, { type: mime }));
        $('RokuonJoutai').textContent = `「${name}」に保存しました。`;
        start.disabled = false;
        stop.disabled = true;
      });
      recorder.start(1000);
      start.disabled = true;
      stop.disabled = false;
      $('RokuonJoutai').textContent = '録音中…';
    });
    stop.addEventListener('click', () => recorder && recorder.state !== 'inactive' && recorder.stop());
  }

  // "データを消す", after its question; with `onlyUnsaved`, saved entries go
  // without one. False when the entries are kept.
  async function clearEntries(onlyUnsaved) {
    if (!onlyUnsaved || session.state().unsaved) {
      if (!(await ask('消えますよｏｋ？\n入力したデータがすべて消えます。'))) return false;
    }
    applyChange(active, session.clear());
    refreshAll();
    return true;
  }

  // ---- Start -----------------------------------------------------------------

  function setupMenus() {
    const menus = [...document.querySelectorAll('#menubar details')];
    for (const d of menus) {
      d.addEventListener('toggle', () => {
        if (d.open) for (const o of menus) if (o !== d) o.open = false;
      });
      d.querySelector('.menu-items').addEventListener('click', (e) => {
        if (e.target.tagName === 'BUTTON') d.open = false;
      });
      d.addEventListener('keydown', (e) => {
        if (e.key === 'Escape' && d.open) {
          d.open = false;
          d.querySelector('summary').focus();
        }
      });
    }
    document.addEventListener('click', (e) => {
      for (const d of menus) if (d.open && !d.contains(e.target)) d.open = false;
    });
    for (const [id, name] of [
      ['cntTenki', 'Tenki1'],
      ['cntSenpaku', 'Kaiyou1'],
      ['cntGyogyou', 'Gyogyou'],
    ]) {
      $(id).addEventListener('click', () => showWindow(name));
      $(kWindows[name].tab).addEventListener('click', () => showWindow(name));
    }
    const tabs = [...document.querySelectorAll('#entrytabs [role="tab"]')];
    for (const [i, t] of tabs.entries()) {
      t.addEventListener('keydown', (e) => {
        const to = { ArrowRight: 1, ArrowLeft: tabs.length - 1 }[e.key];
        if (to) {
          e.preventDefault();
          tabs[(i + to) % tabs.length].focus();
        }
      });
    }
    $('cmdUndo').addEventListener('click', () => undo(false));
    $('cmdRedo').addEventListener('click', () => undo(true));
    $('cntUndo').addEventListener('click', () => undo(false));
    $('cntRedo').addEventListener('click', () => undo(true));
    document.addEventListener('keydown', (e) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
      const t = e.target;
      const inText = t && (t.tagName === 'TEXTAREA' || (t.tagName === 'INPUT' && !Soraz.limits[t.id]));
      if (inText) return;
      const k = e.key.toLowerCase();
      if (k === 'z' && !e.shiftKey) undo(false);
      else if (k === 'y' || (k === 'z' && e.shiftKey)) undo(true);
      else return;
      e.preventDefault();
    });
    $('cntNew').addEventListener('click', () => clearEntries(false));
    $('cntHelp').addEventListener('click', () =>
      showHelp('説明する？', [
        '「データ入力」の「各地の天気」「船舶の報告」「漁業気象」に、放送を聞きながら入力します。',
        '入力するたびに天気図が描きなおされます。',
        '「ファイル」で観測データ（.DAT）や等圧線データ（.CNT）、気象通報の文を読みこみ、保存します。',
        '「天気図」で表示するものと等圧線の間隔、気象庁式を選びます。',
        '天気図は指で広げたり（ピンチ）、ホイールで拡大できます。',
        '入力はこのブラウザに自動で保存され、ページを開きなおしても残ります。',
        'Ｆ５ 再生／一時停止　Ｆ６ ５秒もどる　Ｆ７ ５秒進む　Ｆ８ ここから次の部分（区切り）',
      ]),
    );
    window.addEventListener('beforeunload', (e) => {
      // Storage keeps the entries; only without it would closing lose them.
      if (!storageOk && session && session.state().unsaved) {
        e.preventDefault();
        e.returnValue = '';
      }
    });
  }

  async function start() {
    setStatus('読みこみ中…');
    try {
      Soraz = await window.Soraz.ready;
    } catch (e) {
      notice('天気図を描くモジュールを読みこめませんでした。' + (e && e.message ? e.message : ''), 'error');
      setStatus('');
      return;
    }
    session = Soraz.session;
    restoreView();
    for (const name of Object.keys(kWindows)) windows[name] = buildWindow(name);
    setupMenus();
    setupMap();
    setupFiles();
    setupPictures();
    setupPrinting();
    setupChecks();
    setupListening();
    const restored = restoreStored();
    if (await claimWriter(false)) {
      writer = true;
      document.body.dataset.writer = 'true';
    } else {
      becomeReader('このページは別のタブでも開いています。このタブでの入力は保存されません。');
    }
    showWindow(restored && kWindows[restored.window] ? restored.window : 'Tenki1', false);
    refreshAll();
    setStatus(restored ? '前の入力を読みもどしました。' : '');
    // What the practice panel (practice.js) uses of the page.
    window.SorazPage = { ask, notice, clearEntries: () => clearEntries(true) };
    document.dispatchEvent(new Event('sorazpage'));
    document.body.dataset.ready = 'true';
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
