// The map as the page shows it: drawn by the session after every change,
// with the layers and interval of the 天気図 menu, zoomed and moved by
// fingers, the wheel and the keys without being drawn again.
import { $ } from './dom.js';
import { notice } from './messages.js';

// The map is the 400 x 400 square at the top left of the 635 x 425 picture,
// as the printed chart cuts it; showing only that square gives a phone's
// whole width to the map. Exports and Soraz.render keep the whole picture.
const MAP_W = 400;
const MAP_H = 400;

// The layers the menu's boxes switch; the others are always drawn.
const kLayerBoxes = {
  map: 'cntTizu',
  isobars: 'cntTouatu2',
  symbols: 'cntKigou',
  winds: 'cntHuuryoku',
  fronts: 'cntZensen',
};
const kViewKey = 'soraz.view.v1';

export function createMapView(app) {
  const { Soraz, session } = app;
  const view = { style: 'classic', interval: 2, zoom: 1, cx: MAP_W / 2, cy: MAP_H / 2 };
  let drawn = 0;
  // The SVG text the map shows now: what the picture exports save, as the
  // desktop saves what its map area shows.
  let shown = '';

  function layers() {
    return Soraz.layers.filter((n) => !kLayerBoxes[n] || $(kLayerBoxes[n]).checked);
  }

  function drawOptions() {
    return {
      style: view.style,
      interval: view.interval,
      layers: layers(),
      colours: app.colours ? app.colours.list() : '',
    };
  }

  function redraw() {
    let svg;
    try {
      // The desktop's other views draw themselves; otherwise the entries' map.
      svg = (app.views && app.views.svg(drawOptions())) || session.svg(drawOptions());
    } catch (e) {
      notice('天気図を描けませんでした。' + e.message, 'error');
      return;
    }
    $('mapcontent').innerHTML = svg;
    shown = svg;
    drawn++;
    $('Picture1').dataset.drawn = String(drawn);
    applyZoom();
  }

  function applyZoom() {
    const svg = $('mapcontent').querySelector('svg');
    if (!svg) return;
    const w = MAP_W / view.zoom;
    const h = MAP_H / view.zoom;
    view.cx = Math.max(w / 2, Math.min(MAP_W - w / 2, view.cx));
    view.cy = Math.max(h / 2, Math.min(MAP_H - h / 2, view.cy));
    svg.setAttribute('viewBox', `${view.cx - w / 2} ${view.cy - h / 2} ${w} ${h}`);
    keepLineWidths(svg);
  }

  // Lines as wide zoomed as not, so that dense isobars come apart: a line
  // of the drawing is one unit wide unless it says otherwise, and a zoom
  // would widen the unit. At no zoom the drawing is the module's, untouched.
  function keepLineWidths(svg) {
    const lines = [svg, ...svg.querySelectorAll('[stroke-width]')];
    for (const e of lines) {
      const width = e === svg ? 1 : Number(e.getAttribute('stroke-width'));
      if (view.zoom === 1) {
        e.style.removeProperty('stroke-width');
        if (!e.getAttribute('style')) e.removeAttribute('style');
      } else if (Number.isFinite(width)) {
        e.style.strokeWidth = String(width / view.zoom);
      }
    }
  }

  function zoomBy(f, fx = 0.5, fy = 0.5) {
    const before = { w: MAP_W / view.zoom, h: MAP_H / view.zoom };
    const px = view.cx - before.w / 2 + fx * before.w;
    const py = view.cy - before.h / 2 + fy * before.h;
    view.zoom = Math.max(1, Math.min(12, view.zoom * f));
    const w = MAP_W / view.zoom;
    const h = MAP_H / view.zoom;
    view.cx = px - fx * w + w / 2;
    view.cy = py - fy * h + h / 2;
    applyZoom();
  }

  function fit() {
    view.zoom = 1;
    applyZoom();
  }

  // Two fingers spread or pinch, one moves; the wheel zooms where it points.
  function setupPointers() {
    const pic = $('Picture1');
    const pointers = new Map();
    let last = null;
    const spread = () => {
      const p = [...pointers.values()];
      if (p.length < 2) return null;
      return {
        d: Math.hypot(p[0].x - p[1].x, p[0].y - p[1].y),
        x: (p[0].x + p[1].x) / 2,
        y: (p[0].y + p[1].y) / 2,
      };
    };
    pic.addEventListener('pointerdown', (e) => {
      pic.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      last = spread() || { x: e.clientX, y: e.clientY };
    });
    pic.addEventListener('pointermove', (e) => {
      if (!pointers.has(e.pointerId)) return;
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      const r = pic.getBoundingClientRect();
      const s = spread();
      const now = s || { x: e.clientX, y: e.clientY };
      if (s && last && last.d) {
        zoomBy(s.d / last.d, (s.x - r.left) / r.width, (s.y - r.top) / r.height);
      }
      if (last) {
        view.cx -= ((now.x - last.x) / r.width) * (MAP_W / view.zoom);
        view.cy -= ((now.y - last.y) / r.height) * (MAP_H / view.zoom);
        applyZoom();
      }
      last = now;
    });
    const up = (e) => {
      pointers.delete(e.pointerId);
      last = spread();
      if (!last && pointers.size === 1) {
        const p = [...pointers.values()][0];
        last = { x: p.x, y: p.y };
      }
    };
    pic.addEventListener('pointerup', up);
    pic.addEventListener('pointercancel', up);
    pic.addEventListener(
      'wheel',
      (e) => {
        e.preventDefault();
        const r = pic.getBoundingClientRect();
        zoomBy(e.deltaY < 0 ? 1.2 : 1 / 1.2, (e.clientX - r.left) / r.width, (e.clientY - r.top) / r.height);
      },
      { passive: false },
    );
    pic.addEventListener('keydown', (e) => {
      const step = 40 / view.zoom;
      const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
      if (e.key === '+' || e.key === '=') zoomBy(1.25);
      else if (e.key === '-') zoomBy(0.8);
      else if (e.key === '0') fit();
      else if (moves[e.key]) {
        view.cx += moves[e.key][0];
        view.cy += moves[e.key][1];
        applyZoom();
      } else return;
      e.preventDefault();
    });
  }

  function setup() {
    setupPointers();
    $('zoomIn').addEventListener('click', () => zoomBy(1.5));
    $('zoomOut').addEventListener('click', () => zoomBy(1 / 1.5));
    $('zoomFit').addEventListener('click', fit);
    // The map alone on the whole screen, where the browser allows it.
    const full = $('zoomFull');
    if (!document.fullscreenEnabled) full.hidden = true;
    full.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else
        $('maparea')
          .requestFullscreen()
          .catch(() => {});
    });
    $('cntOokisaFit').addEventListener('click', fit);
    for (const id of Object.values(kLayerBoxes)) {
      $(id).addEventListener('change', async () => {
        if (id === kLayerBoxes.isobars) await isobarsAsked();
        redraw();
        keepView();
      });
    }
    $('cntTenkenMae').addEventListener('change', async () => {
      if (!$(kLayerBoxes.isobars).checked || (await app.checks.beforeDrawing())) return;
      $(kLayerBoxes.isobars).checked = false;
      redraw();
      keepView();
    });
    $('cntKisyoutyou').addEventListener('change', () => {
      view.style = $('cntKisyoutyou').checked ? 'jma' : 'classic';
      redraw();
      keepView();
    });
    $('cntTKankaku').addEventListener('change', () => {
      const v = Number($('cntTKankaku').value);
      if (!(v >= 0.5 && v <= 10)) {
        notice('正しい入力をしてください！（0.5から10）', 'error');
        $('cntTKankaku').value = String(view.interval);
        return;
      }
      view.interval = v;
      redraw();
      keepView();
    });
  }

  // The isobars asked for with "点検してから描く" on come only after the
  // check, or after a Yes to its question.
  async function isobarsAsked() {
    const box = $(kLayerBoxes.isobars);
    if (box.checked && app.checks && !(await app.checks.beforeDrawing())) box.checked = false;
  }

  // The menu's choices are kept in the browser's storage apart from the
  // entries: they are the listener's, not the bulletin's.
  function keepView() {
    try {
      localStorage.setItem(kViewKey, JSON.stringify({ style: view.style, interval: view.interval, layers: layers() }));
    } catch (e) {
      app.storage.problem(e);
    }
  }

  function restoreView() {
    let v;
    try {
      v = JSON.parse(localStorage.getItem(kViewKey) || 'null');
    } catch {
      return;
    }
    if (!v) return;
    if (v.style === 'jma' || v.style === 'classic') view.style = v.style;
    if (v.interval >= 0.5 && v.interval <= 10) view.interval = v.interval;
    $('cntKisyoutyou').checked = view.style === 'jma';
    $('cntTKankaku').value = String(view.interval);
    if (Array.isArray(v.layers)) {
      for (const [n, id] of Object.entries(kLayerBoxes)) $(id).checked = v.layers.includes(n);
    }
  }

  return {
    setup,
    restoreView,
    redraw,
    drawOptions,
    get interval() {
      return view.interval;
    },
    get shownSvg() {
      return shown;
    },
  };
}
