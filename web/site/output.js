// The map out of the page: saved as a picture, copied, and printed on A4
// with the reports in broadcast order, all drawn by the session.
import { $, el, download } from './dom.js';
import { notice, setStatus } from './messages.js';

function svgSize(svg) {
  const m = /<svg[^>]*\swidth="([\d.]+)"[^>]*\sheight="([\d.]+)"/.exec(svg);
  return m ? { w: Number(m[1]), h: Number(m[2]) } : { w: 635, h: 425 };
}

function pngOf(svg, scale) {
  return new Promise((resolve, reject) => {
    const { w, h } = svgSize(svg);
    const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    const img = new Image();
    img.onload = () => {
      const canvas = el('canvas', { width: String(w * scale), height: String(h * scale) });
      const g = canvas.getContext('2d');
      g.fillStyle = '#fff';
      g.fillRect(0, 0, canvas.width, canvas.height);
      g.drawImage(img, 0, 0, canvas.width, canvas.height);
      URL.revokeObjectURL(url);
      canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('PNG'))), 'image/png');
    };
    img.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('画像にできませんでした。'));
    };
    img.src = url;
  });
}

export function createOutput(app) {
  const { session } = app;
  // A view of its own (a correction, a cross-section, a satellite picture)
  // as shown; the entries' map itself without the blank strip of the map
  // box beside it.
  const exportSvg = () => {
    const o = app.map.drawOptions();
    const shown = app.map.shownSvg;
    return shown && shown !== session.svg(o) ? shown : session.mapAreaSvg(o);
  };

  async function copyMap() {
    const svg = exportSvg();
    try {
      const png = pngOf(svg, 2);
      await navigator.clipboard.write([
        new ClipboardItem({ 'image/png': png, 'text/plain': new Blob([svg], { type: 'text/plain' }) }),
      ]);
      setStatus('天気図をコピーしました。');
    } catch (e) {
      console.warn('copy:', e);
      notice('このブラウザでは天気図をコピーできませんでした。「天気図を画像で保存」を使ってください。', 'error');
    }
  }

  async function shareMap() {
    const base = app.datName.replace(/\.[^.]*$/, '');
    const files = [
      new File([await pngOf(exportSvg(), 2)], base + '.png', { type: 'image/png' }),
      new File([session.entriesDat()], base + '.DAT', { type: 'application/octet-stream' }),
    ];
    const data = { files, title: '天気図', text: app.entries.kansokubi || '' };
    if (!navigator.canShare(data)) {
      notice('このブラウザでは天気図を送れません。「天気図を画像で保存」を使ってください。', 'error');
      return;
    }
    try {
      await navigator.share(data);
      setStatus('天気図を送りました。');
    } catch (e) {
      if (e.name !== 'AbortError') notice('天気図を送れませんでした。' + e.message, 'error');
    }
  }

  function openPrint(blank) {
    const d = $('PrintDialog');
    d.dataset.blank = String(blank);
    if (!$('PrintMidasi').value) $('PrintMidasi').value = app.entries.kansokubi;
    // What was printed before is not what this print will be.
    $('printpage').replaceChildren();
    d.showModal();
  }

  // The chart page is drawn by the module at the paper's printable area,
  // from the entries as they are when the browser prints: the print chosen
  // in 印刷, or for the browser's own print (Ctrl+P) the chart with the
  // dialog's present choices. The paper is the one @page rule of the
  // stylesheet while it prints; named pages are not honoured alike for the
  // first page from one browser version to the next, a plain @page rule is.
  let printJob = null;
  let paperRule = null;

  function printOptions() {
    const orientation = document.querySelector('input[name="muki"]:checked').value;
    const title = $('PrintMidasi').value || app.entries.kansokubi;
    return { orientation, title, blank: false };
  }

  function setPaper(orientation) {
    clearPaper();
    // The page's own stylesheet: a style element of the script's would be
    // refused by the page's content security policy.
    const sheet = [...document.styleSheets].find((x) => x.ownerNode && x.ownerNode.tagName === 'LINK');
    if (!sheet) return;
    const at = sheet.insertRule(`@page { size: A4 ${orientation}; margin: 10mm; }`, sheet.cssRules.length);
    paperRule = sheet.cssRules[at];
  }

  function clearPaper() {
    if (!paperRule) return;
    const sheet = paperRule.parentStyleSheet;
    const at = sheet ? [...sheet.cssRules].indexOf(paperRule) : -1;
    if (at >= 0) sheet.deleteRule(at);
    paperRule = null;
  }

  function preparePrint(options) {
    const page = $('printpage');
    const orientation = options.orientation === 'portrait' ? 'portrait' : 'landscape';
    page.innerHTML = session.chartPageSvg({ ...app.map.drawOptions(), ...options, orientation });
    page.className = orientation;
    setPaper(orientation);
  }

  function printChart(options) {
    printJob = options;
    preparePrint(options);
    window.print();
  }

  function setup() {
    $('cntZuSave').addEventListener('click', () => $('ZuSave').showModal());
    $('ZuSave').addEventListener('close', async () => {
      const how = $('ZuSave').returnValue;
      $('ZuSave').returnValue = '';
      const base = app.datName.replace(/\.[^.]*$/, '');
      const svg = exportSvg();
      if (how === 'svg') download(svg, base + '.svg', 'image/svg+xml');
      else if (how === 'png1' || how === 'png2') {
        try {
          const blob = await pngOf(svg, how === 'png2' ? 2 : 1);
          download(blob, base + (how === 'png2' ? '@2x' : '') + '.png', 'image/png');
        } catch (e) {
          notice('天気図を画像で保存できませんでした。' + e.message, 'error');
        }
      }
    });
    $('cntCopy').addEventListener('click', copyMap);
    // Where the browser can hand files to another app: the map's PNG and
    // the .DAT.
    if (navigator.canShare && navigator.share) {
      $('cntShare').hidden = false;
      $('cntShare').addEventListener('click', shareMap);
    }
    $('cntPrint').addEventListener('click', () => openPrint(false));
    $('cntPrintBlank').addEventListener('click', () => openPrint(true));
    $('PrintDialog').addEventListener('close', () => {
      const d = $('PrintDialog');
      if (d.returnValue !== 'print') return;
      d.returnValue = '';
      const orientation = document.querySelector('input[name="muki"]:checked').value;
      printChart({ orientation, title: $('PrintMidasi').value, blank: d.dataset.blank === 'true' });
    });
    window.addEventListener('beforeprint', () => preparePrint(printJob || printOptions()));
    window.addEventListener('afterprint', () => {
      printJob = null;
      clearPaper();
      $('printpage').replaceChildren();
    });
  }

  return { setup };
}
