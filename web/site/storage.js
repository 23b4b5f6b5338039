// The entries kept in the browser's storage as the observation file the
// desktop would save, so what comes back after a reload is exactly what a
// saved file would give. Only one tab writes: a second tab on the same page
// says so and writes nothing until it is told to take over.
import { notice } from './messages.js';

const kStoreKey = 'soraz.entries.v1';
const kLock = 'soraz.entries.writer';

export function createStorage(app) {
  const { session } = app;
  let ok = true;
  let warned = false;
  let writer = false;
  let readerNotice = null;

  // Said once: the page works on without its storage.
  function problem(e) {
    ok = false;
    if (warned) return;
    warned = true;
    const full = e && (e.name === 'QuotaExceededError' || e.code === 22);
    notice(
      (full
        ? 'ブラウザの保存場所がいっぱいです。'
        : 'このブラウザでは入力を保存しておけません（プライベートブラウズなど）。') +
        '入力はこのまま続けられますが、ページを閉じると消えます。「気象観測データ保存」でファイルに保存してください。',
      'error',
    );
  }

  function persist() {
    if (!writer) return;
    let record;
    try {
      record = JSON.stringify({
        at: Date.now(),
        kansokubi: app.entries ? app.entries.kansokubi : '',
        window: (app.entries && app.entries.active) || 'Tenki1',
        name: app.datName,
        snapshot: session.snapshot(),
      });
    } catch (e) {
      notice('入力を保存できませんでした。' + e.message, 'error');
      return;
    }
    try {
      localStorage.setItem(kStoreKey, record);
      ok = true;
    } catch (e) {
      problem(e);
    }
  }

  function load() {
    let text;
    try {
      text = localStorage.getItem(kStoreKey);
    } catch (e) {
      problem(e);
      return null;
    }
    if (!text) return null;
    try {
      return JSON.parse(text);
    } catch {
      return null;
    }
  }

  // The entries as they were, without undo steps; what was unsaved stays so.
  function restore() {
    const rec = load();
    if (!rec || typeof rec.snapshot !== 'string') return null;
    const r = session.restore(rec.snapshot);
    if (!r.ok) {
      notice('前の入力を読みもどせませんでした。' + r.message, 'error');
      return null;
    }
    if (typeof rec.name === 'string') app.datName = rec.name;
    if (rec.kansokubi) app.entries.kansokubi = rec.kansokubi;
    return rec;
  }

  // One tab at a time writes the entries: it holds the lock of the page's
  // storage. A tab that finds the lock taken says so and writes nothing;
  // taking over steals the lock, and the tab that loses it is told.
  function claim(steal) {
    if (!navigator.locks) {
      // Without locks the storage event still tells of another tab's writes.
      window.addEventListener('storage', (e) => {
        if (e.key === kStoreKey && writer) {
          becomeReader('別のタブで入力が保存されました。このタブでの入力は保存されません。');
        }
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

  function setWriter(on) {
    writer = on;
    document.body.dataset.writer = String(on);
  }

  function becomeReader(text) {
    setWriter(false);
    if (readerNotice) readerNotice.remove();
    readerNotice = notice(text, 'error', [
      [
        '保存された入力を読みこむ',
        async () => {
          if (restore()) app.refreshAll();
          await takeOver();
        },
      ],
      ['このタブで続ける', takeOver],
    ]);
  }

  async function takeOver() {
    if (readerNotice) readerNotice.remove();
    readerNotice = null;
    await claim(true);
    setWriter(true);
    persist();
  }

  // The writer's lock, or the notice that another tab has it.
  async function start() {
    if (await claim(false)) setWriter(true);
    else becomeReader('このページは別のタブでも開いています。このタブでの入力は保存されません。');
  }

  return {
    persist,
    restore,
    start,
    problem,
    // False once the browser has refused to keep the entries.
    get ok() {
      return ok;
    },
  };
}
