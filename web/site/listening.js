// The broadcast recorded and played under the entries: F5 to F8 and the
// buttons, the speed, and the marks of the parts (the module's rule and
// file), kept in the browser's storage under the recording's name as well,
// so marks set on a phone survive a reload without a file.
import { $, el, download, kMaxFileBytes } from './dom.js';
import { notice, setStatus } from './messages.js';

const kMarksKey = 'soraz.marks.v1';

function fmt(t) {
  if (!isFinite(t)) t = 0;
  const m = Math.floor(t / 60);
  const s = Math.floor(t % 60);
  return `${m}:${String(s).padStart(2, '0')}`;
}

export function createListening(app) {
  const { Soraz } = app;
  let marks = [];
  let recordingName = '';
  let recordingFile = null;

  const partName = (section) => Soraz.sections[section];

  function showPart() {
    const p = Soraz.sectionAt(marks, Math.round($('Player').currentTime * 1000));
    $('part').textContent = p === null ? '' : `いま再生しているのは「${partName(p)}」です。`;
  }

  function showMarks() {
    const player = $('Player');
    $('marks').replaceChildren(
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
    $('saveMarksButton').disabled = !marks.length;
    showPart();
  }

  function keepMarks() {
    try {
      const all = JSON.parse(localStorage.getItem(kMarksKey) || '{}');
      all[recordingName] = marks;
      localStorage.setItem(kMarksKey, JSON.stringify(all));
    } catch (e) {
      app.storage.problem(e);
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
    } catch {
      // Nothing kept, or not readable: no marks.
    }
    return [];
  }

  async function open(file, marksFile) {
    const player = $('Player');
    if (player.src) URL.revokeObjectURL(player.src);
    recordingName = file.name;
    recordingFile = file;
    player.src = URL.createObjectURL(file);
    player.preservesPitch = true;
    player.playbackRate = Number($('speed').value);
    $('recordingName').textContent = file.name;
    $('Housou').hidden = false;
    marks = keptMarks(file.name);
    if (marksFile) {
      const r =
        marksFile.size > kMaxFileBytes
          ? { ok: false, message: 'ファイルが大きすぎます。' }
          : Soraz.readMarks(new Uint8Array(await marksFile.arrayBuffer()));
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
    if (what === 'play') {
      if (player.paused) player.play().catch(() => {});
      else player.pause();
    } else if (what === 'back') player.currentTime = Math.max(0, player.currentTime - 5);
    else if (what === 'forward') player.currentTime = Math.min(player.duration || Infinity, player.currentTime + 5);
    else markHere();
  }

  function setupRecorder() {
    const start = $('recordButton');
    const stop = $('stopButton');
    if (!navigator.mediaDevices || !window.MediaRecorder) {
      start.disabled = true;
      $('recordingStatus').textContent = 'このブラウザでは録音できません。';
      return;
    }
    let recorder = null;
    let chunks = [];
    let startedAt = null;
    start.addEventListener('click', async () => {
      let stream;
      try {
        stream = await navigator.mediaDevices.getUserMedia({ audio: true });
      } catch {
        $('recordingStatus').textContent = 'マイクを使えませんでした（許可されていないか、マイクがありません）。';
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
        if (recorder.state === 'recording') {
          $('recordingStatus').textContent = `録音中…　${fmt((Date.now() - startedAt) / 1000)}`;
        }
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
        open(new File([blob], name, { type: mime }));
        $('recordingStatus').textContent = `「${name}」に保存しました。`;
        start.disabled = false;
        stop.disabled = true;
      });
      recorder.start(1000);
      start.disabled = true;
      stop.disabled = false;
      $('recordingStatus').textContent = '録音中…';
    });
    stop.addEventListener('click', () => recorder && recorder.state !== 'inactive' && recorder.stop());
  }

  function setup() {
    const player = $('Player');
    $('cntHousou').addEventListener('click', () => {
      $('Housou').hidden = false;
      $('playButton').focus();
    });
    $('recordingFile').addEventListener('change', () => {
      // The recording, and its marks file when chosen with it.
      const files = [...$('recordingFile').files];
      const marksFile = files.find((f) => /\.marks\.txt$/i.test(f.name));
      const audio = files.find((f) => f !== marksFile);
      if (audio) open(audio, marksFile);
      else if (marksFile && recordingName) open(recordingFile, marksFile);
    });
    $('saveMarksButton').addEventListener('click', () => {
      const name = Soraz.marksPathFor(recordingName) || 'KUGIRI.marks.txt';
      download(Soraz.writeMarks(marks), name, 'text/plain');
    });
    player.addEventListener('error', () => {
      if (player.src) {
        notice(
          `「${recordingName}」は再生できませんでした。このブラウザで再生できる音声ファイルではありません。`,
          'error',
        );
      }
    });
    const buttons = { playButton: 'F5', backButton: 'F6', forwardButton: 'F7', markButton: 'F8' };
    for (const [id, key] of Object.entries(buttons)) {
      $(id).addEventListener('click', () => broadcastKey({ key, preventDefault() {} }));
    }
    $('speed').addEventListener('change', () => {
      player.preservesPitch = true;
      player.playbackRate = Number($('speed').value);
    });
    const pos = $('position');
    player.addEventListener('loadedmetadata', () => {
      pos.max = String(isFinite(player.duration) ? player.duration : 0);
    });
    player.addEventListener('timeupdate', () => {
      pos.value = String(player.currentTime);
      $('positionText').textContent = `${fmt(player.currentTime)} / ${fmt(player.duration)}`;
      showPart();
    });
    pos.addEventListener('input', () => {
      player.currentTime = Number(pos.value);
    });
    document.addEventListener('keydown', broadcastKey, true);
    setupRecorder();
  }

  return { setup, open };
}
