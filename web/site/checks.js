// The two checks of the entries: データの点検 (reports that do not fit
// their neighbours, each leading to its row) and 照合 (the entries against
// a published text or file).
import { $, el, download, showInList } from './dom.js';
import { ask, inView, notice } from './messages.js';

export function createChecks(app) {
  const { session } = app;
  let findings = [];
  let at = -1;

  // The list judged again; `keep` leaves the place and the focus where they
  // are (a change of the entries while the list is open).
  function showFindings(keep = false) {
    const list = $('lstTenken');
    findings = session.findings();
    // The words are the core's, as the desktop window shows them.
    $('lblTenken').textContent = session.findingsSummary();
    const cells = (texts) => texts.map((t) => el('span', { text: t }));
    const head = el('li', { class: 'head', role: 'presentation' }, cells(app.Soraz.findingColumns));
    list.replaceChildren(
      head,
      ...findings.map((f, i) => {
        const note = f.kind === 'notJudged';
        const li = el(
          'li',
          { role: 'option', id: 'finding-' + i, ...(note ? { class: 'note' } : {}) },
          note ? cells([f.line]) : cells([f.what, f.name, f.value, f.expected, f.reason]),
        );
        li.dataset.i = String(i);
        li.addEventListener('click', () => app.entries.choose(f.report, f.index));
        return li;
      }),
    );
    $('Tenken').hidden = false;
    at = keep ? Math.min(at, findings.length - 1) : findings.length ? 0 : -1;
    if (at < 0 && findings.length) at = 0;
    markFinding();
    if (!keep) {
      // The panel from its title, the list with the focus.
      list.focus({ preventScroll: true });
      inView($('Tenken'));
    }
  }

  // After every change of the entries the open list follows them.
  function refresh() {
    if (!$('Tenken').hidden) showFindings(true);
  }

  function markFinding() {
    const list = $('lstTenken');
    for (const li of list.querySelectorAll('li[role="option"]')) {
      li.setAttribute('aria-selected', String(Number(li.dataset.i) === at));
    }
    const cur = $('finding-' + at);
    if (cur) {
      list.setAttribute('aria-activedescendant', cur.id);
      showInList(list, cur);
    }
  }

  // 照合 of the entries against `bytes`, a bulletin text or an observation
  // file.
  function transcription(bytes) {
    const r = session.transcriptionCheck(bytes);
    if (!r.ok) {
      notice(`照合のエラー\n${r.message}`, 'error');
      return;
    }
    // As the desktop's window: what the published text said that has no
    // place in the entries comes after the report, in the core's words.
    $('SyougouText').textContent = r.shown;
    $('Syougou').hidden = false;
    if (r.scoreFile) app.archive.keepScore(r.scoreFile);
    $('Syougou').dataset.right = String(r.right);
    $('Syougou').dataset.published = String(r.published);
    $('SyougouText').focus({ preventScroll: true });
    inView($('Syougou'));
  }

  function setup() {
    $('cntTenken').addEventListener('click', () => showFindings());
    const list = $('lstTenken');
    list.addEventListener('keydown', (e) => {
      const n = findings.length;
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        at = Math.max(0, Math.min(n - 1, at + (e.key === 'ArrowDown' ? 1 : -1)));
        markFinding();
      } else if ((e.key === 'Home' || e.key === 'End') && n) {
        e.preventDefault();
        at = e.key === 'Home' ? 0 : n - 1;
        markFinding();
      } else if (e.key === 'Enter' && findings[at]) {
        e.preventDefault();
        app.entries.choose(findings[at].report, findings[at].index);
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

  // "点検してから描く": with it on, the isobars wait for the check; when a
  // report does not fit, the desktop's question decides. True to draw.
  async function beforeDrawing() {
    if (!$('cntTenkenMae').checked) return true;
    showFindings();
    if (!findings.some((f) => f.kind !== 'notJudged')) return true;
    return ask(app.Soraz.checkBeforeDrawing.replace(/\r\n/g, '\n'));
  }

  return { setup, transcription, refresh, beforeDrawing };
}
