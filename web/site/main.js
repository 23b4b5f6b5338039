// The page: the three entry windows, the live map, files, checks, storage,
// the broadcast player and the practice, each a module working on the
// page's session. Every rule of the bulletin (rows, shorthand, limits,
// messages, files, the drawing) comes from the module behind window.Soraz;
// the page only shows what it returns and sends what the user did.
import { $ } from './dom.js';
import { kWindows } from './layouts.js';
import { ask, notice, setStatus, showHelp } from './messages.js';
import { createEntryWindows } from './entry.js';
import { createMapView } from './map.js';
import { createStorage } from './storage.js';
import { createFiles } from './files.js';
import { createOutput } from './output.js';
import { createChecks } from './checks.js';
import { createListening } from './listening.js';
import { setupPractice } from './practice.js';
import { createArchive } from './archive.js';
import { createViews } from './views.js';
import { createColours } from './colours.js';

const kHelp = [
  '「データ入力」の「各地の天気」「船舶の報告」「漁業気象」に、放送を聞きながら入力します。',
  '入力するたびに天気図が描きなおされます。',
  '「ファイル」で観測データ（.DAT）や等圧線データ（.CNT）、気象通報の文を読みこみ、保存します。',
  '「天気図」で表示するものと等圧線の間隔、気象庁式を選びます。',
  '天気図は指で広げたり（ピンチ）、ホイールで拡大できます。',
  '入力はこのブラウザに自動で保存され、ページを開きなおしても残ります。',
  'Ｆ５ 再生／一時停止　Ｆ６ ５秒もどる　Ｆ７ ５秒進む　Ｆ８ ここから次の部分（区切り）',
];

// What every part of the page shares: the module, the session of the
// bulletin being taken down, the name its observation file goes by, the
// parts themselves, and what follows every change.
function createApp(Soraz) {
  const app = { Soraz, session: Soraz.session, datName: 'TENKIZU.DAT' };

  // After every change: the map, the storage and the undo buttons.
  app.afterChange = (state = app.session.state()) => {
    app.map.redraw();
    if (app.checks) app.checks.refresh();
    app.storage.persist(state);
    updateUndo(state);
  };
  app.refreshAll = () => {
    const state = app.session.state();
    app.entries.refresh(state);
    app.afterChange(state);
  };
  // "データを消す", after its question; with `onlyUnsaved`, saved entries go
  // without one. False when the entries are kept.
  app.clearEntries = async (onlyUnsaved) => {
    if (!onlyUnsaved || app.session.state().unsaved) {
      if (!(await ask('消えますよｏｋ？\n入力したデータがすべて消えます。'))) return false;
    }
    // A new bulletin: the one at hand is kept first. The write is begun
    // with everything gathered; one that fails later offers the entries back.
    const snapshot = app.session.snapshot();
    const filing = app.archive.fileNow();
    if (app.archive.failedNow && !(await ask('記録に保存できませんでした。それでもデータを消しますか？'))) return false;
    const failedNow = app.archive.failedNow;
    filing.then((ok) => {
      if (ok || failedNow) return;
      notice('消したデータは記録に残せませんでした。', 'error', [
        [
          '元にもどす',
          () => {
            if (app.session.restore(snapshot).ok) app.refreshAll();
          },
        ],
      ]);
    });
    app.archive.forget();
    const cleared = app.session.clear();
    if (typeof cleared.kansokubi === 'string') app.entries.kansokubi = cleared.kansokubi;
    app.entries.apply(cleared);
    app.refreshAll();
    return true;
  };

  app.storage = createStorage(app);
  app.colours = createColours(app);
  app.map = createMapView(app);
  app.map.restoreView();
  app.entries = createEntryWindows(app);
  app.files = createFiles(app);
  app.output = createOutput(app);
  app.checks = createChecks(app);
  app.listening = createListening(app);
  app.archive = createArchive(app);
  app.views = createViews(app);
  return app;
}

function updateUndo(state) {
  for (const id of ['cmdUndo', 'cntUndo']) $(id).disabled = !state.canUndo;
  for (const id of ['cmdRedo', 'cntRedo']) $(id).disabled = !state.canRedo;
}

function setupMenus(app) {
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
  for (const [name, layout] of Object.entries(kWindows)) {
    $(layout.menu).addEventListener('click', () => app.entries.show(name));
    $(layout.tab).addEventListener('click', () => app.entries.show(name));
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
  const undo = (redoIt) => {
    if (redoIt ? app.session.redo() : app.session.undo()) app.refreshAll();
  };
  $('cmdUndo').addEventListener('click', () => undo(false));
  $('cmdRedo').addEventListener('click', () => undo(true));
  $('cntUndo').addEventListener('click', () => undo(false));
  $('cntRedo').addEventListener('click', () => undo(true));
  document.addEventListener('keydown', (e) => {
    if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
    // A question holds the page, as a box holds the desktop: the entries
    // may not change under it.
    if (document.querySelector('dialog[open]')) return;
    const t = e.target;
    const inText = t && (t.tagName === 'TEXTAREA' || (t.tagName === 'INPUT' && !app.Soraz.limits[t.id]));
    if (inText) return;
    const k = e.key.toLowerCase();
    if (k === 'z' && !e.shiftKey) undo(false);
    else if (k === 'y' || (k === 'z' && e.shiftKey)) undo(true);
    else return;
    e.preventDefault();
  });
  $('cntNew').addEventListener('click', () => app.clearEntries(false));
  $('cntHelp').addEventListener('click', () => {
    showHelp('説明する？', kHelp);
    app.colours.welcome(true);
  });
  window.addEventListener('beforeunload', (e) => {
    // Storage keeps the entries; only without it would closing lose them.
    if (!app.storage.ok && app.session.state().unsaved) {
      e.preventDefault();
      e.returnValue = '';
    }
  });
}

// The map beside the entries is sized and kept under the menus and the
// notices, whatever their height.
function followTopbar() {
  const bar = $('topbar');
  const set = () => document.documentElement.style.setProperty('--top', `${bar.offsetHeight}px`);
  if (window.ResizeObserver) new ResizeObserver(set).observe(bar);
  set();
}

async function start() {
  followTopbar();
  setStatus('読みこみ中…');
  let Soraz;
  try {
    Soraz = await window.Soraz.ready;
  } catch (e) {
    notice('天気図を描くモジュールを読みこめませんでした。' + (e && e.message ? e.message : ''), 'error');
    setStatus('');
    return;
  }
  const app = createApp(Soraz);
  setupMenus(app);
  app.map.setup();
  app.files.setup();
  app.output.setup();
  app.checks.setup();
  app.listening.setup();
  app.archive.setup();
  await app.archive.start();
  app.views.setup();
  app.colours.setup();
  const restored = app.storage.restore();
  // The map first: the rest of the start needs it not.
  app.map.redraw();
  await app.storage.start();
  app.entries.show(restored && kWindows[restored.window] ? restored.window : Object.keys(kWindows)[0], false);
  app.refreshAll();
  setStatus(restored ? '前の入力を読みもどしました。' : '');
  setupPractice({ Soraz, session: app.session, ask, notice, clearEntries: () => app.clearEntries(true) });
  app.colours.welcome(false);
  document.body.dataset.ready = 'true';
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}

// A module runs once the document is parsed.
start();
