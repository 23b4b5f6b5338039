// Files in and out: the observation file, the isobar file and the bulletin
// text chosen, pasted or dropped on the page, read by the session; the
// entries saved as the desktop saves them.
import { $, download, extension, kMaxFileBytes } from './dom.js';
import { askToSave, inView, notice, setStatus } from './messages.js';

const kTitles = {
  dat: '観測データ読みこみのエラー',
  cnt: '等圧線データ読みこみのエラー',
  txt: '気象通報の文の読みこみのエラー',
};
const kRecordings = ['ogg', 'mp3', 'wav', 'm4a', 'webm', 'oga', 'opus'];

export function createFiles(app) {
  const { session } = app;
  // What the next file chosen in #FileMei is for: 'read' or 'check'.
  let fileMode = 'read';

  async function readFileBytes(file) {
    if (file.size > kMaxFileBytes) {
      throw new Error(
        `「${file.name}」は大きすぎます（${(file.size / 1048576).toFixed(1)} MB）。読みこめるのは ${kMaxFileBytes / 1048576} MB までです。何も変えていません。`,
      );
    }
    return new Uint8Array(await file.arrayBuffer());
  }

  // The .DAT the system opened the installed page with, saved back into
  // the same file where the browser lets the page write it.
  let handle = null;

  async function openFile(file, mode = 'read') {
    const ext = extension(file.name);
    if (!['dat', 'cnt', 'txt'].includes(ext)) {
      notice(
        `「${file.name}」は読みこめません。読みこめるのは .DAT、.CNT と気象通報の文（.TXT）です。何も変えていません。`,
        'error',
      );
      return;
    }
    let bytes;
    try {
      bytes = await readFileBytes(file);
    } catch (e) {
      notice(e.message, 'error');
      return;
    }
    if (mode === 'check') return app.checks.transcription(bytes, file.name);
    readBytes(bytes, file.name);
  }

  // The entries saved as the desktop's save writes them, offered as a
  // download under the name they were read from.
  // Into the file the page was opened with, where the browser lets it write.
  async function offerDat(bytes) {
    const name = /\.dat$/i.test(app.datName) ? app.datName : 'TENKIZU.DAT';
    if (handle && handle.name === name && (await saveBack(bytes))) setStatus(`「${name}」に保存しました。`);
    else download(bytes, name, 'application/octet-stream');
  }

  async function readBytes(bytes, name) {
    const ext = extension(name);
    // What the file replaces is kept first (an isobar file replaces no entries).
    if (ext !== 'cnt') app.archive.fileNow();
    let r = session.read(bytes, name);
    if (r.question) {
      // Unsaved entries would be replaced: the session asks, and its answer
      // goes on with the read (after the save) or drops it.
      const answer = await askToSave(r.question.text);
      // Another read started meanwhile (a file dropped) took the question's
      // place: this one is over.
      if (!session.readWaiting()) return false;
      r = session.answer(answer);
      if (r.cancelled) return false;
      if (r.savedDat) offerDat(r.savedDat);
    }
    if (!r.ok) {
      notice(`${kTitles[ext] || '読みこみのエラー'}\n${r.message}`, 'error');
      return false;
    }
    if (r.kind !== 'cnt') app.archive.forget();
    if (r.kind === 'dat') app.datName = name;
    if (r.kind === 'txt') showReview(r);
    setStatus(`「${name}」を読みこみました。`);
    app.refreshAll();
    return true;
  }

  // The desktop's review window: what of the entries was kept or replaced,
  // the summary line, then every sentence quoted beside its line number
  // with what was done with it.
  function showReview(r) {
    $('KakuninText').textContent = r.reviewText || '';
    $('Kakunin').hidden = false;
    inView($('Kakunin'));
  }

  // The bytes into the file the page was opened with: the browser writes a
  // copy and puts it in place only when closed whole, so a failure leaves the
  // file as it was. False (the caller downloads instead) when not allowed.
  async function saveBack(bytes) {
    try {
      if (handle.requestPermission && (await handle.requestPermission({ mode: 'readwrite' })) !== 'granted')
        return false;
      const w = await handle.createWritable();
      try {
        await w.write(bytes);
        await w.close();
      } catch (e) {
        await w.abort().catch(() => {});
        throw e;
      }
      return true;
    } catch (e) {
      notice(`「${handle.name}」に保存できませんでした。ダウンロードで保存します。${e.message || ''}`, 'error');
      return false;
    }
  }

  function chooseFile(mode, accept) {
    fileMode = mode;
    const input = $('FileMei');
    input.accept = accept;
    input.value = '';
    input.click();
  }

  function setupPaste() {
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
      else app.checks.transcription(text, '貼りつけた文');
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
  }

  // A file dropped anywhere on the page: a recording goes to the player,
  // anything else is read.
  function setupDrop() {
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
      if (/^audio\//.test(f.type) || kRecordings.includes(extension(f.name))) app.listening.open(f);
      else openFile(f);
    });
  }

  function setup() {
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
      offerDat(session.saveDat());
      app.storage.persist();
      app.archive.fileNow();
    });
    // Files the system hands to the installed page (its file handlers).
    if ('launchQueue' in window && window.launchQueue) {
      window.launchQueue.setConsumer(async (params) => {
        for (const h of params.files || []) {
          const file = await h.getFile();
          await openFile(file);
          if (extension(file.name) === 'dat' && app.datName === file.name) handle = h;
        }
      });
    }
    $('cntTSave').addEventListener('click', () => {
      download(
        session.saveCnt({ interval: app.map.interval }),
        app.datName.replace(/\.[^.]*$/, '') + '.CNT',
        'application/octet-stream',
      );
    });
    setupPaste();
    setupDrop();
  }

  return { setup };
}
