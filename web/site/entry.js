// The entry windows: one built per row of the table in layouts.js, the one
// shown in #entrywindow. Every rule (which row a button acts on, the
// shorthand of a box, the messages) is the session's; a window sends what
// was typed and shows the rows and the message it gets back.
import { $, el, showInList } from './dom.js';
import { kWindows } from './layouts.js';
import { entryMessage, showHelp } from './messages.js';

export function createEntryWindows(app) {
  const { Soraz, session } = app;
  // Per window: its element, its controls, the row selected, MaeText.
  const windows = {};
  let active = null;

  function build(name) {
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
        // The weather box beside its list, not under it: under it, the
        // field stood a box taller than its neighbours and pushed the
        // window's buttons and list down a row.
        if (codes === 'weathers') wrap.append(el('span', { class: 'pick' }, [control, weatherBox(w, control)]));
        else wrap.append(control);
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
    tugi.addEventListener('click', () => enter(w));
    bar.append(tugi);
    w.controls.Tugi = tugi;
    w.cycle.push(tugi);
    for (const [id, caption, key, action] of layout.buttons) {
      const b = el('button', { type: 'button', id, text: caption, tabindex: '-1', title: 'Alt+' + key.toUpperCase() });
      b.addEventListener('click', () => apply(w, action(session, w.selected)));
      w.controls[id] = b;
      bar.append(b);
    }
    const setumei = el('button', { type: 'button', id: 'Setumei', text: '説明', tabindex: '-1', title: 'Alt+H' });
    setumei.addEventListener('click', () => showHelp(Soraz.help[name].title, Soraz.help[name].text));
    w.controls.Setumei = setumei;
    const modoru = el('button', { type: 'button', id: 'Modoru', text: 'もどる', tabindex: '-1', title: 'Alt+M, Esc' });
    modoru.addEventListener('click', () => $(layout.tab).focus());
    w.controls.Modoru = modoru;
    bar.append(setumei, modoru);
    root.append(bar);

    const rows = el('ul', {
      id: 'KansokuData',
      class: 'rows',
      role: 'listbox',
      tabindex: '0',
      'aria-label': layout.caption,
    });
    setupRows(w, rows);
    w.controls.KansokuData = rows;
    w.cycle.push(rows);
    root.append(rows);

    const extra = el('div', { class: 'bar' });
    if (layout.search) extra.append(searchBox(w));
    const kansokubi = el('input', {
      id: 'kansokubi',
      type: 'text',
      placeholder: '観測日時',
      'aria-label': '観測日時',
    });
    kansokubi.addEventListener('input', () => {
      for (const other of Object.values(windows)) {
        if (other.controls.kansokubi !== kansokubi) other.controls.kansokubi.value = kansokubi.value;
      }
      app.storage.persist();
    });
    w.controls.kansokubi = kansokubi;
    extra.append(kansokubi);
    root.append(extra);

    root.addEventListener('keydown', (e) => windowKey(w, e));
    w.root = root;
    resetControls(w);
    return w;
  }

  // The weather typed by name, in kana or kanji (はれ, 曇, あめ), as the
  // desktop's weather box takes it: a key typed on the list goes on here,
  // where an input method can compose, and the weather found is chosen.
  function weatherBox(w, list) {
    const box = el('input', {
      id: 'TenkiKensaku',
      class: 'search',
      type: 'search',
      placeholder: '天気名',
      'aria-label': '天気名で選ぶ',
      tabindex: '-1',
      autocomplete: 'off',
    });
    box.addEventListener('input', () => {
      const i = Soraz.findWeather(box.value);
      if (i >= 0) list.selectedIndex = i;
    });
    box.addEventListener('keydown', (e) => {
      if (e.isComposing) return;
      if (e.key === 'Enter' || (e.key === 'Tab' && !e.shiftKey)) {
        // The weather chosen, the next box of the window comes next.
        e.preventDefault();
        e.stopPropagation();
        w.cycle[(w.cycle.indexOf(list) + 1) % w.cycle.length].focus();
      } else if (e.key === 'Escape' || (e.key === 'Tab' && e.shiftKey)) {
        e.preventDefault();
        e.stopPropagation();
        list.focus();
      }
    });
    list.addEventListener('keydown', (e) => {
      const typed = e.key.length === 1 && e.key !== ' ' && !e.ctrlKey && !e.altKey && !e.metaKey;
      if (typed || e.key === 'Process') {
        box.value = '';
        box.focus();
      }
    });
    w.controls.TenkiKensaku = box;
    return box;
  }

  function searchBox(w) {
    const search = el('input', {
      id: 'TitenKensaku',
      class: 'search',
      type: 'search',
      placeholder: '地点名',
      'aria-label': '地点名で選ぶ',
      tabindex: '-1',
    });
    search.addEventListener('input', () => {
      const i = session.findStation(search.value);
      if (i >= 0) selectRow(w, i, false);
    });
    search.addEventListener('keydown', (e) => {
      if (e.isComposing) return;
      if (e.key === 'Enter' || (e.key === 'Tab' && !e.shiftKey)) {
        // The station chosen, its report comes next.
        e.preventDefault();
        e.stopPropagation();
        w.cycle[0].focus();
      } else if (e.key === 'Escape' || (e.key === 'Tab' && e.shiftKey)) {
        e.preventDefault();
        e.stopPropagation();
        w.controls.KansokuData.focus();
      }
    });
    w.controls.TitenKensaku = search;
    return search;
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
      const search = w.controls.TitenKensaku;
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        selectRow(w, Math.max(0, Math.min(n - 1, w.selected + (e.key === 'ArrowDown' ? 1 : -1))), true);
      } else if (e.key === 'Home' || e.key === 'End') {
        e.preventDefault();
        selectRow(w, e.key === 'Home' ? 0 : n - 1, true);
      } else if (!search) {
        return;
      } else if (e.key === 'Enter') {
        e.preventDefault();
        w.cycle[0].focus();
      } else if (e.key.length === 1 && e.key !== ' ' && !e.ctrlKey && !e.altKey && !e.metaKey) {
        // Type-ahead on the station names, as the desktop list has it. The
        // names are Japanese, so the typing goes on in the name box, where an
        // input method can compose; the key itself lands there too.
        search.value = '';
        search.focus();
      } else if (e.key === 'Process') {
        search.value = '';
        search.focus();
      }
    });
  }

  // The row shown chosen is where データ入力 writes: its report, as the
  // session says, goes into the inputs.
  function showReport(w, i) {
    for (const input of session.shown(w.name, i)) {
      const c = w.controls[input.control];
      if (!c) continue;
      if (input.list) c.selectedIndex = input.value;
      else c.value = String(input.value);
    }
  }

  // `report`: the inputs show the row's report (not when the window is
  // only shown again, which keeps what was typed in it).
  function selectRow(w, i, scroll, report = true) {
    const rows = w.controls.KansokuData;
    w.selected = i;
    for (const li of rows.children) li.setAttribute('aria-selected', String(Number(li.dataset.i) === i));
    const li = rows.children[i];
    if (li) {
      rows.setAttribute('aria-activedescendant', li.id);
      if (scroll) showInList(rows, li);
    } else {
      rows.removeAttribute('aria-activedescendant');
    }
    if (report) showReport(w, Math.max(i, 0));
  }

  function fillRows(w, state, report = true) {
    const rows = w.controls.KansokuData;
    const items = state[w.layout.list];
    const lis = items.map((r, i) =>
      el('li', { role: 'option', id: w.name + '-row-' + i, 'data-i': String(i), text: r.row || r.name || '' }),
    );
    for (const li of lis) li.dataset.i = li.getAttribute('data-i');
    rows.replaceChildren(...lis);
    if (w.selected >= items.length) w.selected = items.length - 1;
    selectRow(w, w.selected, true, report);
  }

  function show(name, focus = true) {
    if (!windows[name]) return;
    active = windows[name];
    $('entrywindow').replaceChildren(active.root);
    // The tabs are one stop of the Tab key, the shown one; the cursor keys
    // move between them.
    for (const n of Object.keys(kWindows)) {
      $(kWindows[n].tab).setAttribute('aria-selected', String(n === name));
      $(kWindows[n].tab).tabIndex = n === name ? 0 : -1;
    }
    fillRows(active, session.state(), false);
    entryMessage('');
    if (focus) active.cycle[0].focus();
    app.storage.persist();
  }

  function windowKey(w, e) {
    if (e.key === 'Tab' && !e.ctrlKey && !e.altKey) {
      // The tab cycle of the desktop window, the buttons outside it reached
      // with Alt. Before its first control stands 観測日時, and before that
      // the window's tab: Shift+Tab leaves the window, Tab comes back in.
      const kansokubi = w.controls.kansokubi;
      if (document.activeElement === kansokubi) {
        e.preventDefault();
        if (e.shiftKey) $(w.layout.tab).focus();
        else w.cycle[0].focus();
        return;
      }
      const at = w.cycle.indexOf(document.activeElement);
      if (at === 0 && e.shiftKey) {
        e.preventDefault();
        kansokubi.focus();
        return;
      }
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

  // What the session answered to a step: its message, or the rows as they
  // are now and the map, storage and buttons after the change.
  function apply(w, change) {
    if (!change.ok) {
      if (change.message) entryMessage((change.title ? change.title + '：' : '') + change.message);
      return false;
    }
    entryMessage('');
    const state = session.state();
    fillRows(w, state);
    if (typeof change.selected === 'number') selectRow(w, change.selected, true);
    app.afterChange(state);
    return true;
  }

  // データ入力: the window's values in the order of its table, each box as
  // it stands once left.
  function enter(w) {
    const values = {};
    for (const [id, kind] of w.layout.fields) {
      values[id] = kind === 'list' ? w.controls[id].selectedIndex : boxText(w, id);
    }
    apply(w, w.layout.put(session, w.selected, values, Soraz.codes));
  }

  for (const name of Object.keys(kWindows)) windows[name] = build(name);

  return {
    show,
    // The window shown, or null before the first is.
    get active() {
      return active ? active.name : null;
    },
    // The report of `kind` ('station', 'ship', 'fishery') at `index`,
    // chosen in its window, with the focus on its list.
    choose(kind, index) {
      const name = Object.keys(kWindows).find((n) => kWindows[n].report === kind);
      if (!name || index < 0) return;
      show(name, false);
      selectRow(active, index, true);
      active.controls.KansokuData.focus();
    },
    refresh(state) {
      if (active) fillRows(active, state);
    },
    apply: (change) => apply(active, change),
    // 観測日時, one text shown in every window.
    get kansokubi() {
      return Object.values(windows)[0].controls.kansokubi.value;
    },
    set kansokubi(text) {
      for (const w of Object.values(windows)) w.controls.kansokubi.value = text;
    },
  };
}
