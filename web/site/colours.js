// The colour settings (cntColor, frmColor) and the welcome. The colours
// are the ten of the drawing in the module's own form (Soraz.colours, the
// list soraz-render's --colours reads); the panel only mixes them, the
// module judges and draws them. They are the listener's, kept in the
// browser's storage apart from the entries.
import { $, el } from './dom.js';
import { notice, setStatus } from './messages.js';

const kColoursKey = 'soraz.colours.v1';
const kWelcomeKey = 'soraz.welcome.v1';

// The window's column, top to bottom: the caption's control, its caption
// and the place of its colour in the list (IroSettei less one). The swatch
// of item k is frmColorPicture<k>: the map itself is Picture1 here.
const kItems = [
  ['Label13', '背景の色', 10, 0],
  ['Label1', '文字の色', 1, 1],
  ['Label2', '地図の色', 2, 2],
  ['Label3', '等圧線の色', 3, 3],
  ['Label4', '天気記号の色', 4, 4],
  ['Label5', '風力記号の色', 5, 5],
  ['Label6', '温暖前線の色', 6, 6],
  ['Label7', '寒冷前線の色', 7, 7],
  ['Label8', '停滞前線の色', 8, 8],
  ['Label9', '閉塞前線の色', 9, 9],
];
const kBars = ['VScroll1', 'VScroll2', 'VScroll3'];

const hex2 = (n) => n.toString(16).padStart(2, '0');

export function createColours(app) {
  const { Soraz } = app;
  const initial = Soraz.colours.split(',');
  // The colours the map is drawn with, and the panel's working copy.
  let settings = initial.slice();
  let working = settings.slice();
  let selected = 1;

  function load() {
    let kept;
    try {
      kept = localStorage.getItem(kColoursKey);
    } catch {
      return;
    }
    if (!kept) return;
    // The module says whether the kept list is ten colours; a bad one is
    // told and left unused rather than read in part.
    try {
      Soraz.session.svg({ colours: kept });
      settings = kept.split(',');
    } catch (e) {
      notice('保存されていた表示色を使えませんでした。' + e.message, 'error');
    }
  }

  function keep() {
    try {
      if (settings.join(',') === initial.join(',')) localStorage.removeItem(kColoursKey);
      else localStorage.setItem(kColoursKey, settings.join(','));
    } catch (e) {
      app.storage.problem(e);
    }
  }

  function build() {
    const column = $('frmColorItems');
    for (const [label, caption, item, at] of kItems) {
      const b = el('button', { type: 'button', role: 'radio', id: label, 'aria-checked': 'false' }, [
        el('span', { class: 'swatch', id: 'frmColorPicture' + item }),
        el('span', { text: caption }),
      ]);
      b.dataset.item = String(item);
      b.dataset.at = String(at);
      b.addEventListener('click', () => select(item));
      column.append(b);
    }
  }

  function paint() {
    for (const [label, , item, at] of kItems) {
      $('frmColorPicture' + item).style.backgroundColor = working[at];
      $(label).setAttribute('aria-checked', String(item === selected));
      $(label).tabIndex = item === selected ? 0 : -1;
    }
  }

  function atOf(item) {
    return kItems.find((k) => k[2] === item)[3];
  }

  function select(item) {
    selected = item;
    const c = working[atOf(item)];
    kBars.forEach((id, i) => {
      $(id).value = String(parseInt(c.substr(1 + 2 * i, 2), 16));
    });
    paint();
  }

  function mix() {
    working[atOf(selected)] = '#' + kBars.map((id) => hex2(Number($(id).value))).join('');
    paint();
  }

  function open() {
    working = settings.slice();
    $('frmColor').hidden = false;
    select(1);
    $('Label1').focus();
  }

  function setup() {
    build();
    load();
    for (const id of kBars) $(id).addEventListener('input', mix);
    $('frmColorItems').addEventListener('keydown', (e) => {
      const i = kItems.findIndex((k) => k[2] === selected);
      const to = { ArrowDown: 1, ArrowRight: 1, ArrowUp: kItems.length - 1, ArrowLeft: kItems.length - 1 }[e.key];
      if (!to) return;
      e.preventDefault();
      const next = kItems[(i + to) % kItems.length];
      select(next[2]);
      $(next[0]).focus();
    });
    $('cntColor').addEventListener('click', open);
    $('Command3').addEventListener('click', () => {
      working = initial.slice();
      select(selected);
    });
    $('Command1').addEventListener('click', () => {
      settings = working.slice();
      keep();
      $('frmColor').hidden = true;
      app.map.redraw();
      setStatus('表示色を変えました。');
    });
    $('WelcomeClose').addEventListener('click', () => {
      try {
        localStorage.setItem(kWelcomeKey, 'seen');
      } catch (e) {
        app.storage.problem(e);
      }
    });
  }

  // At the first visit, below the entries, where it covers nothing.
  function welcome(always) {
    let seen = false;
    try {
      seen = localStorage.getItem(kWelcomeKey) === 'seen';
    } catch {
      // Without storage every visit is the first.
    }
    if (seen && !always) return;
    $('WelcomeTitle').textContent = Soraz.welcome.title;
    $('WelcomeText').textContent = Soraz.welcome.text.replace(/\r\n/g, '\n');
    $('Welcome').hidden = false;
  }

  return {
    setup,
    welcome,
    // What the map is drawn with: nothing while the colours are the module's
    // own, so the drawing is the start-up one.
    list: () => (settings.join(',') === initial.join(',') ? '' : settings.join(',')),
  };
}
