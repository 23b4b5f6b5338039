// 練習: practice at any hour. The panel reads a saved bulletin (a sample, an
// observation file or a bulletin text) aloud through the browser's own
// speech synthesis at the broadcast's pace, slower or faster, while the
// learner takes it down in the entry windows; F5 pauses and goes on, F6 goes
// back to the previous station and F7 on to the next, as on the desktop. At
// the end the entries are marked against the bulletin that was read. The
// bulletin, its words and its pauses come from the module
// (Soraz.bulletinScript); the marking is the page's 照合.
import { $ } from './dom.js';

// The timers of the pauses; tests put a clock of their own here and run
// its timers when they choose.
const hooks = {
  clock: {
    setTimeout: (fn, ms) => window.setTimeout(fn, ms),
    clearTimeout: (id) => window.clearTimeout(id),
  },
};
window.SorazPractice = hooks;

// The desktop reads at -0.3 on Qt's scale of -1 to 1, where espeak-ng
// through speech-dispatcher speaks the script's pace; Qt hands
// speech-dispatcher a hundred times the rate. Chromium on Linux hands it
// 100·log₃ of the page's rate, so 3^rate reaches the same voice at the same
// pace (Chromium with espeak-ng's Japanese voice: 石垣島's long form 10.5 s
// against the script's 10.5 s, 南大東島 8.1 s against 8.2 s). A browser
// that takes the rate as a factor of its own voice's pace reads at 0.72 of
// it at the broadcast's pace.
const kBroadcastRate = -0.3;
const browserRate = (rate) => 3 ** rate;

const kSpeeds = [
  ['ゆっくり（0.6 倍）', 0.6],
  ['少しゆっくり（0.8 倍）', 0.8],
  ['放送の速さ', 1],
  ['少し速く（1.2 倍）', 1.2],
  ['速く（1.5 倍）', 1.5],
];
const kBroadcastSpeed = 2;

// A sentence not ended after three times its length and ten seconds more
// is not being heard.
const kSilentAfter = 3;
const kSilentAtLeast = 10;

const kPartNames = {
  opening: 'はじめ',
  stations: '各地の天気',
  ships: '船舶の報告',
  fishery: '漁業気象',
  closing: 'おわり',
};

// Browsers load their voices after the page; a browser without any says
// nothing, so the list is taken as it is after this long.
const kVoiceWaitMs = 2000;

let page = null; // what the page offers: Soraz, session, ask, notice, clearEntries
let script = null; // Soraz.bulletinScript's result
let published = null; // the bytes read, for the marking
let current = -1; // the utterance being read or last read
let playing = false;
let started = false;
let asking = false;
let speed = 1;
let pauseTimer = null;
let silentTimer = null;
let problemShown = null; // what the panel said before it told of no voice

// ---- The voice ---------------------------------------------------------

const synth = () => window.speechSynthesis;
const hasSynthesis = () => !!synth() && typeof window.SpeechSynthesisUtterance === 'function';

function japaneseVoice() {
  const ja = (synth().getVoices() || []).filter((v) => /^ja([-_]|$)/i.test(v.lang || ''));
  // A voice of the device itself also speaks without a network, as the
  // site works offline.
  return ja.find((v) => v.localService && v.default) || ja.find((v) => v.localService) || ja[0] || null;
}

let voicesLoaded = null;
function voicesKnown() {
  if (!voicesLoaded) {
    voicesLoaded = new Promise((resolve) => {
      if (!hasSynthesis() || synth().getVoices().length) {
        resolve();
        return;
      }
      if (typeof synth().addEventListener === 'function') synth().addEventListener('voiceschanged', () => resolve());
      window.setTimeout(resolve, kVoiceWaitMs);
    });
    // Voices that come later (a speech server started slowly) take the
    // problem back.
    if (hasSynthesis() && typeof synth().addEventListener === 'function') {
      synth().addEventListener('voiceschanged', () => {
        if (problemShown && !voiceProblem()) setStatus(problemShown);
      });
    }
  }
  return voicesLoaded;
}

// Why nothing can be read aloud, as the learner is told; null when a
// Japanese voice is there.
function voiceProblem() {
  if (!hasSynthesis()) return 'このブラウザには音声合成がありません。';
  if (!japaneseVoice()) return 'このブラウザには日本語の声がありません（端末の設定で日本語の音声を入れると読めます）。';
  return null;
}

let speaking = null; // the utterance whose end is awaited
function say(kana, rate, done, broke) {
  const u = new window.SpeechSynthesisUtterance(kana);
  u.lang = 'ja-JP';
  const voice = japaneseVoice();
  if (voice) u.voice = voice;
  u.rate = rate;
  // Events of an utterance broken off (cancel reports it late, as an
  // error or an end) are not this one's.
  u.onend = () => {
    if (speaking !== u) return;
    speaking = null;
    done();
  };
  u.onerror = (e) => {
    if (speaking !== u) return;
    speaking = null;
    broke(e && e.error ? e.error : '');
  };
  speaking = u;
  if (synth().paused) synth().resume();
  synth().speak(u);
}

function hush() {
  if (!speaking) return;
  speaking = null;
  synth().cancel();
}

// ---- The panel ---------------------------------------------------------

function element(tag, props = {}, children = []) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(props)) {
    if (k === 'text') e.textContent = v;
    else e.setAttribute(k, v);
  }
  e.append(...children);
  return e;
}

const button = (id, caption) => element('button', { type: 'button', id, text: caption });

let panel = null;

function buildPanel() {
  return element('section', { id: 'Rensyuu', hidden: '', 'aria-labelledby': 'RensyuuTitle' }, [
    element('h2', { id: 'RensyuuTitle', text: '練習' }),
    element('div', { class: 'row' }, [
      element('span', { text: '読む発表：' }),
      element('span', { id: 'practiceBulletin', text: '（まだ選んでいません）' }),
    ]),
    element('div', { class: 'row' }, [
      element('select', { id: 'sampleList', 'aria-label': '見本' }, [
        element('option', { value: '', text: '見本から選ぶ' }),
      ]),
      button('cmdFile', 'ファイルから…'),
      element('input', { type: 'file', id: 'practiceFile', accept: '.DAT,.dat,.TXT,.txt,text/plain', hidden: '' }),
    ]),
    element('div', { class: 'row' }, [
      element('label', { for: 'cmbSpeed', text: '速さ：' }),
      element(
        'select',
        { id: 'cmbSpeed' },
        kSpeeds.map(([caption, value]) => element('option', { value: String(value), text: caption })),
      ),
    ]),
    element('div', { class: 'row transport' }, [
      button('cmdStart', 'はじめから読む'),
      button('cmdPlay', 'Ｆ５　一時停止／続ける'),
      button('cmdBack', 'Ｆ６　前の地点'),
      button('cmdForward', 'Ｆ７　次の地点'),
      button('cmdCheck', '照合'),
    ]),
    element('p', { id: 'practiceStatus', role: 'status', 'aria-live': 'polite' }),
    element('pre', { id: 'practiceResult', tabindex: '0', 'aria-label': '照合の結果' }),
    button('cmdTojiru', '閉じる'),
  ]);
}

function setStatus(text) {
  problemShown = null;
  $('practiceStatus').textContent = text;
}
const status = () => $('practiceStatus').textContent;

function tell(text) {
  if (page) page.notice(text, 'error');
}

function setButtons() {
  const loaded = !!script;
  $('cmdStart').disabled = !loaded;
  $('cmdPlay').disabled = !started;
  $('cmdBack').disabled = !started;
  $('cmdForward').disabled = !started;
  $('cmdCheck').disabled = !loaded;
}

// The panel says it at once when there is no voice to read with, and
// keeps what it said before to show again once a voice is there.
async function showVoiceProblem() {
  await voicesKnown();
  const problem = voiceProblem();
  if (!problem) return;
  if (problemShown === null) problemShown = status();
  $('practiceStatus').textContent = problem + '読み上げはできません。';
}

function open(bytes, name) {
  const r = page.Soraz.bulletinScript(bytes, name);
  if (!r.ok) {
    tell(r.message);
    return false;
  }
  stopVoice();
  script = r;
  published = bytes;
  current = -1;
  started = false;
  $('practiceBulletin').textContent = name;
  $('practiceResult').textContent = r.leftOut.map((left) => '読まないもの：' + left + '\n').join('');
  const minutes = Math.floor(r.seconds / 60 + 0.5);
  setStatus(`放送の速さで約 ${minutes} 分です。「はじめから読む」で始まります。`);
  showVoiceProblem();
  setButtons();
  return true;
}

async function openSample(name) {
  let bytes;
  try {
    const response = await fetch('samples/' + encodeURIComponent(name));
    if (!response.ok) throw new Error(String(response.status));
    bytes = new Uint8Array(await response.arrayBuffer());
  } catch (e) {
    tell(`見本「${name}」を読みこめませんでした。`);
    return;
  }
  open(bytes, name);
}

async function openFile(file) {
  // Beyond what the module takes is not read at all: it refuses the rest
  // with its message.
  const bytes = new Uint8Array(await file.slice(0, page.Soraz.maxFileBytes + 1).arrayBuffer());
  open(bytes, file.name);
}

async function listSamples() {
  try {
    const response = await fetch('samples/samples.json');
    if (!response.ok) return;
    const names = await response.json();
    for (const name of names) $('sampleList').append(element('option', { value: name, text: name }));
  } catch (e) {
    // No samples in this copy of the site: only files can be chosen.
  }
}

// ---- Reading -----------------------------------------------------------

function stopVoice() {
  hooks.clock.clearTimeout(pauseTimer);
  hooks.clock.clearTimeout(silentTimer);
  pauseTimer = silentTimer = null;
  if (playing) hush();
  playing = false;
}

// From the first sentence, after clearing the entry windows.
async function start() {
  if (!script) return tell('先に読む発表を選んでください。');
  // Once at a time: the voices may still be coming, the question open.
  if (asking) return;
  asking = true;
  let cleared;
  try {
    await voicesKnown();
    const problem = voiceProblem();
    if (problem) return tell(problem + '\n読み上げはできません。');
    stopVoice();
    cleared = await page.clearEntries();
  } finally {
    asking = false;
  }
  if (!cleared) return;
  $('practiceResult').textContent = '';
  started = true;
  current = 0;
  speak();
}

function speak() {
  if (current >= script.utterances.length) return finish();
  playing = true;
  showPlace();
  setButtons();
  const u = script.utterances[current];
  const rate = Math.min(Math.max(kBroadcastRate + (speed - 1), -1), 1);
  silentTimer = hooks.clock.setTimeout(
    () => {
      silentTimer = null;
      stopVoice();
      setStatus('読み上げが終わりません。音声の出力（スピーカーや音の設定）を確かめてください。');
      setButtons();
    },
    (kSilentAfter * (u.seconds / speed) + kSilentAtLeast) * 1000,
  );
  say(u.kana, browserRate(rate), spoken, failed);
}

function spoken() {
  if (!playing) return;
  hooks.clock.clearTimeout(silentTimer);
  silentTimer = null;
  pauseTimer = hooks.clock.setTimeout(() => {
    pauseTimer = null;
    ++current;
    speak();
  }, script.utterances[current].pauseMs / speed);
}

// The voice gave up (no sound device, a voice gone): the sentence waits
// for F5.
function failed(error) {
  stopVoice();
  setStatus(`読み上げが止まりました${error ? `（${error}）` : ''}。Ｆ５で続けます。`);
  setButtons();
}

function playPause() {
  // After the end a new reading begins afresh, entries cleared.
  if (!started || current >= script.utterances.length) return start();
  if (playing) {
    stopVoice();
    setStatus(status() + '　（一時停止）');
    setButtons();
    return;
  }
  // A sentence broken off is heard again from its beginning.
  speak();
}

// The sentence before the one being read, or before the pause after it.
function back() {
  if (!started) return;
  stopVoice();
  current = Math.max(current - 1, 0);
  speak();
}

function forward() {
  if (!started || current >= script.utterances.length) return;
  stopVoice();
  ++current;
  speak();
}

function finish() {
  stopVoice();
  current = script.utterances.length;
  setStatus('読み終わりました。');
  check();
  setButtons();
}

function check() {
  if (!script) return tell('先に読む発表を選んでください。');
  const r = page.session.transcriptionCheck(published);
  if (!r.ok) return tell(`照合のエラー\n${r.message}`);
  $('practiceResult').textContent = r.text;
  $('practiceResult').dataset.right = String(r.right);
  $('practiceResult').dataset.published = String(r.published);
}

function showPlace() {
  const u = script.utterances[current];
  let count = 0;
  let number = 0;
  script.utterances.forEach((v, i) => {
    if (v.part !== u.part || v.entry < 0) return;
    ++count;
    if (i <= current) ++number;
  });
  setStatus(kPartNames[u.part] + (count > 0 && u.entry >= 0 ? `　${number}／${count}` : ''));
}

// ---- Showing the panel and its keys --------------------------------------

function show() {
  panel.hidden = false;
  $('sampleList').focus();
  showVoiceProblem();
}

function hide() {
  stopVoice();
  setButtons();
  panel.hidden = true;
}

// While the panel is there F5 to F8 are its own, before the broadcast
// player's (which listens on the document); the practice keeps no marks.
function practiceKey(e) {
  const actions = { F5: playPause, F6: back, F7: forward, F8: null };
  if (panel.hidden || !(e.key in actions) || e.ctrlKey || e.altKey || e.metaKey) return;
  e.preventDefault();
  e.stopPropagation();
  if (!asking && script && actions[e.key]) actions[e.key]();
}

// The panel, after the broadcast player; `shared` is what it uses of the
// page: the module, the session, ask, notice and clearEntries.
export function setupPractice(shared) {
  page = shared;
  panel = buildPanel();
  ($('Housou') || $('entries')).after(panel);
  $('sampleList').addEventListener('change', () => {
    if ($('sampleList').value) openSample($('sampleList').value);
  });
  $('cmdFile').addEventListener('click', () => {
    $('practiceFile').value = '';
    $('practiceFile').click();
  });
  $('practiceFile').addEventListener('change', () => {
    const file = $('practiceFile').files[0];
    if (file) openFile(file);
  });
  $('cmbSpeed').selectedIndex = kBroadcastSpeed;
  $('cmbSpeed').addEventListener('change', () => {
    speed = Number($('cmbSpeed').value);
  });
  $('cmdStart').addEventListener('click', start);
  $('cmdPlay').addEventListener('click', playPause);
  $('cmdBack').addEventListener('click', back);
  $('cmdForward').addEventListener('click', forward);
  $('cmdCheck').addEventListener('click', check);
  $('cmdTojiru').addEventListener('click', hide);
  const menu = $('cntRensyuu');
  if (menu) menu.addEventListener('click', show);
  window.addEventListener('keydown', practiceKey, true);
  setStatus('読む発表を選んでください。');
  setButtons();
  listSamples();
}
