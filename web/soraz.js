// window.Soraz: the core of Soraz in the page (see web/API.md). Loads the
// emscripten glue soraz-core.js and soraz-core.wasm from the directory this
// script came from, never from anywhere else. Under node, require() it: it
// reads both files from its own directory with fs.
(function (root) {
  'use strict';

  // The module's two files. The site's build gives them names of their
  // content (soraz-core.<hash>.js) and writes them here, so that a browser
  // may keep them for good; beside the loader of the source tree they are
  // the names the compiler gave them.
  const kCoreFiles = { glue: 'soraz-core.js', wasm: 'soraz-core.wasm' };

  const isNode =
    typeof process === 'object' && process.versions && process.versions.node && typeof window === 'undefined';
  let core = null;
  let resolveReady, rejectReady;
  const Soraz = { loaded: false };
  Soraz.ready = new Promise((resolve, reject) => {
    resolveReady = resolve;
    rejectReady = reject;
  });

  function loaded() {
    if (!core) throw new Error('Soraz is not loaded yet');
    return core;
  }

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  function bytesOf(x) {
    if (typeof x === 'string') return encoder.encode(x);
    if (x instanceof Uint8Array) return x;
    if (x instanceof ArrayBuffer) return new Uint8Array(x);
    if (ArrayBuffer.isView(x)) return new Uint8Array(x.buffer, x.byteOffset, x.byteLength);
    throw new TypeError('bytes must be a Uint8Array, an ArrayBuffer or a string');
  }

  // The last result of the module as bytes (a copy: the next call reuses it).
  function resultBytes(pointer) {
    const size = core._soraz_result_size();
    return core.HEAPU8.slice(pointer, pointer + size);
  }
  function resultText(pointer) {
    const size = core._soraz_result_size();
    return decoder.decode(core.HEAPU8.subarray(pointer, pointer + size));
  }
  function resultJson(pointer) {
    const value = JSON.parse(resultText(pointer));
    if (
      value &&
      typeof value === 'object' &&
      !Array.isArray(value) &&
      typeof value.error === 'string' &&
      Object.keys(value).length <= 2 &&
      !('ok' in value)
    ) {
      const e = new Error(value.error);
      if (value.kind) e.kind = value.kind;
      throw e;
    }
    return value;
  }

  // Calls `use` with the bytes copied into the module's memory first.
  function withBytes(bytes, use) {
    const b = bytesOf(bytes);
    const pointer = core._malloc(Math.max(b.length, 1));
    core.HEAPU8.set(b, pointer);
    try {
      return use(pointer, b.length);
    } finally {
      core._free(pointer);
    }
  }

  function fromHex(hex) {
    const out = new Uint8Array(hex.length / 2);
    for (let i = 0; i < out.length; ++i) out[i] = parseInt(hex.substr(2 * i, 2), 16);
    return out;
  }

  function call(name, types, args) {
    return core.ccall(name, 'number', types, args);
  }

  function str(x, what) {
    if (x === undefined || x === null) return '';
    if (typeof x === 'number') return String(x);
    if (typeof x !== 'string') throw new TypeError(what + ' must be a string');
    return x;
  }

  function mapArgs(options) {
    const o = options || {};
    const style = o.style === undefined ? 'classic' : o.style;
    const interval = o.interval === undefined ? 2 : Number(o.interval);
    const layers = o.layers === undefined ? '' : Array.isArray(o.layers) ? o.layers.join(',') : String(o.layers);
    return [String(style), interval, layers, colourList(o.colours)];
  }
  const mapTypes = ['string', 'number', 'string', 'string'];

  // The ten colours of the colour settings: an array of '#RRGGBB' or the
  // comma list soraz-render's --colours takes; the module judges them.
  function colourList(colours) {
    if (colours === undefined || colours === null) return '';
    if (Array.isArray(colours)) return colours.map((c) => str(c, 'every colour')).join(',');
    return str(colours, 'colours');
  }

  // The views of soraz-render: view '3d', the correction script's text, the
  // satellite picture ({name, bytes}, a beta set with its other planes in
  // parts) staged on the module's file system, the section 'h:Y' or 'v:X'.
  function viewArgs(options) {
    const o = options || {};
    const image = o.image;
    if (image !== undefined && image !== null) {
      if (typeof image !== 'object' || typeof image.name !== 'string')
        throw new TypeError('options.image needs a name');
      for (const file of [image].concat(image.parts || [])) {
        if (!file || typeof file.name !== 'string') throw new TypeError('every part of options.image needs a name');
        const staged = withBytes(file.bytes, (p, n) =>
          call('soraz_stage_picture', ['string', 'number', 'number'], [file.name, p, n]),
        );
        if (staged !== 1) throw new Error('the picture "' + file.name + '" cannot be kept for drawing');
      }
    }
    return [str(o.view, 'view'), str(o.correct, 'correct'), image ? image.name : '', str(o.section, 'section')];
  }
  const viewTypes = ['string', 'string', 'string', 'string', 'number'];

  function renderCall(bytes, options, files) {
    loaded();
    if (!options || typeof options.name !== 'string') throw new TypeError('options.name is required');
    const views = viewArgs(options);
    return withBytes(bytes, (p, n) =>
      call(
        'soraz_render',
        ['string', 'number', 'number'].concat(mapTypes, viewTypes),
        [options.name, p, n].concat(mapArgs(options), views, [files ? 1 : 0]),
      ),
    );
  }

  function renderSync(bytes, options) {
    const svg = renderCall(bytes, options, false);
    const text = resultText(svg);
    if (text.startsWith('{')) resultJson(svg); // throws the message
    return text;
  }

  function base64Bytes(text) {
    const binary = atob(text);
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) out[i] = binary.charCodeAt(i);
    return out;
  }

  // The SVG with the isobar file of the field drawn and what soraz-render
  // printed (the answers of the correction's presses, a line each).
  function renderFilesSync(bytes, options) {
    const value = resultJson(renderCall(bytes, options, true));
    return { svg: value.svg, cnt: base64Bytes(value.cnt), printed: value.printed };
  }

  class Session {
    constructor() {
      this.id = loaded()._soraz_session_new();
    }
    dispose() {
      core._soraz_session_free(this.id);
    }
    state() {
      return resultJson(call('soraz_state', ['number'], [this.id]));
    }
    get change() {
      return this.state().change;
    }
    putStation(selected, r) {
      return resultJson(
        call(
          'soraz_put_station',
          ['number', 'number', 'number', 'string', 'number', 'string', 'string'],
          [
            this.id,
            selected,
            r.direction,
            str(r.force, 'force'),
            r.weather,
            str(r.pressure, 'pressure'),
            str(r.temperature, 'temperature'),
          ],
        ),
      );
    }
    putShip(selected, r) {
      return resultJson(
        call(
          'soraz_put_ship',
          ['number', 'number', 'string', 'string', 'number', 'string', 'number', 'string'],
          [
            this.id,
            selected,
            str(r.latitude, 'latitude'),
            str(r.longitude, 'longitude'),
            r.direction,
            str(r.force, 'force'),
            r.weather,
            str(r.pressure, 'pressure'),
          ],
        ),
      );
    }
    putFishery(selected, r) {
      return resultJson(
        call(
          'soraz_put_fishery',
          ['number', 'number', 'string', 'string', 'string', 'string'],
          [
            this.id,
            selected,
            str(r.latitude, 'latitude'),
            str(r.longitude, 'longitude'),
            str(r.pressure, 'pressure'),
            str(r.kind, 'kind'),
          ],
        ),
      );
    }
    addMarker(selected, marker) {
      return resultJson(
        call('soraz_add_marker', ['number', 'number', 'string'], [this.id, selected, str(marker, 'marker')]),
      );
    }
    addMarkerAgain(selected) {
      return resultJson(call('soraz_add_marker_again', ['number', 'number'], [this.id, selected]));
    }
    deleteShip(selected) {
      return resultJson(call('soraz_delete_ship', ['number', 'number'], [this.id, selected]));
    }
    deleteFishery(selected) {
      return resultJson(call('soraz_delete_fishery', ['number', 'number'], [this.id, selected]));
    }
    clear() {
      return resultJson(call('soraz_clear', ['number'], [this.id]));
    }
    undo() {
      return core._soraz_undo(this.id) === 1;
    }
    redo() {
      return core._soraz_redo(this.id) === 1;
    }
    read(bytes, name) {
      return withBytes(bytes, (p, n) =>
        resultJson(call('soraz_read', ['number', 'string', 'number', 'number'], [this.id, str(name, 'name'), p, n])),
      );
    }
    // The answer ('save', 'dontsave' or 'cancel') to the question a read
    // asked; the read goes on or is dropped. After 'save', savedDat holds the
    // observation file saved first.
    answer(answer) {
      const r = resultJson(call('soraz_answer', ['number', 'string'], [this.id, str(answer, 'answer')]));
      if (typeof r.savedDat === 'string') r.savedDat = fromHex(r.savedDat);
      return r;
    }
    // Whether a read waits for the answer to its question.
    readWaiting() {
      return core._soraz_read_waiting(this.id) === 1;
    }
    // What choosing row `row` of a window's list puts into its inputs:
    // [{control, value, list}], a list's value being the code to choose.
    shown(window, row) {
      return resultJson(call('soraz_shown', ['number', 'string', 'number'], [this.id, str(window, 'window'), row]));
    }
    // The station row a typed name finds (table, today's or kana name, either
    // width); -1 none.
    findStation(text) {
      return call('soraz_find_station', ['number', 'string'], [this.id, str(text, 'text')]);
    }
    snapshot() {
      return resultText(call('soraz_snapshot', ['number'], [this.id]));
    }
    restore(text) {
      return withBytes(str(text, 'snapshot'), (p, n) =>
        resultJson(call('soraz_restore', ['number', 'number', 'number'], [this.id, p, n])),
      );
    }
    saveDat() {
      return resultBytes(call('soraz_save_dat', ['number'], [this.id]));
    }
    entriesDat() {
      return resultBytes(call('soraz_entries_dat', ['number'], [this.id]));
    }
    saveCnt(options) {
      const p = call('soraz_save_cnt', ['number'].concat(mapTypes), [this.id].concat(mapArgs(options)));
      const b = resultBytes(p);
      if (b[0] === 0x7b) resultJson(p); // "{": the options' message
      return b;
    }
    svg(options) {
      const p = call('soraz_svg', ['number'].concat(mapTypes), [this.id].concat(mapArgs(options)));
      const text = resultText(p);
      if (text.startsWith('{')) resultJson(p);
      return text;
    }
    mapAreaSvg(options) {
      const p = call('soraz_map_area_svg', ['number'].concat(mapTypes), [this.id].concat(mapArgs(options)));
      const text = resultText(p);
      if (text.startsWith('{')) resultJson(p);
      return text;
    }
    chartPageSvg(options) {
      const o = options || {};
      const portrait = o.orientation === 'portrait' ? 1 : 0;
      if (o.orientation !== undefined && o.orientation !== 'portrait' && o.orientation !== 'landscape')
        throw new TypeError('orientation must be "portrait" or "landscape"');
      const p = call(
        'soraz_chart_page',
        ['number'].concat(mapTypes, ['number', 'string', 'number']),
        [this.id].concat(mapArgs(o), [portrait, str(o.title, 'title'), o.blank ? 1 : 0]),
      );
      const text = resultText(p);
      if (text.startsWith('{')) resultJson(p);
      return text;
    }
    findings() {
      return resultJson(call('soraz_findings', ['number', 'number'], [this.id, 0]));
    }
    findingsText() {
      return resultText(call('soraz_findings', ['number', 'number'], [this.id, 1]));
    }
    // The line above the list, in the desktop window's words.
    findingsSummary() {
      return resultText(call('soraz_findings', ['number', 'number'], [this.id, 2]));
    }
    transcriptionCheck(bytes) {
      return withBytes(bytes, (p, n) =>
        resultJson(call('soraz_check', ['number', 'number', 'number'], [this.id, p, n])),
      );
    }
  }

  Soraz.render = (bytes, options) => Soraz.ready.then(() => renderSync(bytes, options));
  Soraz.renderSync = renderSync;
  Soraz.renderFiles = (bytes, options) => Soraz.ready.then(() => renderFilesSync(bytes, options));
  Soraz.renderFilesSync = renderFilesSync;
  Soraz.newSession = () => new Session();
  Soraz.boxLeave = (box, text, maeText) =>
    resultJson(
      loaded().ccall(
        'soraz_box_leave',
        'number',
        ['string', 'string', 'string'],
        [box, str(text, 'text'), str(maeText, 'maeText')],
      ),
    );
  Soraz.findWeather = (text) => loaded().ccall('soraz_find_weather', 'number', ['string'], [str(text, 'text')]);
  Soraz.keyPasses = (box, ch) => {
    const r = loaded().ccall('soraz_key_passes', 'number', ['string', 'number'], [box, String(ch).codePointAt(0)]);
    if (r < 0) throw new Error('no box ' + box);
    return r === 1;
  };

  function marksText(marks) {
    if (!Array.isArray(marks)) throw new TypeError('marks must be an array');
    return marks.map((m) => `${Math.trunc(Number(m.positionMs))} ${Number(m.section)}`).join(';');
  }
  Soraz.readMarks = (bytes) =>
    withBytes(bytes, (p, n) => resultJson(loaded().ccall('soraz_read_marks', 'number', ['number', 'number'], [p, n])));
  Soraz.writeMarks = (marks) => {
    const p = loaded().ccall('soraz_write_marks', 'number', ['string'], [marksText(marks)]);
    const b = resultBytes(p);
    if (b[0] === 0x7b) resultJson(p);
    return b;
  };
  Soraz.markNext = (marks, positionMs) =>
    resultJson(loaded().ccall('soraz_mark_next', 'number', ['string', 'number'], [marksText(marks), positionMs]));
  Soraz.sectionAt = (marks, positionMs) => {
    const r = loaded().ccall('soraz_section_at', 'number', ['string', 'number'], [marksText(marks), positionMs]);
    if (r === -2) throw new TypeError('marks must be [{positionMs, section}] with sections 0 to 2');
    return r < 0 ? null : r;
  };
  Soraz.bulletinScript = (bytes, name) =>
    loaded() &&
    withBytes(bytes, (p, n) =>
      resultJson(
        loaded().ccall('soraz_bulletin_script', 'number', ['string', 'number', 'number'], [str(name, 'name'), p, n]),
      ),
    );
  Soraz.marksPathFor = (recording) =>
    resultJson(loaded().ccall('soraz_marks_path', 'number', ['string'], [str(recording, 'recording')])).path;

  // The archive. Files cross packed: per file the name's length (4 bytes,
  // little-endian), the name, the bytes' length and the bytes.
  function packFiles(files) {
    if (!Array.isArray(files)) throw new TypeError('files must be an array of {name, bytes}');
    const parts = [];
    let total = 0;
    for (const f of files) {
      const name = encoder.encode(str(f.name, 'name'));
      const bytes = bytesOf(f.bytes);
      parts.push(name, bytes);
      total += 8 + name.length + bytes.length;
    }
    const out = new Uint8Array(total);
    const view = new DataView(out.buffer);
    let at = 0;
    for (const p of parts) {
      view.setUint32(at, p.length, true);
      out.set(p, at + 4);
      at += 4 + p.length;
    }
    return out;
  }
  function unpackFiles(bytes) {
    const files = [];
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let at = 0;
    while (at < bytes.length) {
      const n = view.getUint32(at, true);
      const name = decoder.decode(bytes.subarray(at + 4, at + 4 + n));
      at += 4 + n;
      const m = view.getUint32(at, true);
      files.push({ name, bytes: bytes.slice(at + 4, at + 4 + m) });
      at += 4 + m;
    }
    return files;
  }
  Soraz.eveningKey = (noted, began) =>
    resultJson(
      loaded().ccall(
        'soraz_evening_key',
        'number',
        ['string', 'number', 'number', 'number', 'number'],
        [str(noted, 'noted'), began.year, began.month, began.day, began.hour],
      ),
    );
  Soraz.eveningInfo = (dat, scoreText) =>
    withBytes(dat, (p, n) =>
      resultJson(
        loaded().ccall('soraz_evening_info', 'number', ['number', 'number', 'string'], [p, n, scoreText || '']),
      ),
    );
  Soraz.archiveZip = (files) =>
    withBytes(packFiles(files), (p, n) => {
      const r = loaded().ccall('soraz_archive_zip', 'number', ['number', 'number'], [p, n]);
      const b = resultBytes(r);
      if (b[0] === 0x7b) resultJson(r);
      return b;
    });
  Soraz.archiveImport = (zip, kept) =>
    withBytes(zip, (zp, zn) =>
      withBytes(packFiles(kept), (kp, kn) => {
        const b = resultBytes(
          loaded().ccall('soraz_archive_import', 'number', ['number', 'number', 'number', 'number'], [zp, zn, kp, kn]),
        );
        const line = b.indexOf(0x0a);
        const head = JSON.parse(decoder.decode(line < 0 ? b : b.subarray(0, line)));
        if (head.ok) head.files = unpackFiles(b.subarray(line + 1));
        return head;
      }),
    );
  Soraz.thumbnail = (svg, width) => {
    const p = loaded().ccall('soraz_thumbnail', 'number', ['string', 'number'], [str(svg, 'svg'), width]);
    const text = resultText(p);
    if (text.startsWith('{')) resultJson(p);
    return text;
  };

  function started(module) {
    core = module;
    const constants = resultJson(core._soraz_constants());
    Soraz.codes = constants.codes;
    Soraz.help = constants.help;
    Soraz.welcome = constants.welcome;
    Soraz.checkBeforeDrawing = constants.checkBeforeDrawing;
    Soraz.findingColumns = constants.findingColumns;
    Soraz.colours = constants.colours;
    Soraz.layers = constants.layers;
    Soraz.limits = constants.limits;
    Soraz.maxFileBytes = constants.maxFileBytes;
    Soraz.sections = constants.sections;
    Soraz.session = new Session();
    Soraz.loaded = true;
    resolveReady(Soraz);
    return Soraz.ready;
  }

  let loading = null;
  if (isNode) {
    const fs = require('fs');
    const path = require('path');
    Soraz.load = (dir) => {
      if (loading) return loading;
      const from = dir || __dirname;
      const factory = require(path.join(from, kCoreFiles.glue));
      loading = factory({ wasmBinary: fs.readFileSync(path.join(from, kCoreFiles.wasm)) }).then(started, (e) => {
        rejectReady(e);
        return Soraz.ready;
      });
      return loading;
    };
    module.exports = Soraz;
    // Loaded on first use when no other directory is named at once.
    setImmediate(() => {
      if (!loading) Soraz.load();
    });
  } else {
    const here = document.currentScript ? document.currentScript.src : location.href;
    const base = here.slice(0, here.lastIndexOf('/') + 1);
    const start = () => {
      if (typeof root.SorazCore !== 'function') {
        rejectReady(new Error('soraz-core.js did not define SorazCore'));
        return;
      }
      root
        .SorazCore({ locateFile: (file) => base + (file.endsWith('.wasm') ? kCoreFiles.wasm : file) })
        .then(started, rejectReady);
    };
    if (typeof root.SorazCore === 'function') {
      start();
    } else {
      const script = document.createElement('script');
      script.src = base + kCoreFiles.glue;
      script.onload = start;
      script.onerror = () => rejectReady(new Error('soraz-core.js could not be loaded'));
      document.head.appendChild(script);
    }
    root.Soraz = Soraz;
  }
})(typeof window !== 'undefined' ? window : globalThis);
