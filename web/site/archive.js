// The archive in the browser: every evening taken down kept in IndexedDB
// under its observation date ("2027/01-04-16"), the same files as the
// desktop's archive folder, filed when the entries are saved, when a new
// bulletin starts or a file replaces them, and when the page is left. The
// panel "記録" lists them newest first, opens, deletes and plays them, plots
// the scores, and moves the whole archive as one zip the desktop reads.
// Which name, which files and what a zip holds are the module's rules.
import { $, download, el, kMaxFileBytes } from './dom.js';
import { ask, notice, setStatus } from './messages.js';

const kDb = 'soraz-archive';
const kStore = 'evenings';
const kParts = ['各地の天気', '船舶の報告', '漁業気象'];
const kThumbWidth = 160;

function nowKey() {
  const d = new Date();
  return { year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate(), hour: d.getHours() };
}

function keyOfName(name) {
  const m = /^(\d{4})\/(\d{2})-(\d{2})-(\d{2})(?:-(\d+))?$/.exec(name);
  return m ? { year: +m[1], month: +m[2], day: +m[3], hour: +m[4], take: m[5] ? +m[5] : 1 } : null;
}

function dateText(name) {
  const k = keyOfName(name);
  return `${k.year}年${k.month}月${k.day}日 ${k.hour}時` + (k.take > 1 ? `(${k.take}回目)` : '');
}

// One request or transaction as a promise.
function done(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}
function committed(tx) {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(tx.error || new DOMException('aborted', 'AbortError'));
    tx.onerror = () => {};
  });
}

export function createArchive(app) {
  const { Soraz, session } = app;
  let db = null;
  let fullSaid = false;
  let began = null; // the take-down's date and hour, from its first entry
  let filedAs = ''; // the name the bulletin at hand was filed under
  let score = null; // { change, text } of the last comparison
  let playing = null;
  const names = new Set(); // the names kept, as the store holds them

  function openDb() {
    return new Promise((resolve, reject) => {
      const r = indexedDB.open(kDb, 1);
      r.onupgradeneeded = () => r.result.createObjectStore(kStore, { keyPath: 'name' });
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
      r.onblocked = () => reject(new Error('blocked'));
    });
  }

  function said(e) {
    const full = e && (e.name === 'QuotaExceededError' || /quota/i.test(e.message || ''));
    if (full) {
      if (fullSaid) return;
      fullSaid = true;
      notice(
        'ブラウザの保存場所がいっぱいで、この日の記録を保存できませんでした。記録は前のままです。「記録」で古い日を消すか、書き出してください。',
        'error',
      );
    } else {
      notice('記録を保存できませんでした。記録は前のままです。' + (e && e.message ? e.message : ''), 'error');
    }
  }

  async function all() {
    if (!db) return [];
    return done(db.transaction(kStore).objectStore(kStore).getAll());
  }

  // Every file of an evening, as the zip names them.
  function filesOf(record) {
    return Object.entries(record.files).map(([ext, bytes]) => ({ name: record.name + ext, bytes }));
  }

  // A whole evening in one transaction: it is there entirely or as before.
  async function putAll(records) {
    const tx = db.transaction(kStore, 'readwrite');
    const store = tx.objectStore(kStore);
    for (const r of records) store.put(r);
    await committed(tx);
  }

  async function quota() {
    if (!navigator.storage || !navigator.storage.estimate) return;
    try {
      const { usage, quota: room } = await navigator.storage.estimate();
      const persisted = navigator.storage.persisted ? await navigator.storage.persisted() : false;
      $('KirokuQuota').textContent =
        `使用 ${(usage / 1048576).toFixed(1)} MB／${(room / 1048576).toFixed(0)} MB` +
        (persisted ? '（消されない保存）' : '（ブラウザが空きのために消すことがあります）');
    } catch {
      // Nothing to show.
    }
  }

  // The bulletin at hand into the archive. Everything is gathered and the
  // write begun before this returns, so the entries may change at once;
  // `failedNow` says whether it failed already. The promise is false (said)
  // when the evening could not be kept.
  let failedNow = false;
  function fileNow() {
    failedNow = false;
    if (!db) return Promise.resolve(true);
    const state = session.state();
    const dat = session.entriesDat();
    const info = Soraz.eveningInfo(dat, '');
    if (!info.ok || info.reports === 0) return Promise.resolve(true);
    if (!began) began = nowKey();
    let key = Soraz.eveningKey((app.entries && app.entries.kansokubi) || '', began);
    if (!key.ok) {
      notice(key.message + '記録は書きとりを始めた日時で保存します。', 'error');
      key = Soraz.eveningKey('', began);
    }
    // Filed again under its name while its date is the same; else the first
    // take of the hour that is free.
    const was = keyOfName(filedAs);
    const same = was && ['year', 'month', 'day', 'hour'].every((f) => was[f] === key[f]);
    let name = same ? filedAs : key.name;
    if (!same) for (let take = 2; names.has(name); take++) name = `${key.name}-${take}`;
    const files = { '.DAT': dat };
    if (score && score.change === state.change) files['.score.txt'] = new TextEncoder().encode(score.text);
    try {
      files['.thumb.svg'] = new TextEncoder().encode(
        Soraz.thumbnail(session.mapAreaSvg(app.map.drawOptions()), kThumbWidth),
      );
    } catch {
      // No map to show small.
    }
    const before = filedAs;
    let tx;
    try {
      tx = db.transaction(kStore, 'readwrite');
      tx.objectStore(kStore).put({ name, files });
      if (before && before !== name) tx.objectStore(kStore).delete(before);
    } catch (e) {
      failedNow = true;
      said(e);
      return Promise.resolve(false);
    }
    filedAs = name;
    names.add(name);
    if (before && before !== name) names.delete(before);
    return committed(tx).then(
      async () => {
        if (!$('Kiroku').hidden) await refresh();
        return true;
      },
      (e) => {
        names.delete(name);
        if (filedAs === name) filedAs = before;
        said(e);
        return false;
      },
    );
  }

  // A new bulletin follows: the next filing is a new evening.
  function forget() {
    filedAs = '';
    began = null;
    score = null;
  }

  async function refresh() {
    const records = (await all()).sort((a, b) => (a.name < b.name ? 1 : a.name > b.name ? -1 : 0));
    const list = $('lstKiroku');
    list.replaceChildren();
    const points = [];
    for (const r of records) {
      const scoreText = r.files['.score.txt'] ? new TextDecoder().decode(r.files['.score.txt']) : '';
      const info = Soraz.eveningInfo(r.files['.DAT'], scoreText);
      const li = el('li', { 'data-name': r.name, tabindex: '0', role: 'option' });
      if (r.files['.thumb.svg'])
        li.append(
          el('img', {
            src: URL.createObjectURL(new Blob([r.files['.thumb.svg']], { type: 'image/svg+xml' })),
            alt: '',
            width: String(kThumbWidth),
          }),
        );
      let text = dateText(r.name);
      if (!info.ok) text += '　読めません：' + info.message;
      else text += `　報告 ${info.reports}`;
      if (info.ok && info.score) {
        text += `　照合 ${info.score.right}/${info.score.published}`;
        if (info.score.worst !== null) text += `（${kParts[info.score.worst]}）`;
        points.unshift({ name: r.name, share: info.score.right / info.score.published, worst: info.score.worst });
      }
      li.append(el('span', { text }));
      li.addEventListener('click', (e) => {
        if (!e.shiftKey && !e.ctrlKey) for (const o of list.children) o.removeAttribute('aria-selected');
        li.setAttribute('aria-selected', 'true');
      });
      li.addEventListener('dblclick', () => openEvening(r.name));
      list.append(li);
    }
    plot(points);
    quota();
  }

  function plot(points) {
    const svg = $('picTokuten');
    const w = 480;
    const h = 140;
    const parts = [`<rect width="${w}" height="${h}" fill="#fff"/>`];
    const at = (i) => [
      points.length < 2 ? w / 2 : 30 + ((w - 40) * i) / (points.length - 1),
      h - 22 - (h - 30) * points[i].share,
    ];
    parts.push(`<line x1="30" y1="8" x2="30" y2="${h - 22}" stroke="#888"/>`);
    parts.push(`<line x1="30" y1="${h - 22}" x2="${w - 10}" y2="${h - 22}" stroke="#888"/>`);
    for (let i = 0; i < points.length; i++) {
      const [x, y] = at(i);
      if (i) parts.push(`<line x1="${at(i - 1)[0]}" y1="${at(i - 1)[1]}" x2="${x}" y2="${y}" stroke="blue"/>`);
      parts.push(`<circle cx="${x}" cy="${y}" r="3" fill="blue" data-name="${points[i].name}"/>`);
      if (points[i].worst !== null)
        parts.push(`<text x="${x - 6}" y="${h - 6}" font-size="11" fill="red">${kParts[points[i].worst][0]}</text>`);
    }
    if (!points.length)
      parts.push(`<text x="${w / 2 - 80}" y="${h / 2}" font-size="12">照合の結果はまだありません</text>`);
    svg.innerHTML = parts.join('');
    svg.dataset.points = JSON.stringify(points);
  }

  function selected() {
    return [...$('lstKiroku').children].filter((li) => li.getAttribute('aria-selected') === 'true');
  }

  async function openEvening(name) {
    const record = await done(db.transaction(kStore).objectStore(kStore).get(name));
    if (!record) return;
    if (name !== filedAs) {
      await fileNow();
      // As a file read: no entries, no question.
      const empty = Soraz.eveningInfo(session.entriesDat(), '').reports === 0;
      if (
        !empty &&
        session.state().unsaved &&
        !(await ask(
          '入力したデータが保存されていません。\nこの日の記録を開くと入力したデータは記録にだけ残ります。開きますか？',
        ))
      )
        return;
    }
    const r = session.read(record.files['.DAT'], name.slice(5) + '.DAT');
    if (!r.ok) {
      notice(`${dateText(name)}の記録を読みこめませんでした。\n${r.message}`, 'error');
      return;
    }
    forget();
    filedAs = name;
    const k = keyOfName(name);
    began = { year: k.year, month: k.month, day: k.day, hour: k.hour };
    // Its date in the box, so filing it again keeps it under its name.
    if (app.entries) app.entries.kansokubi = `${k.year}年${k.month}月${k.day}日${k.hour}時`;
    if (record.files['.score.txt'])
      score = { change: session.state().change, text: new TextDecoder().decode(record.files['.score.txt']) };
    app.refreshAll();
    setStatus(`${dateText(name)}の記録を開きました。`);
    $('Kiroku').dataset.opened = name;
  }

  async function deleteSelected() {
    const chosen = selected().map((li) => li.dataset.name);
    if (!chosen.length) return;
    if (!(await ask(chosen.map(dateText).join('\n') + '\nの記録を削除しますか？'))) return;
    const tx = db.transaction(kStore, 'readwrite');
    for (const n of chosen) tx.objectStore(kStore).delete(n);
    try {
      await committed(tx);
      for (const n of chosen) names.delete(n);
    } catch (e) {
      said(e);
    }
    if (chosen.includes(filedAs)) filedAs = '';
    await refresh();
  }

  // The days one after another in the map area, oldest first, each for the
  // time set; from the oldest to the newest selected when two are.
  async function play() {
    if (playing) return;
    const items = [...$('lstKiroku').children];
    let rows = selected().map((li) => items.indexOf(li));
    let first = 0;
    let last = items.length - 1;
    if (rows.length >= 2) {
      first = Math.min(...rows);
      last = Math.max(...rows);
    }
    rows = [];
    for (let i = last; i >= first; i--) rows.push(i);
    const seconds = Math.max(0, Number($('KirokuJikan').value) || 0);
    playing = { stop: false, wake: null };
    $('Picture1').dataset.playing = 'true';
    const shown = [];
    for (const [k, i] of rows.entries()) {
      if (playing.stop) break;
      const name = items[i].dataset.name;
      const record = await done(db.transaction(kStore).objectStore(kStore).get(name));
      let svg;
      try {
        svg = await Soraz.render(record.files['.DAT'], { name: 'x.DAT', ...app.map.drawOptions() });
      } catch (e) {
        notice(`${dateText(name)}の記録を読みこめませんでした。\n${e.message}この日はとばします。`, 'error');
        continue;
      }
      $('mapcontent').innerHTML = svg;
      shown.push(name);
      $('Picture1').dataset.playShown = JSON.stringify(shown);
      setStatus(`${dateText(name)}の天気図`);
      if (k + 1 < rows.length)
        await new Promise((resolve) => {
          playing.wake = resolve;
          setTimeout(resolve, seconds * 1000);
        });
    }
    playing = null;
    delete $('Picture1').dataset.playing;
  }

  function stop() {
    if (!playing) return;
    playing.stop = true;
    if (playing.wake) playing.wake();
  }

  async function exportZip() {
    const files = (await all()).flatMap(filesOf);
    let zip;
    try {
      zip = Soraz.archiveZip(files);
    } catch (e) {
      notice('記録を書き出せませんでした。' + e.message, 'error');
      return;
    }
    download(zip, 'soraz-kiroku.zip', 'application/zip');
  }

  async function importZip(file) {
    if (file.size > 64 * kMaxFileBytes) {
      notice(`「${file.name}」は大きすぎます。何も変えていません。`, 'error');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const r = Soraz.archiveImport(bytes, (await all()).flatMap(filesOf));
    if (!r.ok) {
      notice(`「${file.name}」を読みこめませんでした。何も変えていません。\n${r.message}`, 'error');
      return;
    }
    const records = new Map();
    for (const f of r.files) {
      const dot = f.name.indexOf('.', 5);
      const name = f.name.slice(0, dot);
      if (!records.has(name)) records.set(name, { name, files: {} });
      records.get(name).files[f.name.slice(dot)] = f.bytes;
    }
    try {
      await putAll([...records.values()]);
      for (const n of records.keys()) names.add(n);
    } catch (e) {
      said(e);
      return;
    }
    setStatus(`記録を読みこみました：新しい日 ${r.added}、同じ日 ${r.same}、別の回として ${r.renamed}。`);
    $('Kiroku').dataset.imported = JSON.stringify({ added: r.added, same: r.same, renamed: r.renamed });
    await refresh();
  }

  async function start() {
    try {
      db = await openDb();
    } catch (e) {
      notice('このブラウザでは記録を保存できません。' + (e && e.message ? e.message : ''), 'error');
      return;
    }
    try {
      for (const n of await done(db.transaction(kStore).objectStore(kStore).getAllKeys())) names.add(n);
    } catch (e) {
      said(e);
    }
    // Asked once; the browser may say no, and the archive works on.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    quota();
  }

  function setup() {
    $('cntKiroku').addEventListener('click', async () => {
      $('Kiroku').hidden = false;
      await refresh();
      $('Kiroku').dataset.listed = String($('lstKiroku').children.length);
    });
    $('KirokuClose').addEventListener('click', () => {
      $('Kiroku').hidden = true;
    });
    $('KirokuOpen').addEventListener('click', () => {
      const li = selected()[0];
      if (li) openEvening(li.dataset.name);
    });
    $('KirokuDelete').addEventListener('click', deleteSelected);
    $('KirokuPlay').addEventListener('click', play);
    $('KirokuExport').addEventListener('click', exportZip);
    $('KirokuImport').addEventListener('click', () => {
      $('KirokuFile').value = '';
      $('KirokuFile').click();
    });
    $('KirokuFile').addEventListener('change', () => {
      const f = $('KirokuFile').files && $('KirokuFile').files[0];
      if (f) importZip(f);
    });
    document.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && playing) stop();
    });
    // Leaving the page files what is at hand.
    window.addEventListener('pagehide', () => {
      fileNow();
    });
  }

  return {
    setup,
    start,
    fileNow,
    forget,
    refresh,
    get failedNow() {
      return failedNow;
    },
    keepScore(text) {
      score = { change: session.state().change, text };
    },
    get playing() {
      return !!playing;
    },
  };
}
