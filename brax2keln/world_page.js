
'use strict';
// Draws WORLD.HTML from the data blocks the page carries: the grid, each
// screen and each script line only while it is in view, the findings
// table, the search. Every name and text of the world goes into the page
// as text nodes and attribute values, never as markup.
(() => {
const CW = 9, CH = 18, COLS = 80, ROWS = 20;
const SEVERITY = ['error', 'warning', 'note'];
const doc = document;
const byId = (id) => doc.getElementById(id);
const enc = encodeURIComponent;
// A text as a pattern that matches it as it stands.
const literal = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// An element with attributes (cls: its class, text: its text) and children
// (nodes, or strings that become text).
function el(tag, attrs, ...children) {
  const e = doc.createElement(tag);
  if (attrs) {
    for (const k in attrs) {
      const v = attrs[k];
      if (v === null || v === undefined || v === false) continue;
      if (k === 'cls') e.className = v;
      else if (k === 'text') e.textContent = v;
      else e.setAttribute(k, v);
    }
  }
  for (const c of children) if (c !== null && c !== undefined) e.append(c);
  return e;
}
const link = (href, text, cls) => href ? el('a', {href, cls}, text) : el('span', {cls: 'broken', title: 'leads nowhere'}, text);

// ---------------------------------------------------------------- the data
// The screens and the grid come first in the page, and this script right
// after them: it draws those at once. The rest (the screens shown nowhere,
// the scripts, the findings) is read when the whole page is in.
function take(node) {
  const v = JSON.parse(node.textContent);
  // The element holds its text for as long as it lives, which ends only
  // at the browser's next full collection: emptied now, the text goes as
  // soon as the parsed value is all that is left of it.
  node.textContent = '';
  node.remove();
  return v;
}
const page = take(byId('kit-page'));
const glyphs = page.glyphs, colours = page.colours;
const screens = Array.from(doc.querySelectorAll('script.kit-screen'), (n) => readCells(take(n)));
const gridNode = doc.querySelector('script.kit-grid');
const grid = gridNode ? take(gridNode) : {tiles: [], holes: []};
const pictured = [], unplacedNames = [], scripts = [];
// The findings by column: F.sev[i], F.kind[i] ... of finding i.
const F = {n: 0};
const NUMBERS = ['sev', 'kind', 'file', 'line', 'screen', 'x', 'y', 'record'];
let tables = {kinds: [], files: [], about: []}, fileInfo = [];
let ready = false;

const screenOf = new Map(screens.map((s) => [s.n, s]));
const picturedOf = new Map();
const unplacedRow = new Map();
const tileOf = new Map(grid.tiles.map((t) => [t[0], t]));
const scriptOf = new Map();
// Where each warp arrives: screen number -> "x,y" of its cells.
const arrivals = new Map();
for (const s of screens) {
  for (const sp of s.spots) {
    if (sp[3] !== 'warp') continue;
    if (!arrivals.has(sp[4])) arrivals.set(sp[4], new Set());
    arrivals.get(sp[4]).add(sp[5] + ',' + sp[6]);
  }
}
// The findings of each screen, each record, each script line: finding
// numbers by a key.
let onScreen = () => NONE, onRecord = () => NONE, onLine = () => NONE;
const push = (map, key, v) => { if (!map.has(key)) map.set(key, []); map.get(key).push(v); };
// A finding's file as a script name and side: "GATE.KSC" -> ["GATE", "KSC"].
function fileParts(file) {
  const name = file.slice(Math.max(file.lastIndexOf('/'), file.lastIndexOf('\\')) + 1).toUpperCase();
  const dot = name.lastIndexOf('.');
  return dot < 0 ? [name, ''] : [name.slice(0, dot), name.slice(dot + 1)];
}
const totals = [0, 0, 0];
function readRest() {
  for (const n of doc.querySelectorAll('script.kit-screen')) {
    const s = readCells(take(n));
    pictured.push(s);
    picturedOf.set(s.record, s);
  }
  for (const n of doc.querySelectorAll('script.kit-unplaced')) {
    for (const r of take(n)) {
      unplacedRow.set(r[0], unplacedNames.length);
      unplacedNames.push(r);
    }
  }
  for (const n of doc.querySelectorAll('script.kit-script')) {
    // A script's jumps and anchors are read again when it is shown: kept as
    // the block's text, they take a third of what they take read.
    const source = n.textContent;
    n.remove();
    const d = JSON.parse(source);
    const k = {i: d.i, base: d.base, ksc: d.ksc, ref: d.ref, kscLines: d.kscLines, refLines: d.refLines,
      paired: Boolean(d.map), source, labelLine: new Map(), errors: 0, warnings: 0, at: scripts.length};
    for (const [line, label] of d.labels) if (!k.labelLine.has(label)) k.labelLine.set(label, line);
    scripts.push(k);
    scriptOf.set(k.base, k);
  }
  // Each message once, each place in one string: a string or an array
  // slot for each of 200,000 findings would take tens of MB. Each block is
  // read into typed arrays and let go before the next, so what its JSON
  // made dies young, and the blocks' arrays are then put end to end.
  F.msgs = [];
  const parts = [], places = [];
  for (const n of doc.querySelectorAll('script.kit-findings')) {
    const b = take(n), count = b.sev.length;
    // placeAt: where each finding's place begins in the block's places;
    // chars: the length of them all.
    const part = {count, msgAt: new Int32Array(count), placeAt: new Int32Array(count), chars: 0};
    for (const c of NUMBERS) part[c] = Int32Array.from(b[c]);
    for (let j = 0; j < count; j++) {
      part.msgAt[j] = F.msgs.length + b.msg[j];
      part.placeAt[j] = part.chars;
      part.chars += b.place[j].length;
    }
    for (const m of b.msgs) F.msgs.push(m);
    places.push(b.place.join(''));
    parts.push(part);
  }
  F.n = parts.reduce((n, p) => n + p.count, 0);
  for (const c of NUMBERS) F[c] = new Int32Array(F.n);
  F.msgAt = new Int32Array(F.n);
  F.placeAt = new Int32Array(F.n + 1);
  let at = 0, chars = 0;
  for (const part of parts) {
    for (const c of NUMBERS) F[c].set(part[c], at);
    F.msgAt.set(part.msgAt, at);
    for (let j = 0; j < part.count; j++) F.placeAt[at + j] = chars + part.placeAt[j];
    at += part.count;
    chars += part.chars;
  }
  F.placeAt[F.n] = chars;
  F.places = places.join('');
  const t = byId('kit-finding-tables');
  if (t) tables = take(t);
  fileInfo = tables.files.map(fileParts);
  // Each file's script and side: twice the script's place in scripts, plus
  // 1 for its REF; -1 for a file of no script.
  const fileScript = fileInfo.map(([base, ext]) => {
    const k = scriptOf.get(base);
    return k && (ext === 'KSC' || ext === 'REF') ? k.at * 2 + (ext === 'REF' ? 1 : 0) : -1;
  });
  const lineKey = (ks, line) => line * 2 * scripts.length + ks;
  for (let i = 0; i < F.n; i++) {
    totals[F.sev[i]]++;
    const ks = fileScript[F.file[i]];
    if (ks < 0) continue;
    const k = scripts[ks >> 1];
    if (F.sev[i] === 0) k.errors++;
    if (F.sev[i] === 1) k.warnings++;
  }
  onScreen = grouped((i) => F.screen[i]);
  onRecord = grouped((i) => {
    const [base, ext] = fileInfo[F.file[i]];
    return base === 'MAP' && ext === 'DAT' && F.record[i] > 0 ? F.record[i] : -1;
  });
  const byLine = grouped((i) => {
    const ks = fileScript[F.file[i]];
    return ks >= 0 && F.line[i] > 0 ? lineKey(ks, F.line[i]) : -1;
  });
  onLine = (k, side, line) => byLine(lineKey(k.at * 2 + (side === 'REF' ? 1 : 0), line));
}
const msgOf = (i) => F.msgs[F.msgAt[i]];
const placeOf = (i) => F.places.slice(F.placeAt[i], F.placeAt[i + 1]);
// The finding numbers that keyOf gives one key (none for -1), in their
// order, as a function of the key. The keys stand sorted, each with where
// its numbers begin.
const NONE = new Int32Array(0);
function grouped(keyOf) {
  const keyAt = new Float64Array(F.n), counts = new Map();
  for (let i = 0; i < F.n; i++) {
    const key = keyAt[i] = keyOf(i);
    if (key >= 0) counts.set(key, (counts.get(key) || 0) + 1);
  }
  const keys = Float64Array.from(counts.keys()).sort(), start = new Int32Array(keys.length + 1);
  for (let j = 0; j < keys.length; j++) start[j + 1] = start[j] + counts.get(keys[j]);
  const find = (key) => {
    let lo = 0, hi = keys.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (keys[mid] < key) lo = mid + 1;
      else hi = mid;
    }
    return lo < keys.length && keys[lo] === key ? lo : -1;
  };
  const order = new Int32Array(start[keys.length]), fill = start.slice(0, keys.length);
  for (let i = 0; i < F.n; i++) if (keyAt[i] >= 0) order[fill[find(keyAt[i])]++] = i;
  return (key) => {
    const j = find(key);
    return j < 0 ? NONE : order.subarray(start[j], start[j + 1]);
  };
}
function worst(list) {
  let w = 3;
  for (const i of list) w = Math.min(w, F.sev[i]);
  return w;
}

// ---------------------------------------------------------------- places
// Every place of the page has an address: #screen-N, #cell-N-X-Y,
// #record-R, #tile-N, #script/NAME, #label/NAME/LABEL, #line/NAME/N,
// #ref/NAME/N, and the parts' own (#grid, #findings ...).
function scriptHref(script, label) {
  const k = scriptOf.get(script);
  if (!ready) return label ? '#label/' + enc(script) + '/' + enc(label) : '#script/' + enc(script);
  if (!k || !k.ksc) return null;
  if (label && !k.labelLine.has(label)) return null;
  return label ? '#label/' + enc(script) + '/' + enc(label) : '#script/' + enc(script);
}
function spotHref(sp) {
  if (sp[3] === 'warp') {
    const ok = screenOf.has(sp[4]) && sp[5] >= 1 && sp[5] <= COLS && sp[6] >= 1 && sp[6] <= ROWS;
    return ok ? '#cell-' + sp[4] + '-' + sp[5] + '-' + sp[6] : null;
  }
  return sp[3] === 'run' ? scriptHref(sp[4], sp[5]) : null;
}
function findingHref(i) {
  const [base, ext] = fileInfo[F.file[i]];
  const line = F.line[i], screen = F.screen[i], record = F.record[i];
  if (ext === 'KSC' || ext === 'REF') {
    const k = scriptOf.get(base);
    if (!k) return '#scripts';
    const lines = ext === 'KSC' ? k.kscLines : k.refLines;
    if (line > 0 && line <= lines) return '#' + (ext === 'KSC' ? 'line' : 'ref') + '/' + enc(base) + '/' + line;
    return '#script/' + enc(base);
  }
  if (screen >= 0 && screenOf.has(screen)) {
    return F.x[i] > 0 ? '#cell-' + screen + '-' + F.x[i] + '-' + F.y[i] : '#screen-' + screen;
  }
  if (base === 'MAP' && record > 0 && (picturedOf.has(record) || unplacedRow.has(record))) return '#record-' + record;
  return '#grid';
}

// A name in the colours its codes give.
function nameEl(runs) {
  const e = el('span', {cls: 'name'});
  for (const [a, t] of runs) e.append(el('span', {cls: 'a' + a.toString(16).padStart(2, '0'), text: t}));
  return e;
}
const plain = (runs) => runs.map((r) => r[1]).join('');

// ---------------------------------------------------------------- the header
function counted(n, one) { return n + ' ' + one + (n === 1 ? '' : 's'); }
function buildHeader() {
  let spots = 0;
  for (const s of screens) spots += s.spots.length;
  const shownNowhere = pictured.length + unplacedNames.length;
  byId('counts').append(counted(screens.length, 'screen') + ', ' + counted(spots, 'hot spot') + ', ' +
      counted(scripts.length, 'script') + ', ' + counted(shownNowhere, 'screen') + ' shown nowhere. Check: ',
      el('a', {href: '#findings'}, counted(totals[0], 'error') + ', ' + counted(totals[1], 'warning') + ', ' +
      counted(totals[2], 'note')), '.');
}

// ---------------------------------------------------------------- cells
// A screen's cells as bytes (characters, attributes, then a bit a cell for
// the blocked ones), kept out of the script's heap.
function readCells(s) {
  const text = atob(s.cells), bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  s.cells = bytes;
  return s;
}
const blocked = (c, i) => (c[3200 + (i >> 3)] >> (i & 7)) & 1;

// The box-drawing characters drawn as lines that reach the cell's edges, so
// they join from cell to cell and row to row. Each line: V (upright) or H,
// the lattice line it runs on, and from where to where (0 and 4: the
// cell's edges, 2 its middle, 1 and 3 the two lines of a double line).
const BOX = ['V204', 'V204 H202', 'V204 H102 H302', 'V104 V304 H201', 'V124 V324 H203', 'V214 H102 H302',
  'V304 V101 V134 H101 H301', 'V104 V304', 'V314 V134 H103 H301', 'V303 V101 H303 H101', 'V102 V302 H203',
  'V203 H102 H302', 'V224 H202', 'V202 H224', 'V202 H204', 'V224 H204', 'V204 H224', 'H204', 'V204 H204',
  'V204 H124 H324', 'V104 V304 H234', 'V103 V301 H314 H134', 'V114 V334 H114 H334',
  'V101 V301 H101 H134 H304', 'H104 V134 V334 H301 H334', 'V104 V301 V334 H134 H334', 'H104 H304',
  'V101 V301 V134 V334 H101 H134 H301 H334', 'V201 H104 H304', 'V102 V302 H204', 'H104 H304 V234',
  'H204 V124 V324', 'V102 V302 H214', 'V203 H124 H324', 'V214 H124 H324', 'V124 V324 H214', 'V104 V304 H204',
  'V204 H104 H304', 'V202 H202', 'V224 H224'].map((s) => s.split(' '));
const LX = [0, 2, 4, 6, CW], LY = [0, 6, 8, 10, CH];
function drawBox(g, code, x, y) {
  for (const seg of BOX[code - 0xB3]) {
    const at = +seg[1], a = +seg[2], b = +seg[3];
    if (seg[0] === 'V') {
      const y1 = a === 0 ? 0 : LY[a], y2 = b === 4 ? CH : LY[b] + 2;
      g.fillRect(x + LX[at], y + y1, 2, y2 - y1);
    } else {
      const x1 = a === 0 ? 0 : LX[a], x2 = b === 4 ? CW : LX[b] + 2;
      g.fillRect(x + x1, y + LY[at], x2 - x1, 2);
    }
  }
}
// The three shades (light, medium, dark) as the text screen dithers them:
// the pixels of each 4 x 4 tile that take the text colour.
const SHADES = [[0, 10, 2, 8], [0, 2, 5, 7, 8, 10, 13, 15], [1, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15]];
const DPR = Math.min(2, Math.max(1, Math.round(devicePixelRatio || 1)));
const FONT = '15px "DejaVu Sans Mono", "Liberation Mono", monospace';
const rgb = colours.map((c) => [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)));
// Each character's shape, drawn once: how much of each of the cell's
// pixels takes the text colour (0 to 255).
const shapes = new Map();
let shapeCanvas = null;
function shapeOf(ch) {
  if (shapes.has(ch)) return shapes.get(ch);
  const w = CW * DPR, h = CH * DPR;
  if (!shapeCanvas) shapeCanvas = el('canvas', {width: w, height: h});
  const g = shapeCanvas.getContext('2d', {willReadFrequently: true});
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.fillStyle = '#000';
  g.fillRect(0, 0, w, h);
  g.setTransform(DPR, 0, 0, DPR, 0, 0);
  g.fillStyle = '#fff';
  if (ch >= 0xB3 && ch <= 0xDA) drawBox(g, ch, 0, 0);
  else if (ch === 0xDB) g.fillRect(0, 0, CW, CH);
  else if (ch === 0xDC) g.fillRect(0, CH / 2, CW, CH / 2);
  else if (ch === 0xDD) g.fillRect(0, 0, 5, CH);
  else if (ch === 0xDE) g.fillRect(5, 0, CW - 5, CH);
  else if (ch === 0xDF) g.fillRect(0, 0, CW, CH / 2);
  else if (ch >= 0xB0 && ch <= 0xB2) {
    for (let y = 0; y < CH; y++) for (let x = 0; x < CW; x++) if (SHADES[ch - 0xB0].includes((y % 4) * 4 + (x % 4))) g.fillRect(x, y, 1, 1);
  } else if (ch !== 32 && ch !== 0 && ch !== 255) {
    g.font = FONT;
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillText(glyphs[ch], CW / 2, CH / 2 + 1);
  }
  const data = g.getImageData(0, 0, w, h).data, shape = new Uint8Array(w * h);
  for (let i = 0; i < shape.length; i++) shape[i] = data[i * 4];
  shapes.set(ch, shape);
  return shape;
}
// A screen's picture, put together pixel by pixel from the shapes.
let pixels = null;
function drawCells(canvas, s, showBlocked) {
  const cw = CW * DPR, chh = CH * DPR, w = COLS * cw, h = ROWS * chh;
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  canvas.style.width = COLS * CW + 'px';
  canvas.style.height = ROWS * CH + 'px';
  const g = canvas.getContext('2d', {alpha: false});
  // One picture's pixels at a time, the same buffer each time.
  if (!pixels || pixels.width !== w) pixels = g.createImageData(w, h);
  const img = pixels;
  const px = new Uint32Array(img.data.buffer);
  const c = s.cells;
  const pack = (v) => (255 << 24) | (v[2] << 16) | (v[1] << 8) | v[0];
  for (let i = 0; i < COLS * ROWS; i++) {
    const a = c[1600 + i], shape = shapeOf(c[i]);
    const f = rgb[a & 15], b = rgb[(a >> 4) & 15], fg = pack(f), bg = pack(b);
    const x0 = (i % COLS) * cw, y0 = ((i / COLS) | 0) * chh;
    for (let y = 0, k = 0; y < chh; y++) {
      let at = (y0 + y) * w + x0;
      for (let x = 0; x < cw; x++, k++, at++) {
        const m = shape[k];
        if (m === 0) px[at] = bg;
        else if (m === 255) px[at] = fg;
        else {
          const n = 255 - m;
          px[at] = (255 << 24) | (((f[2] * m + b[2] * n) / 255) << 16) | (((f[1] * m + b[1] * n) / 255) << 8) |
              ((f[0] * m + b[0] * n) / 255);
        }
      }
    }
  }
  g.putImageData(img, 0, 0);
  if (!showBlocked) return;
  g.setTransform(DPR, 0, 0, DPR, 0, 0);
  g.strokeStyle = 'rgba(255,90,90,.9)';
  g.fillStyle = 'rgba(0,0,0,.45)';
  g.lineWidth = 1;
  g.beginPath();
  for (let i = 0; i < COLS * ROWS; i++) {
    if (!blocked(c, i)) continue;
    const x = (i % COLS) * CW, y = ((i / COLS) | 0) * CH;
    g.fillRect(x, y, CW, CH);
    g.moveTo(x, y + CH);
    g.lineTo(x + CW, y);
  }
  g.stroke();
}
// A screen's small picture as an image: one pixel a cell, the text colour
// where a character shows, else the background.
let thumbCanvas = null;
function thumbUrl(s) {
  if (!thumbCanvas) thumbCanvas = el('canvas', {width: COLS, height: ROWS});
  const g = thumbCanvas.getContext('2d');
  const img = g.createImageData(COLS, ROWS);
  const c = s.cells, d = img.data;
  for (let i = 0; i < COLS * ROWS; i++) {
    const ch = c[i], a = c[1600 + i];
    const v = rgb[ch !== 32 && ch !== 0 && ch !== 255 ? a & 15 : (a >> 4) & 15];
    d[i * 4] = v[0];
    d[i * 4 + 1] = v[1];
    d[i * 4 + 2] = v[2];
    d[i * 4 + 3] = 255;
  }
  g.putImageData(img, 0, 0);
  return thumbCanvas.toDataURL();
}

// ---------------------------------------------------------------- the grid
const TILE_W = 80, TILE_H = 36, GAP = 4, GRID_SPAN = 1 << 16;
// Only the tiles in view of the grid's box (and a row or column around it)
// exist; they stand on a grid of one size, so the scrolled place tells
// which. A tile is made with its small picture and its findings' outline.
const tileAt = new Map();  // row * GRID_SPAN + column, from the corner -> [screen, row, column]
let gridView = null;
function makeTile(t) {
  const v = gridView, s = screenOf.get(t[0]);
  let e;
  if (!s) {
    e = el('div', {cls: 'tile hole', id: 'tile-' + t[0], title: 'a warp leads here, but the world has no screen ' + t[0]},
        '\u00d7 ' + t[0]);
  } else {
    const w = ready ? worst(onScreen(t[0])) : 2;
    if (!s.thumb) s.thumb = thumbUrl(s);
    e = el('a', {cls: 'tile' + (w < 2 ? ' tile-' + SEVERITY[w] : ''), id: 'tile-' + t[0], href: '#screen-' + t[0],
      title: t[0] + ' ' + plain(s.name)}, el('img', {src: s.thumb, alt: ''}), el('span', {cls: 'num', text: t[0] + ' '}),
      nameEl(s.name));
  }
  e.style.gridRow = t[1] - v.minRow + 1;
  e.style.gridColumn = t[2] - v.minCol + 1;
  if (target && target.tile === t[0]) mark(e);
  return e;
}
// Makes the tiles now in view and lets go of the others; all anew when
// fresh (the findings' outlines came).
function paintTiles(fresh) {
  const v = gridView;
  if (!v) return;
  const box = v.box, step = (n) => n + GAP;
  const c1 = Math.max(0, Math.floor(box.scrollLeft / step(TILE_W)) - 1);
  const c2 = Math.min(v.cols - 1, Math.ceil((box.scrollLeft + box.clientWidth) / step(TILE_W)) + 1);
  const r1 = Math.max(0, Math.floor(box.scrollTop / step(TILE_H)) - 1);
  const r2 = Math.min(v.rows - 1, Math.ceil((box.scrollTop + box.clientHeight) / step(TILE_H)) + 1);
  for (const [key, e] of v.shown) {
    const r = Math.floor(key / GRID_SPAN), c = key % GRID_SPAN;
    if (fresh || r < r1 || r > r2 || c < c1 || c > c2) {
      e.remove();
      v.shown.delete(key);
    }
  }
  for (let r = r1; r <= r2; r++) {
    for (let c = c1; c <= c2; c++) {
      const key = r * GRID_SPAN + c, t = tileAt.get(key);
      if (!t || v.shown.has(key)) continue;
      const e = makeTile(t);
      v.shown.set(key, e);
      v.tiles.append(e);
    }
  }
}
// Scrolls the grid's box to the tile of screen n (in the middle across,
// the nearest way up or down) and gives its element.
const tileOrHole = (n) => tileOf.get(n) || grid.holes.find((h) => h[0] === n);
function showTile(n) {
  const v = gridView, t = v && tileOrHole(n);
  if (!t) return null;
  const box = v.box, x = (t[2] - v.minCol) * (TILE_W + GAP), y = (t[1] - v.minRow) * (TILE_H + GAP);
  box.scrollLeft = x - (box.clientWidth - TILE_W) / 2;
  if (y < box.scrollTop) box.scrollTop = y;
  else if (y + TILE_H > box.scrollTop + box.clientHeight) box.scrollTop = y + TILE_H - box.clientHeight;
  paintTiles();
  return byId('tile-' + n);
}
function buildGrid() {
  const body = doc.querySelector('#grid .part-body');
  if (grid.tiles.length === 0) {
    body.append(el('p', {text: 'No screen is placed on the KELN grid.'}));
    return;
  }
  const all = grid.tiles.concat(grid.holes);
  const minRow = Math.min(...all.map((t) => t[1])), minCol = Math.min(...all.map((t) => t[2]));
  const maxRow = Math.max(...all.map((t) => t[1])), maxCol = Math.max(...all.map((t) => t[2]));
  const tiles = el('div', {id: 'grid-tiles'});
  tiles.style.gridTemplateColumns = 'repeat(' + (maxCol - minCol + 1) + ',' + TILE_W + 'px)';
  tiles.style.gridTemplateRows = 'repeat(' + (maxRow - minRow + 1) + ',' + TILE_H + 'px)';
  for (const t of grid.tiles) tileAt.set((t[1] - minRow) * GRID_SPAN + t[2] - minCol, t);
  for (const t of grid.holes) tileAt.set((t[1] - minRow) * GRID_SPAN + t[2] - minCol, t);
  // The warps between screens as arrows, one path for the lines and one for
  // their heads.
  const centre = (n) => {
    const t = tileOrHole(n);
    return t ? [(t[2] - minCol) * (TILE_W + GAP) + TILE_W / 2, (t[1] - minRow) * (TILE_H + GAP) + TILE_H / 2] : null;
  };
  const seen = new Set();
  let lines = '', heads = '';
  for (const s of screens) {
    for (const sp of s.spots) {
      if (sp[3] !== 'warp' || sp[4] === s.n || seen.has(s.n + '>' + sp[4])) continue;
      seen.add(s.n + '>' + sp[4]);
      const p = centre(s.n), q = centre(sp[4]);
      if (!p || !q) continue;
      const ex = p[0] + (q[0] - p[0]) * 0.8, ey = p[1] + (q[1] - p[1]) * 0.8;
      const len = Math.hypot(q[0] - p[0], q[1] - p[1]), ux = (q[0] - p[0]) / len, uy = (q[1] - p[1]) / len;
      lines += 'M' + p[0].toFixed(1) + ' ' + p[1].toFixed(1) + 'L' + ex.toFixed(1) + ' ' + ey.toFixed(1);
      heads += 'M' + ex.toFixed(1) + ' ' + ey.toFixed(1) + 'L' + (ex - 6 * ux - 3 * uy).toFixed(1) + ' ' +
          (ey - 6 * uy + 3 * ux).toFixed(1) + 'L' + (ex - 6 * ux + 3 * uy).toFixed(1) + ' ' + (ey - 6 * uy - 3 * ux).toFixed(1) + 'Z';
    }
  }
  // Arrows drawn by the hundred tell a designer more than by the thousand:
  // a big world starts without them.
  const arrowsOn = seen.size <= 300;
  const svgNs = 'http://www.w3.org/2000/svg';
  const svg = doc.createElementNS(svgNs, 'svg');
  svg.id = 'grid-arrows';
  svg.setAttribute('width', (maxCol - minCol + 1) * (TILE_W + GAP));
  svg.setAttribute('height', (maxRow - minRow + 1) * (TILE_H + GAP));
  for (const [d, fill] of [[lines, 'none'], [heads, '#0ff']]) {
    const path = doc.createElementNS(svgNs, 'path');
    path.setAttribute('d', d || 'M0 0');
    path.setAttribute('stroke', '#0ff');
    path.setAttribute('stroke-width', '1.2');
    path.setAttribute('fill', fill);
    svg.append(path);
  }
  svg.style.display = arrowsOn ? '' : 'none';
  tiles.append(svg);
  const box = el('div', {id: 'grid-box'}, tiles);
  const toggle = el('input', {type: 'checkbox', id: 'show-arrows', checked: arrowsOn ? 'checked' : null});
  toggle.addEventListener('change', () => { svg.style.display = toggle.checked ? '' : 'none'; });
  body.append(el('label', {cls: 'filters'}, toggle, ' warps as arrows (' + counted(seen.size, 'warp') + ' between screens)'), box);
  gridView = {box, tiles, minRow, minCol, rows: maxRow - minRow + 1, cols: maxCol - minCol + 1, shown: new Map()};
  let pending = false;
  box.addEventListener('scroll', () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => { pending = false; paintTiles(); });
  }, {passive: true});
  paintTiles();
}

// ---------------------------------------------------------------- screens
let target = null;  // the place last gone to: {screen, x, y} or {record} or {script, side, line}
// The sections of a list stand in groups of 32: each time a section is
// drawn the browser writes anew the list of children of each box around
// it, which for one box of 1,600 sections took a third of the memory a
// scroll through them left to collect.
function listSections(body, secs) {
  for (let i = 0; i < secs.length; i += 32) body.append(el('div', null, ...secs.slice(i, i + 32)));
  screenLists.push({list: body, secs});
}
function buildScreens() {
  const body = doc.querySelector('#screens .part-body');
  listSections(body, screens.map((s) => {
    const sec = el('section', {cls: 'screen', id: 'screen-' + s.n, 'data-screen': s.n});
    sec.kit = s;
    return sec;
  }));
  if (screens.length === 0) body.append(el('p', {text: 'KMAP.DAT holds no screen.'}));
}
function buildUnplaced() {
  const rest = doc.querySelector('#unplaced .part-body');
  listSections(rest, pictured.map((s) => {
    const sec = el('section', {cls: 'screen unplaced', id: 'record-' + s.record});
    sec.kit = s;
    return sec;
  }));
  layoutChanged();
  if (pictured.length === 0) rest.append(el('p', {text: 'MAP.DAT holds no screen the world shows nowhere.'}));
  if (unplacedNames.length > 0) {
    rest.append(el('p', {text: 'The first ' + pictured.length + ' of them are drawn above; the ' +
        unplacedNames.length + ' more are listed by record and name.'}));
    const box = el('div', {id: 'unplaced-names', cls: 'vbox'});
    rest.append(box);
    unplacedList = new Rows(box, 20, (i) => {
      const [record, name] = unplacedNames[i];
      return el('div', {cls: 'urow' + (target && target.record === record ? ' target' : ''), id: 'record-' + record},
          'MAP.DAT record ' + record + '  ', nameEl(name));
    });
    unplacedList.setCount(unplacedNames.length);
  }
}
let unplacedList = null;
// The sections of the screens stand in lists, all of one height, so where
// the page is scrolled tells which are near the view: those are drawn, the
// others let go.
const NEAR = 400;
const screenLists = [];  // {list, secs: its sections, top: where it begins in the page}
const drawnScreens = new Set();
let screenHeight = 0, barHeight = 0, measured = false;
// Where the lists stand is measured again after anything above them may
// have changed its height.
function layoutChanged() { measured = false; }
function measure() {
  for (const l of screenLists) l.top = l.list.getBoundingClientRect().top + scrollY;
  const first = screenLists.find((l) => l.secs.length > 0);
  if (first) screenHeight = first.secs[0].offsetHeight;
  barHeight = byId('places').offsetHeight;
  measured = true;
}
function updateShown() {
  if (!measured) measure();
  // Those in view are drawn at once; of those near it, a few a frame and
  // the rest in the frames after, so a fast scroll never holds the page up.
  const near = new Set(), inView = [];
  for (const l of screenLists) {
    if (l.secs.length === 0) continue;
    const top = l.top - scrollY;
    const at = (y) => Math.floor((y - top) / screenHeight);
    for (let i = Math.max(0, at(-NEAR)); i <= Math.min(l.secs.length - 1, at(innerHeight + NEAR)); i++) {
      near.add(l.secs[i]);
      if (i >= at(0) && i <= at(innerHeight)) inView.push(l.secs[i]);
    }
  }
  for (const sec of inView) renderScreen(sec, false);
  let made = 0;
  for (const sec of near) {
    if (sec.firstChild) continue;
    if (made++ === 2) {
      updateSoon();
      break;
    }
    renderScreen(sec, false);
  }
  shownNow = inView;
  clearTimeout(settling);
  settling = setTimeout(settle, SETTLE_MS);
  // Let go only of what is well out of view, so a scroll back and forth
  // does not draw the same screens again and again.
  for (const sec of drawnScreens) {
    if (near.has(sec)) continue;
    const b = sec.getBoundingClientRect();
    if (b.bottom < -3 * NEAR || b.top > innerHeight + 3 * NEAR) clearScreen(sec);
  }
}
// The screens in view are drawn whole once the page has stood still a
// moment.
const SETTLE_MS = 120;
let settling = 0, shownNow = [];
function settle() {
  for (const sec of shownNow) if (sec.firstChild) renderScreen(sec);
}
// Scrolls a section of a list to the top of the view, below the bar.
function scrollToScreen(sec) {
  if (!measured) measure();
  for (const l of screenLists) {
    const i = l.secs.indexOf(sec);
    if (i >= 0) scrollTo(0, l.top + i * screenHeight - barHeight - 4);
  }
}
let updatePending = false;
const updateSoon = () => {
  if (updatePending) return;
  updatePending = true;
  requestAnimationFrame(() => { updatePending = false; updateShown(); });
};
addEventListener('scroll', updateSoon, {passive: true});
addEventListener('resize', () => { layoutChanged(); updateSoon(); paintTiles(); });

// A section's picture is drawn at the next frame, when it is still there:
// a jump draws the place it lands on, not every place it passes.
const toDraw = new Set();
function drawPending() {
  let drawn = 0;
  for (const sec of toDraw) {
    toDraw.delete(sec);
    const canvas = sec.querySelector('.cells canvas');
    if (!canvas) continue;
    drawCells(canvas, sec.kit, sec.classList.contains('show-blocked'));
    if (++drawn === 2 && toDraw.size > 0) {
      requestAnimationFrame(drawPending);
      return;
    }
  }
}
// The canvases of screens let go, kept for the next to be drawn: a canvas
// made anew for each screen scrolled past leaves the browser much to
// collect. The few kept (about what a jump draws) keep their pictures'
// memory, so drawing on them is quick; any other gives it up at once (a
// size of 0) instead of holding it until the browser collects.
const KEPT_CANVASES = 6;
const canvases = [];
function clearScreen(sec) {
  const canvas = sec.querySelector('.cells canvas');
  if (canvas && canvases.length < KEPT_CANVASES) canvases.push(canvas);
  else if (canvas) {
    canvas.width = 0;
    canvas.height = 0;
  }
  sec.replaceChildren();
  sec.kitWhole = false;
  drawnScreens.delete(sec);
}
// Marks the cell x, y of a drawn section as the place gone to.
function markCell(sec, x, y) {
  const cells = sec.querySelector('.cells');
  if (!cells || x < 1 || x > COLS || y < 1 || y > ROWS) return null;
  const id = 'cell-' + (sec.kit.n !== undefined ? sec.kit.n : 'r' + sec.kit.record) + '-' + x + '-' + y;
  let e = byId(id);
  if (!e) {
    e = el('span', {cls: 'ov', id});
    e.style.left = (x - 1) * CW + 'px';
    e.style.top = (y - 1) * CH + 'px';
    cells.append(e);
  }
  mark(e);
  return e;
}
// A section is drawn in two steps: its heading and picture as soon as it
// comes near the view, its hot spots, marks and side panel once it stays
// in view (or is gone to). A scroll through many screens so makes little
// for the browser to collect.
function renderScreen(sec, whole = true) {
  if (!sec.firstChild) drawHead(sec);
  if (whole && !sec.kitWhole) fillScreen(sec);
}
function drawHead(sec) {
  drawnScreens.add(sec);
  const s = sec.kit, placed = s.n !== undefined;
  const tile = placed ? tileOf.get(s.n) : null;
  const where = [];
  if (tile) where.push('row ' + tile[1] + ', column ' + tile[2]);
  if (placed && s.map > 0) where.push('BRAX2 map ' + s.map);
  if (s.record > 0) where.push('MAP.DAT record ' + s.record);
  sec.append(el('h3', null, placed ? 'Screen ' + s.n + ' ' : 'MAP.DAT record ' + s.record + ' ', nameEl(s.name),
      el('span', {cls: 'where', text: where.join(' \u00b7 ')})));
  const canvas = canvases.pop() || el('canvas', {width: COLS * CW, height: ROWS * CH});
  toDraw.add(sec);
  if (toDraw.size === 1) requestAnimationFrame(drawPending);
  sec.append(el('div', {cls: 'screen-body'}, el('div', {cls: 'cells'}, canvas)));
}
function fillScreen(sec) {
  sec.kitWhole = true;
  const s = sec.kit, placed = s.n !== undefined;
  const tile = placed ? tileOf.get(s.n) : null;
  const showBlocked = sec.classList.contains('show-blocked');
  const cells = sec.querySelector('.cells'), canvas = cells.firstChild;
  // One overlay a hot spot (two may share a cell); an arrival mark goes on
  // the cell's first, or on one of its own.
  const over = new Map();
  const place = (x, y, e) => {
    e.classList.add('ov');
    e.style.left = (x - 1) * CW + 'px';
    e.style.top = (y - 1) * CH + 'px';
    cells.append(e);
    if (!over.has(x + ',' + y)) over.set(x + ',' + y, e);
    return e;
  };
  const spots = el('ul');
  for (const sp of s.spots) {
    const href = spotHref(sp);
    const kind = sp[3] === 'warp' ? ' warp' : sp[3] === 'run' ? ' run' : '';
    place(sp[0], sp[1], href ? el('a', {cls: 'hot' + kind, href, title: sp[2]}) :
        el('span', {cls: 'hot broken' + kind, title: sp[2] + ' (leads nowhere)'}));
    spots.append(el('li', null, sp[0] + ',' + sp[1] + ': ', link(href, sp[2])));
  }
  if (placed) {
    for (const key of arrivals.get(s.n) || []) {
      const [x, y] = key.split(',').map(Number);
      if (x < 1 || x > COLS || y < 1 || y > ROWS) continue;
      const e = over.get(x + ',' + y) || place(x, y, el('span'));
      e.classList.add('arrival');
      e.id = 'cell-' + s.n + '-' + x + '-' + y;
    }
  }
  const list = placed ? onScreen(s.n) : onRecord(s.record);
  const found = el('ul');
  for (const i of list) {
    const sev = SEVERITY[F.sev[i]], x = F.x[i], y = F.y[i];
    if (x >= 1 && x <= COLS && y >= 1 && y <= ROWS) {
      const mark = el('span', {cls: 'ov mark sev-' + sev, title: msgOf(i), 'data-finding': i});
      mark.style.left = (x - 1) * CW + 'px';
      mark.style.top = (y - 1) * CH + 'px';
      cells.append(mark);
    }
    found.append(el('li', {cls: 'finding', 'data-finding': i}, el('span', {cls: 'sev-' + sev, text: sev}), ' ',
        el('b', {text: tables.kinds[F.kind[i]]}), ' ', x > 0 ? x + ',' + y + ' ' : '', msgOf(i)));
  }
  const button = el('button', {type: 'button', cls: 'blocks', text: (showBlocked ? 'Hide' : 'Show') + ' blocked cells'});
  button.addEventListener('click', () => {
    const now = sec.classList.toggle('show-blocked');
    drawCells(canvas, s, now);
    button.textContent = (now ? 'Hide' : 'Show') + ' blocked cells';
  });
  const head = el('table', null);
  const row = (k, ...v) => head.append(el('tr', null, el('td', {text: k}), el('td', null, ...v)));
  if (placed) row('KELN screen', s.n + (tile ? ' (row ' + tile[1] + ', column ' + tile[2] + ')' : ''));
  if (placed) row('BRAX2 map', s.map > 0 ? String(s.map) : '-');
  row('MAP.DAT record', s.record > 0 ? String(s.record) : '-');
  row('Script', s.target ? link(scriptHref(s.target[0], s.target[1]), s.script) : 'none');
  row('Screen word', String(s.word));
  row('Blocked cells', button);
  const side = el('div', {cls: 'side'}, head, el('h4', {text: 'Hot spots (' + s.spots.length + ')'}), spots,
      el('h4', {text: 'Findings (' + list.length + ')'}), found);
  cells.after(side);
  if (target && target.x && (placed ? target.screen === s.n : target.record === s.record)) markCell(sec, target.x, target.y);
}

// ---------------------------------------------------------------- lists
// A list of rows of one height in a box of its own, of which only the rows
// in view exist. Beyond a few million pixels the box scrolls in proportion.
const MAX_HEIGHT = 12e6;
class Rows {
  constructor(box, height, draw) {
    this.box = box;
    this.height = height;
    this.draw = draw;
    this.space = el('div', {cls: 'vspace'});
    this.layer = el('div', {cls: 'vlayer'});
    box.replaceChildren(this.space, this.layer);
    this.count = 0;
    this.rows = new Map();  // row number -> its element, as drawn last
    box.addEventListener('scroll', () => this.paint(false), {passive: true});
  }
  setCount(n, draw = true) {
    this.count = n;
    this.space.style.height = Math.min(n * this.height, MAX_HEIGHT) + 'px';
    if (draw) this.paint(true);
  }
  // The row at the top of the view, fractional.
  topRow() {
    const full = this.count * this.height, top = this.box.scrollTop;
    if (full <= MAX_HEIGHT) return top / this.height;
    const room = MAX_HEIGHT - this.box.clientHeight, rows = this.count - this.box.clientHeight / this.height;
    return room > 0 ? top / room * rows : 0;
  }
  // Draws the rows in view; those drawn before and still in view stay as
  // they are, unless force (their content changed). A scroll draws a few
  // rows beyond the view, ready for the next; a jump only the view and one
  // or two more, since the next jump most likely lands elsewhere.
  paint(force) {
    const view = Math.ceil(this.box.clientHeight / this.height) + 1;
    const top = this.topRow(), more = force ? 2 : 8;
    const first = Math.max(0, Math.floor(top) - more), last = Math.min(this.count, Math.ceil(top) + view + more);
    if (force) this.rows = new Map();
    const rows = new Map();
    for (let i = first; i < last; i++) rows.set(i, this.rows.get(i) || this.draw(i));
    this.rows = rows;
    this.layer.replaceChildren(...rows.values());
    this.layer.style.transform = 'translateY(' + (this.box.scrollTop - (top - first) * this.height) + 'px)';
  }
  // Scrolls row i into view, a third down the box.
  show(i) {
    const top = Math.max(0, i - Math.floor(this.box.clientHeight / this.height / 3));
    const full = this.count * this.height;
    if (full <= MAX_HEIGHT) this.box.scrollTop = top * this.height;
    else {
      const room = MAX_HEIGHT - this.box.clientHeight, rows = this.count - this.box.clientHeight / this.height;
      this.box.scrollTop = rows > 0 ? top / rows * room : 0;
    }
    this.paint(true);
  }
}

// ---------------------------------------------------------------- findings
let findingList = null, shownFindings = [];
function buildFindings() {
  const body = doc.querySelector('#findings .part-body');
  if (F.n === 0) {
    body.append(el('p', {text: 'The check found nothing.'}));
    return;
  }
  const sev = SEVERITY.map((name, i) => el('input', {type: 'checkbox', id: 'show-' + name, checked: 'checked',
    'data-severity': i}));
  const count = (column) => {
    const n = new Map();
    for (const v of column) n.set(v, (n.get(v) || 0) + 1);
    return n;
  };
  const kinds = count(F.kind), files = count(F.file);
  const options = (id, all, names, counts) => {
    const s = el('select', {id}, el('option', {value: ''}, all));
    const order = [...counts.keys()].sort((a, b) => names[a] < names[b] ? -1 : names[a] > names[b] ? 1 : 0);
    for (const k of order) s.append(el('option', {value: k}, names[k] + ' (' + counts.get(k) + ')'));
    return s;
  };
  const kindSel = options('finding-kind', 'every kind', tables.kinds, kinds);
  const fileSel = options('finding-file', 'every file', tables.files, files);
  const text = el('input', {type: 'search', id: 'finding-text', placeholder: 'filter as you type', autocomplete: 'off'});
  const shownCount = el('span', {id: 'finding-count'});
  const filters = el('div', {cls: 'filters'});
  sev.forEach((c, i) => filters.append(el('label', null, c, ' ' + counted(totals[i], SEVERITY[i]))));
  filters.append(kindSel, fileSel, text, shownCount);
  const box = el('div', {id: 'finding-box', cls: 'vbox'});
  // What the kind chosen means, and how to mend it.
  const about = el('p', {id: 'kind-about', cls: 'note', hidden: 'hidden'});
  body.append(filters, about, box);
  const longest = Math.max(...tables.kinds.map((k) => k.length));
  box.style.setProperty('--kind-w', longest + 'ch');
  findingList = new Rows(box, 20, (r) => {
    const i = shownFindings[r], s = SEVERITY[F.sev[i]];
    const place = placeOf(i), msg = msgOf(i);
    return el('div', {cls: 'frow', 'data-finding': i}, el('a', {href: findingHref(i), cls: 'place', title: place}, place),
        el('span', {cls: 'sev sev-' + s, text: s}), el('span', {cls: 'kind', text: tables.kinds[F.kind[i]]}),
        el('span', {cls: 'msg', title: msg, text: msg}));
  });
  const apply = () => {
    const on = sev.map((c) => c.checked);
    const kind = kindSel.value === '' ? -1 : +kindSel.value, file = fileSel.value === '' ? -1 : +fileSel.value;
    // The text is looked for in the code, the place and the message,
    // whatever the letter case.
    const [summary, mend] = kind >= 0 ? tables.about[kind] || [] : [];
    about.hidden = !summary;
    about.textContent = summary ? tables.kinds[kind] + ': ' + summary + ' To mend: ' + mend : '';
    const q = text.value.trim();
    const pattern = q ? new RegExp(literal(q), 'i') : null;
    const kindHit = pattern ? tables.kinds.map((k) => pattern.test(k)) : [];
    shownFindings = [];
    for (let i = 0; i < F.n; i++) {
      if (!on[F.sev[i]] || (kind >= 0 && F.kind[i] !== kind) || (file >= 0 && F.file[i] !== file)) continue;
      if (pattern && !kindHit[F.kind[i]] && !pattern.test(msgOf(i)) && !pattern.test(placeOf(i))) continue;
      shownFindings.push(i);
    }
    shownCount.textContent = shownFindings.length + ' of ' + F.n + ' shown';
    box.style.height = Math.max(2, Math.min(shownFindings.length, 20)) * 20 + 2 + 'px';
    layoutChanged();
    findingList.box.scrollTop = 0;
    findingList.setCount(shownFindings.length);
  };
  for (const c of [...sev, kindSel, fileSel]) c.addEventListener('change', apply);
  text.addEventListener('input', apply);
  apply();
}

// ---------------------------------------------------------------- scripts
const textOf = (k, side) => {
  const node = byId('kit-' + side + '-' + k.i);
  return node ? node.textContent : '';
};
// The scripts' text blocks hold their bytes: printable ASCII but "<" as
// itself, any other byte b as U+0080, U+00A0 + (b >> 4), U+00B0 + (b & 15).
const ESCAPED = /\x80([\xa0-\xaf])([\xb0-\xbf])/g;
const shownText = (s) => s.indexOf('\x80') < 0 ? s :
  s.replace(ESCAPED, (m, h, l) => glyphs[(h.charCodeAt(0) - 0xA0) * 16 + l.charCodeAt(0) - 0xB0]);
// A text to look for as it stands in a text block: a pattern of the bytes
// whose glyphs it shows (none, when a character is no glyph of the page).
function blockPattern(q) {
  let out = '';
  for (const ch of q) {
    const c = ch.charCodeAt(0);
    if (ch.length === 1 && c >= 0x20 && c < 0x7F && ch !== '<') {
      out += literal(ch);
      continue;
    }
    const b = glyphs.indexOf(ch);
    if (b < 0) return null;
    out += '\x80' + String.fromCharCode(0xA0 + (b >> 4), 0xB0 + (b & 15));
  }
  return new RegExp(out, 'gi');
}
function lineStarts(text) {
  const starts = [0];
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) starts.push(at + 1);
  return starts;
}
let view = null;  // the script shown: {k, ksc, ref, rows ...}
let scriptIndex = null;
function buildScripts() {
  const body = doc.querySelector('#scripts .part-body');
  if (scripts.length === 0) {
    body.append(el('p', {text: 'The folders hold no script.'}));
    return;
  }
  // The index is a list of rows: only those in view exist.
  const index = el('nav', {id: 'script-index', cls: 'vbox'});
  const viewEl = el('div', {id: 'script-view'}, el('h3', {text: 'Choose a script.'}));
  body.append(el('div', {id: 'script-pane'}, index, viewEl));
  scriptIndex = new Rows(index, 20, (i) => {
    const k = scripts[i], counts = el('span', {cls: 'counts'});
    if (k.errors) counts.append(el('span', {cls: 'sev-error', text: k.errors + 'E '}));
    if (k.warnings) counts.append(el('span', {cls: 'sev-warning', text: k.warnings + 'W'}));
    return el('a', {href: '#script/' + enc(k.base), cls: view && view.k === k ? 'current' : null}, k.ksc || k.ref, counts);
  });
  scriptIndex.setCount(scripts.length);
}
// The rows of a script's view: each REF line beside the KSC lines it
// became, when the KSC is what a fresh conversion gives; else the KSC
// lines alone, or the REF lines alone.
function rowsOf(v, mode) {
  const ref = [], ksc = [], group = [];
  const k = v.k;
  if (mode === 'pair') {
    // Each anchor begins a group of REF lines beside the KSC lines they
    // became; the lines before the first anchor form a group of their own.
    const starts = [[1, 1]];
    for (let i = 0, r = 0, n = 0; i + 1 < v.map.length; i += 2) starts.push([r += v.map[i], n += v.map[i + 1]]);
    starts.push([k.refLines + 1, k.kscLines + 1]);
    for (let g = 0; g + 1 < starts.length; g++) {
      const [r, n] = starts[g], [r2, n2] = starts[g + 1];
      const refs = Math.max(0, Math.min(r2, k.refLines + 1) - r), kscs = Math.max(0, Math.min(n2, k.kscLines + 1) - n);
      for (let i = 0; i < Math.max(refs, kscs); i++) {
        ref.push(i < refs ? r + i : 0);
        ksc.push(i < kscs ? n + i : 0);
        group.push(i === 0 ? 1 : 0);
      }
    }
  } else {
    const n = mode === 'ksc' ? k.kscLines : k.refLines;
    for (let i = 1; i <= n; i++) { (mode === 'ksc' ? ksc : ref).push(i); (mode === 'ksc' ? ref : ksc).push(0); group.push(0); }
  }
  v.refRow = ref;
  v.kscRow = ksc;
  v.group = group;
  v.rowOfKsc = new Map();
  v.rowOfRef = new Map();
  ksc.forEach((n, i) => { if (n && !v.rowOfKsc.has(n)) v.rowOfKsc.set(n, i); });
  ref.forEach((n, i) => { if (n && !v.rowOfRef.has(n)) v.rowOfRef.set(n, i); });
}
function lineText(v, side, n) {
  const text = v[side], starts = v[side + 'Starts'];
  if (!n || n > starts.length) return '';
  const end = n < starts.length ? starts[n] - 1 : text.length;
  return shownText(text.slice(starts[n - 1], end));
}
// The messages of a line's findings after its text, the line in the colour
// of the worst.
function messages(cell, list) {
  let w = 3;
  for (const i of list) {
    w = Math.min(w, F.sev[i]);
    cell.append(el('span', {cls: 'fmsg sev-' + SEVERITY[F.sev[i]], text: tables.kinds[F.kind[i]] + ': ' + msgOf(i)}));
  }
  if (w < 3) cell.classList.add('sev-' + SEVERITY[w]);
}
function kscCell(v, n) {
  const k = v.k;
  const cell = el('span', {cls: 'kt'});
  if (!n) return cell;
  // The codes of the line's findings first, where they are always in view;
  // their messages after its text.
  const found = onLine(k, 'KSC', n);
  for (const i of found) {
    cell.append(el('span', {cls: 'badge sev-' + SEVERITY[F.sev[i]], text: tables.kinds[F.kind[i]],
      title: (tables.about[F.kind[i]] || [])[0] || ''}));
  }
  const text = lineText(v, 'ksc', n);
  let at = 0;
  for (const j of v.jumps.get(n) || []) {
    const [, col, len, script, label] = j;
    if (col < at || col + len > text.length) continue;
    cell.append(text.slice(at, col), link(scriptHref(script || k.base, label), text.slice(col, col + len)));
    at = col + len;
  }
  cell.append(text.slice(at));
  const label = v.labelAt.get(n);
  if (label) cell.id = 'label/' + enc(k.base) + '/' + enc(label);
  messages(cell, found);
  return cell;
}
// A row is one line of text: the line numbers stand right-aligned in six
// columns by the blanks before them, and only the REF column is a box of
// its own. Rows of boxes side by side (a flex row of four) each took four
// layouts of their own, which a jump through many scripts left to collect.
const LN_WIDTH = 6;
function lineNumber(row, n) {
  const text = n ? String(n) : '';
  row.append(' '.repeat(Math.max(0, LN_WIDTH - text.length)), el('span', {cls: 'ln', text}), ' ');
}
function drawLine(v, i) {
  const r = v.refRow[i], n = v.kscRow[i], k = v.k;
  const row = el('div', {cls: 'lrow'});
  if (n) row.id = 'line/' + enc(k.base) + '/' + n;
  if (v.mode !== 'ksc') {
    const cell = el('span', {cls: 'rt' + (v.group[i] ? ' group' : '')}, lineText(v, 'ref', r));
    if (r) {
      cell.id = 'ref/' + enc(k.base) + '/' + r;
      messages(cell, onLine(k, 'REF', r));
    }
    lineNumber(row, r);
    row.append(cell);
  }
  if (v.mode !== 'ref') {
    lineNumber(row, n);
    row.append(kscCell(v, n));
  }
  if (target && target.script === k.base && ((target.side === 'ref' && r === target.line) ||
      (target.side !== 'ref' && n && n === target.line))) row.classList.add('target');
  return row;
}
// Its rows are drawn now unless the caller draws them at a line of its own.
function openScript(k, mode, draw = true) {
  const modeOf = (m) => m || (k.paired && k.ksc && k.ref ? 'pair' : k.ksc ? 'ksc' : 'ref');
  mode = modeOf(mode);
  if (view && view.k === k && view.mode === mode) return view;
  const v = {k, mode, ksc: textOf(k, 'ksc'), ref: textOf(k, 'ref')};
  v.kscStarts = lineStarts(v.ksc);
  v.refStarts = lineStarts(v.ref);
  const d = JSON.parse(k.source);
  v.map = d.map || [];
  v.jumps = new Map();
  for (const j of d.jumps) push(v.jumps, j[0], j);
  v.labelAt = new Map();
  for (const [label, line] of k.labelLine) v.labelAt.set(line, label);
  rowsOf(v, mode);
  const viewEl = byId('script-view');
  const head = el('h3', {id: 'script/' + enc(k.base)}, k.ksc || k.ref, k.ksc && k.ref ? ' from ' + k.ref : '',
      el('span', {cls: 'where', text: '  ' + counted(k.kscLines, 'KSC line') + ', ' + counted(k.refLines, 'REF line') +
      ', ' + counted(k.errors, 'error') + ', ' + counted(k.warnings, 'warning')}));
  const parts = [head];
  if (!k.ksc) parts.push(el('p', {cls: 'note', text: 'The KELN folder holds no ' + k.base + '.KSC; the REF lines alone.'}));
  else if (!k.ref) parts.push(el('p', {cls: 'note', text: 'The BRAX2 folder holds no REF script of this name.'}));
  else if (!k.paired) {
    const other = mode === 'ksc' ? 'ref' : 'ksc';
    const b = el('button', {type: 'button', cls: 'link', text: 'show ' + (other === 'ref' ? k.ref : k.ksc)});
    b.addEventListener('click', () => { openScript(k, other); });
    parts.push(el('p', {cls: 'note'}, k.ksc + ' is not what a fresh conversion of ' + k.ref +
        ' gives (edited by hand?), so the REF lines are not shown beside it: ', b));
  }
  if (mode === 'pair') parts.push(el('div', {cls: 'colhead'}, el('span', {text: 'REF ' + k.ref}), el('span', {text: 'KSC ' + k.ksc})));
  const box = el('div', {cls: 'vbox', id: 'script-lines'});
  parts.push(box);
  viewEl.replaceChildren(...parts);
  v.list = new Rows(box, 18, (i) => drawLine(v, i));
  v.list.setCount(v.refRow.length, draw);
  view = v;
  if (scriptIndex) for (const [i, e] of scriptIndex.rows) e.classList.toggle('current', scripts[i] === k);
  return v;
}

// ---------------------------------------------------------------- going places
let current = '';
function parse(hash) {
  const h = hash.replace(/^#/, '');
  let m;
  if ((m = /^cell-(\d+)-(\d+)-(\d+)$/.exec(h))) return {screen: +m[1], x: +m[2], y: +m[3]};
  if ((m = /^screen-(\d+)$/.exec(h))) return {screen: +m[1]};
  if ((m = /^record-(\d+)$/.exec(h))) return {record: +m[1]};
  if ((m = /^tile-(\d+)$/.exec(h))) return {tile: +m[1]};
  if ((m = /^(script|label|line|ref)\/([^/]*)(?:\/([^/]*))?$/.exec(h))) {
    let part;
    try { part = [decodeURIComponent(m[2]), m[3] === undefined ? '' : decodeURIComponent(m[3])]; } catch (e) { return {part: h}; }
    const t = {script: part[0]};
    if (m[1] === 'label') t.label = part[1];
    if (m[1] === 'line' || m[1] === 'ref') { t.line = +part[1]; t.side = m[1] === 'ref' ? 'ref' : 'ksc'; }
    return t;
  }
  return {part: h};
}
// The place marked as gone to: one element, or rows that mark themselves
// as they are drawn (after target).
let marked = null;
function mark(sel) {
  if (marked) marked.classList.remove('target');
  for (const id of ['script-lines', 'unplaced-names']) {
    const box = byId(id);
    if (box) for (const e of box.querySelectorAll('.target')) e.classList.remove('target');
  }
  marked = sel;
  if (sel) sel.classList.add('target');
}
// Goes to the place an address names and marks it; false when the page
// has no such place.
function go(hash) {
  current = hash;
  const t = parse(hash);
  target = t;
  if (t.screen !== undefined) {
    const sec = byId('screen-' + t.screen);
    if (!sec) return false;
    mark(null);
    renderScreen(sec);
    if (t.x) markCell(sec, t.x, t.y);
    scrollToScreen(sec);
    return true;
  }
  if (t.record !== undefined) {
    const sec = byId('record-' + t.record);
    if (sec && sec.kit) {
      mark(null);
      renderScreen(sec);
      scrollToScreen(sec);
      return true;
    }
    if (!unplacedRow.has(t.record)) return false;
    byId('unplaced').scrollIntoView({block: 'start'});
    unplacedList.show(unplacedRow.get(t.record));
    mark(byId('record-' + t.record));
    return true;
  }
  if (t.tile !== undefined) {
    const tile = showTile(t.tile);
    if (!tile) return false;
    byId('grid').scrollIntoView({block: 'start'});
    mark(tile);
    return true;
  }
  if (t.script !== undefined) {
    const k = scriptOf.get(t.script);
    if (!k) return false;
    let v = openScript(k, t.side === 'ref' && !(k.paired && k.ksc) ? 'ref' : t.side === 'ksc' && !k.paired ? 'ksc' : undefined, false);
    let row = 0;
    if (t.label !== undefined) {
      const line = k.labelLine.get(t.label);
      if (line === undefined) return false;
      t.line = line;
      t.side = 'ksc';
    }
    if (t.line) {
      const rows = t.side === 'ref' ? v.rowOfRef : v.rowOfKsc;
      if (!rows.has(t.line)) return false;
      row = rows.get(t.line);
    }
    mark(null);
    byId('scripts').scrollIntoView({block: 'start'});
    v.list.show(row);
    return true;
  }
  const part = byId(t.part || 'top');
  if (!part) return false;
  part.scrollIntoView({block: 'start'});
  mark(null);
  return true;
}
// What a move away from here must bring back.
function here() {
  const gridBox = byId('grid-box'), box = byId('finding-box');
  return {kit: 1, y: scrollY, gx: gridBox ? gridBox.scrollLeft : 0, gy: gridBox ? gridBox.scrollTop : 0,
    fy: box ? box.scrollTop : 0, script: view ? view.k.base : null, mode: view ? view.mode : null,
    sy: view ? view.list.box.scrollTop : 0, at: current};
}
function back(state) {
  current = state.at;
  target = state.at ? parse(state.at) : null;
  if (state.script && scriptOf.has(state.script)) {
    const v = openScript(scriptOf.get(state.script), state.mode, false);
    v.list.box.scrollTop = state.sy;
    v.list.paint(true);
  }
  const gridBox = byId('grid-box'), box = byId('finding-box');
  if (gridBox) { gridBox.scrollLeft = state.gx; gridBox.scrollTop = state.gy; }
  if (box) box.scrollTop = state.fy;
  scrollTo(0, state.y);
  updateShown();
}
function follow(href) {
  history.replaceState(here(), '');
  history.pushState(null, '', href);
  go(href);
}
doc.addEventListener('click', (e) => {
  const a = e.target.closest('a[href^="#"]');
  if (!a || e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;
  e.preventDefault();
  if (a.closest('#search-results')) byId('search-results').hidden = true;
  follow(a.getAttribute('href'));
});
addEventListener('popstate', (e) => {
  if (e.state && e.state.kit) back(e.state);
  else go(location.hash);
});
// An address typed or changed by hand; each change is gone to in turn.
addEventListener('hashchange', (e) => {
  const hash = new URL(e.newURL).hash;
  if (hash !== current) go(hash);
});

// ---------------------------------------------------------------- search
let searchRun = 0;
function search(q) {
  const run = ++searchRun;
  const out = byId('search-results');
  q = q.trim();
  if (!q) {
    out.hidden = true;
    out.replaceChildren();
    return;
  }
  out.hidden = false;
  const lower = q.toLowerCase(), upper = q.toUpperCase();
  const groups = [];
  const group = (title, items, more) => {
    if (items.length === 0) return;
    groups.push(el('h4', {text: title + (more ? ' (the first ' + items.length + ')' : '')}), ...items);
  };
  const LIMIT = 30;
  const screenHits = [];
  for (const s of screens) {
    if (screenHits.length >= LIMIT) break;
    if (String(s.n) === q || plain(s.name).toLowerCase().includes(lower)) {
      screenHits.push(el('a', {href: '#screen-' + s.n}, 'Screen ' + s.n + ' ', nameEl(s.name)));
    }
  }
  for (const s of pictured) {
    if (screenHits.length >= LIMIT) break;
    if (String(s.record) === q || plain(s.name).toLowerCase().includes(lower)) {
      screenHits.push(el('a', {href: '#record-' + s.record}, 'MAP.DAT record ' + s.record + ' ', nameEl(s.name)));
    }
  }
  group('Screens', screenHits, screenHits.length >= LIMIT);
  const scriptHits = [], labelHits = [];
  for (const k of scripts) {
    if (scriptHits.length < LIMIT && k.base.includes(upper)) scriptHits.push(el('a', {href: '#script/' + enc(k.base)}, k.ksc || k.ref));
    for (const [label, line] of k.labelLine) {
      if (labelHits.length >= LIMIT) break;
      if (label.includes(upper)) labelHits.push(el('a', {href: '#label/' + enc(k.base) + '/' + enc(label)}, k.base + ' #' + label + '  (line ' + line + ')'));
    }
  }
  group('Scripts', scriptHits, scriptHits.length >= LIMIT);
  group('Labels', labelHits, labelHits.length >= LIMIT);
  const textHead = el('h4', {text: 'Text: searching...'});
  const textHits = el('div', {id: 'text-hits'});
  out.replaceChildren(...groups, textHead, textHits);
  // Any text of the scripts, a slice at a time so the page stays quick.
  const pattern = blockPattern(q);
  const TEXT_LIMIT = 100;
  let i = pattern ? 0 : scripts.length, side = 0, hits = 0;
  const step = () => {
    if (run !== searchRun) return;
    const end = performance.now() + 12;
    while (i < scripts.length && hits < TEXT_LIMIT && performance.now() < end) {
      const k = scripts[i], name = side === 0 ? 'ksc' : 'ref';
      const text = textOf(k, name);
      pattern.lastIndex = 0;
      let line = 1, from = 0, m;
      while (hits < TEXT_LIMIT && (m = pattern.exec(text))) {
        for (let at = text.indexOf('\n', from); at >= 0 && at < m.index; at = text.indexOf('\n', at + 1)) { line++; from = at + 1; }
        const lineEnd = text.indexOf('\n', m.index);
        const snippet = shownText(text.slice(from, lineEnd < 0 ? text.length : lineEnd)).trim();
        const href = '#' + (side === 0 ? 'line' : 'ref') + '/' + enc(k.base) + '/' + line;
        textHits.append(el('a', {href, cls: 'text-hit'}, (side === 0 ? k.ksc : k.ref) + ':' + line + ': ' + snippet.slice(0, 120)));
        hits++;
        pattern.lastIndex = lineEnd < 0 ? text.length : lineEnd;
        if (m[0].length === 0) pattern.lastIndex++;
      }
      if (side === 0) side = 1;
      else { side = 0; i++; }
    }
    const done = i >= scripts.length || hits >= TEXT_LIMIT;
    textHead.textContent = 'Text: ' + (hits === 0 && done ? 'no line holds it' : counted(hits, 'line') +
        (hits >= TEXT_LIMIT ? ' (the first ' + TEXT_LIMIT + ')' : '')) + (done ? '' : ', searching...');
    if (done) out.dataset.done = String(run);
    else setTimeout(step, 0);
  };
  delete out.dataset.done;
  step();
}
let searchTimer = 0;
byId('search').addEventListener('input', (e) => {
  clearTimeout(searchTimer);
  delete byId('search-results').dataset.done;
  searchTimer = setTimeout(() => search(e.target.value), 120);
});
doc.addEventListener('keydown', (e) => { if (e.key === 'Escape') byId('search-results').hidden = true; });

// ---------------------------------------------------------------- start
history.scrollRestoration = 'manual';
byId('legend').addEventListener('toggle', layoutChanged);
buildGrid();
buildScreens();
updateShown();
requestAnimationFrame(() => requestAnimationFrame(() => {
  performance.mark('kit-drawn');
  doc.documentElement.dataset.drawn = '1';
}));
// The rest once the whole page is in: the findings' marks on the grid and
// the screens drawn so far, the tables, the scripts, the place asked for.
function finish() {
  readRest();
  ready = true;
  buildHeader();
  layoutChanged();
  paintTiles(true);
  buildFindings();
  buildScripts();
  buildUnplaced();
  for (const sec of [...drawnScreens]) {
    clearScreen(sec);
    renderScreen(sec);
  }
  if (location.hash) go(location.hash);
  else updateShown();
  performance.mark('kit-ready');
  doc.documentElement.dataset.ready = '1';
}
if (doc.readyState === 'loading') doc.addEventListener('DOMContentLoaded', finish);
else finish();
})();
