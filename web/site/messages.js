// What the page tells the user: notices with their buttons, the status
// line, the entry window's message, the question before a step that loses
// entries, and the help boxes.
import { $, el } from './dom.js';

export function notice(text, kind = 'info', actions = []) {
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

export function setStatus(text) {
  $('status').textContent = text;
}

export function entryMessage(text) {
  $('entrymessage').textContent = text || '';
  if (text) inView($('entrymessage'));
}

// A message or a result shown where the page stands: on a phone the part
// under the map scrolls, and what was shown may lie below what is seen.
export function inView(element) {
  element.scrollIntoView({ block: 'nearest' });
}

// True when the user answers ＯＫ; the answer is known once the dialog has
// closed.
export function ask(text) {
  const d = $('Kakunin2');
  $('Kakunin2Text').textContent = text;
  return new Promise((resolve) => {
    d.addEventListener('close', () => resolve(d.returnValue === 'ok'), { once: true });
    d.returnValue = '';
    d.showModal();
    $('Kakunin2Cancel').focus();
  });
}

// The help: its lines, or the module's text (lines ending in CR LF).
export function showHelp(title, lines) {
  $('SetumeiTitle').textContent = title;
  $('SetumeiText').textContent = Array.isArray(lines) ? lines.join('\n') : lines.replace(/\r\n/g, '\n');
  $('SetumeiBox').showModal();
}

// The question before unsaved entries are replaced, with the desktop's three
// answers: 'save', 'dontsave' or 'cancel' once the dialog has closed.
export function askToSave(text) {
  const d = $('SaveQuestion');
  $('SaveQuestionText').textContent = text.replace(/\r\n/g, '\n');
  return new Promise((resolve) => {
    d.addEventListener(
      'close',
      () => resolve(['save', 'dontsave'].includes(d.returnValue) ? d.returnValue : 'cancel'),
      { once: true },
    );
    d.returnValue = '';
    d.showModal();
    $('SaveQuestionSave').focus();
  });
}
