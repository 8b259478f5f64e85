'use strict';
// ORDALIS in the browser: draws the VGA text screen that the run sends, exactly as the
// program's own VGA renderer does (9 x 16 cells, the ninth column of the line graphics,
// blinking, the cursor in its cell, the mouse driver's pointer), and sends the keys and
// the pointer back. The messages are those of platform/web/protocol.h.
(() => {
  const W = 720, H = 400, COLS = 80, ROWS = 25, CELL_W = 9, CELL_H = 16, CELLS = COLS * ROWS;
  const PALETTE = [
    [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
    [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
    [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
    [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
  ];
  const TO_PAGE = { font: 0x01, update: 0x02, beep: 0x03, download: 0x04, downloadPart: 0x05, ended: 0x06, glyphs: 0x07 };
  const FROM_PAGE = { key: 0x10, pointer: 0x11 };
  const MOD = { shift: 0x01, ctrl: 0x02, alt: 0x04, altgr: 0x08, numLock: 0x10, meta: 0x20 };
  const STATE = { cursorVisible: 0x01, blink: 0x02, monochrome: 0x04, pointerVisible: 0x08, mouseInstalled: 0x10 };
  const BLINK_BIT = 0x80, INTENSITY_BIT = 0x08, POINTER_TOGGLE = 0x77, MONO_UNDERLINE_LINE = 14;
  const RETRACES_PER_SECOND = 70, CURSOR_RETRACES = 8, TEXT_BLINK_RETRACES = 16;
  const BEEP_HZ = 896, BEEP_MS = 150;
  const MAX_KEY_TEXT = 24;
  const ONLY_MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock',
    'ScrollLock', 'OS', 'Hyper', 'Super', 'Fn']);

  const canvas = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(W, H);
  const pixels = new Uint32Array(image.data.buffer);
  const little = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
  const colours = PALETTE.map(([r, g, b]) => (little ? (0xFF000000 | b << 16 | g << 8 | r) : (r << 24 | g << 16 | b << 8 | 0xFF)) >>> 0);

  const font = new Uint8Array(256 * CELL_H);
  const cells = new Uint8Array(CELLS * 2);
  const state = { row: 0, col: 0, first: 0xFF, last: 0, pointerRow: 1, pointerCol: 1, bits: 0 };
  let phase = { cursorOn: true, textOn: true };
  let started = false;
  let ended = false;
  let blinkTimer = 0;
  const dirty = new Set();
  // Seen by the tests and the benchmark.
  const stats = { draws: 0, lastDraw: 0, updates: 0, bytes: 0, download: null };
  window.ordalis = { cells, state, font, stats, get ended() { return ended; }, get started() { return started; } };

  // --- the picture, as the VGA renderer draws it ---
  function blinkPhase(ms) {
    const n = Math.floor(Math.max(ms, 0) * RETRACES_PER_SECOND / 1000);
    return { cursorOn: Math.floor(n / CURSOR_RETRACES) % 2 === 0, textOn: Math.floor(n / TEXT_BLINK_RETRACES) % 2 === 0 };
  }
  function nextBlinkChange(ms) {
    ms = Math.max(ms, 0);
    const next = (Math.floor(Math.floor(ms * RETRACES_PER_SECOND / 1000) / CURSOR_RETRACES) + 1) * CURSOR_RETRACES;
    return Math.floor((next * 1000 + RETRACES_PER_SECOND - 1) / RETRACES_PER_SECOND);
  }
  function colourPens(attr, blink) {
    const p = { fg: attr & 0x0F, bg: attr >> 4, underline: false, blinking: false };
    if (blink) { p.blinking = (attr & BLINK_BIT) !== 0; p.bg &= 0x07; }
    return p;
  }
  function monoPens(attr, blink) {
    const black = 0, grey = 7, darkGrey = 8, white = 15;
    const fg = attr & 0x07, bg = (attr >> 4) & 0x07;
    const intense = (attr & INTENSITY_BIT) !== 0;
    const brightBack = !blink && (attr & BLINK_BIT) !== 0;
    const p = { fg: grey, bg: black, underline: false, blinking: blink && (attr & BLINK_BIT) !== 0 };
    if (fg === 0 && bg === 7) { p.fg = intense ? darkGrey : black; p.bg = brightBack ? white : grey; }
    else if (fg === 0 && bg === 0) { p.fg = black; p.bg = brightBack ? darkGrey : black; }
    else { p.fg = intense ? white : grey; p.bg = brightBack ? darkGrey : black; p.underline = fg === 1; }
    return p;
  }
  function pointerShown() {
    return (state.bits & STATE.pointerVisible) !== 0 && state.pointerRow >= 1 && state.pointerRow <= ROWS &&
      state.pointerCol >= 1 && state.pointerCol <= COLS;
  }
  function cursorShown() {
    return (state.bits & STATE.cursorVisible) !== 0 && phase.cursorOn && state.row < ROWS && state.col < COLS;
  }
  function drawCell(cell) {
    const row = Math.floor(cell / COLS), col = cell % COLS;
    const code = cells[cell * 2];
    let attr = cells[cell * 2 + 1];
    if (pointerShown() && row === state.pointerRow - 1 && col === state.pointerCol - 1) attr ^= POINTER_TOGGLE;
    const blink = (state.bits & STATE.blink) !== 0;
    const pens = (state.bits & STATE.monochrome) ? monoPens(attr, blink) : colourPens(attr, blink);
    const textShown = !pens.blinking || phase.textOn;
    const cursorHere = cursorShown() && row === state.row && col === state.col;
    const ninth = code >= 0xC0 && code <= 0xDF;
    const fg = colours[pens.fg], bg = colours[pens.bg];
    for (let line = 0; line < CELL_H; ++line) {
      let bits = textShown ? font[code * CELL_H + line] : 0;
      if (pens.underline && line === MONO_UNDERLINE_LINE && textShown) bits = 0xFF;
      let wide = bits << 1 | (ninth ? (bits & 1) : 0);
      if (cursorHere && line >= state.first && line <= state.last) wide = 0x1FF;
      let at = (row * CELL_H + line) * W + col * CELL_W;
      for (let x = 0; x < CELL_W; ++x) pixels[at++] = (wide >> (8 - x)) & 1 ? fg : bg;
    }
  }
  function frameBlinks() {
    if ((state.bits & STATE.cursorVisible) && state.first <= state.last) return true;
    if (!(state.bits & STATE.blink)) return false;
    for (let i = 1; i < cells.length; i += 2) if (cells[i] & BLINK_BIT) return true;
    return false;
  }
  function markAll() { for (let i = 0; i < CELLS; ++i) dirty.add(i); }
  function markCursorAndPointer() {
    if (state.row < ROWS && state.col < COLS) dirty.add(state.row * COLS + state.col);
    if (pointerShown()) dirty.add((state.pointerRow - 1) * COLS + state.pointerCol - 1);
  }
  function markBlinking() {
    markCursorAndPointer();
    if (state.bits & STATE.blink) for (let i = 0; i < CELLS; ++i) if (cells[i * 2 + 1] & BLINK_BIT) dirty.add(i);
  }
  function draw() {
    if (dirty.size === 0) return;
    let x0 = COLS, y0 = ROWS, x1 = -1, y1 = -1;
    for (const cell of dirty) {
      drawCell(cell);
      const r = Math.floor(cell / COLS), c = cell % COLS;
      if (c < x0) x0 = c; if (c > x1) x1 = c; if (r < y0) y0 = r; if (r > y1) y1 = r;
    }
    dirty.clear();
    context.putImageData(image, 0, 0, x0 * CELL_W, y0 * CELL_H, (x1 - x0 + 1) * CELL_W, (y1 - y0 + 1) * CELL_H);
    stats.draws++;
    stats.lastDraw = performance.now();
  }
  function scheduleBlink() {
    clearTimeout(blinkTimer);
    if (!frameBlinks()) return;
    const now = performance.now();
    blinkTimer = setTimeout(() => {
      const p = blinkPhase(performance.now());
      if (p.cursorOn !== phase.cursorOn || p.textOn !== phase.textOn) { phase = p; markBlinking(); draw(); }
      scheduleBlink();
    }, Math.max(1, nextBlinkChange(now) - now));
  }

  // --- the scale: the largest whole number of device pixels a picture pixel that fits ---
  let scale = 1;
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / W, window.innerHeight * ratio / H)));
    canvas.style.width = (W * scale / ratio) + 'px';
    canvas.style.height = (H * scale / ratio) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  // --- messages from the run ---
  function applyUpdate(m) {
    const oldCursorPointer = () => markCursorAndPointer();
    let at = 2;
    if (m[1] & 1) {
      oldCursorPointer();
      const oldBits = state.bits;
      state.row = m[2]; state.col = m[3]; state.first = m[4]; state.last = m[5];
      state.pointerRow = m[6]; state.pointerCol = m[7]; state.bits = m[8];
      at = 9;
      if ((oldBits ^ state.bits) & (STATE.blink | STATE.monochrome)) markAll();
      markCursorAndPointer();
      canvas.classList.toggle('pc-pointer', (state.bits & STATE.mouseInstalled) !== 0);
    }
    while (at + 4 <= m.length) {
      const first = m[at] | m[at + 1] << 8, count = m[at + 2] | m[at + 3] << 8;
      at += 4;
      if (first + count > CELLS || at + count * 2 > m.length) return;
      cells.set(m.subarray(at, at + count * 2), first * 2);
      for (let i = 0; i < count; ++i) dirty.add(first + i);
      at += count * 2;
    }
    stats.updates++;
  }

  let download = null;
  function saveDownload() {
    const blob = new Blob(download.parts, { type: 'application/pdf' });
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = download.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    stats.download = { name: download.name, size: download.size };
    download = null;
  }

  let audio = null;
  function beep() {
    if (!audio) return;  // no sound before the user's first key or click
    const osc = audio.createOscillator();
    const gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = BEEP_HZ;
    gain.gain.value = 0.1;
    osc.connect(gain).connect(audio.destination);
    const t = audio.currentTime;
    osc.start(t);
    osc.stop(t + BEEP_MS / 1000);
  }
  function wakeAudio() {
    try {
      if (!audio) audio = new AudioContext();
      if (audio.state === 'suspended') audio.resume();
    } catch (e) { audio = null; }
  }

  function showNotice(text, hint) {
    document.getElementById('notice-text').textContent = text;
    document.getElementById('notice-hint').textContent = hint;
    notice.hidden = false;
  }
  function end(text) {
    if (ended) return;
    ended = true;
    clearTimeout(blinkTimer);
    canvas.classList.remove('pc-pointer');
    showNotice(text, 'Neu laden (F5) startet ORDALIS von vorn.');
  }

  const token = new URLSearchParams(location.search).get('token') || '';
  const socket = new WebSocket((location.protocol === 'https:' ? 'wss:' : 'ws:') + '//' + location.host +
    '/run?token=' + encodeURIComponent(token));
  socket.binaryType = 'arraybuffer';
  socket.onmessage = (event) => {
    const m = new Uint8Array(event.data);
    if (m.length === 0) return;
    stats.bytes += m.length;
    switch (m[0]) {
      case TO_PAGE.font:
        if (m.length !== 1 + font.length) return;
        font.set(m.subarray(1));
        markAll();
        break;
      case TO_PAGE.glyphs: {
        // (code, 16 lines) each: the cells that show a changed glyph are drawn anew.
        const changed = new Set();
        for (let at = 1; at + 1 + CELL_H <= m.length; at += 1 + CELL_H) {
          font.set(m.subarray(at + 1, at + 1 + CELL_H), m[at] * CELL_H);
          changed.add(m[at]);
        }
        for (let i = 0; i < CELLS; ++i) if (changed.has(cells[i * 2])) dirty.add(i);
        break;
      }
      case TO_PAGE.update:
        applyUpdate(m);
        started = true;
        break;
      case TO_PAGE.beep: beep(); return;
      case TO_PAGE.download:
        if (m.length < 5) return;
        download = { size: (m[1] | m[2] << 8 | m[3] << 16 | m[4] << 24) >>> 0,
          name: new TextDecoder().decode(m.subarray(5)), parts: [], got: 0 };
        if (download.size === 0) saveDownload();
        return;
      case TO_PAGE.downloadPart:
        if (!download) return;
        download.parts.push(m.slice(1));
        download.got += m.length - 1;
        if (download.got >= download.size) saveDownload();
        return;
      case TO_PAGE.ended: end(new TextDecoder().decode(m.subarray(1))); return;
      default: return;
    }
    draw();
    scheduleBlink();
  };
  socket.onclose = () => end('Die Verbindung zu ORDALIS ist getrennt.');

  function send(bytes) {
    if (socket.readyState === WebSocket.OPEN && !ended) socket.send(bytes);
  }

  // --- keys ---
  const encoder = new TextEncoder();
  function keyBytes(text) {
    let b = encoder.encode(text);
    if (b.length > MAX_KEY_TEXT) b = b.subarray(0, 0);
    return b;
  }
  document.addEventListener('keydown', (e) => {
    if (ended) return;
    wakeAudio();
    if (e.isComposing || ONLY_MODIFIERS.has(e.key)) return;
    e.preventDefault();
    let mods = 0;
    if (e.shiftKey) mods |= MOD.shift;
    if (e.ctrlKey) mods |= MOD.ctrl;
    if (e.altKey) mods |= MOD.alt;
    if (e.metaKey) mods |= MOD.meta;
    if (e.getModifierState && e.getModifierState('AltGraph')) mods |= MOD.altgr;
    if (e.getModifierState && e.getModifierState('NumLock')) mods |= MOD.numLock;
    const key = keyBytes(e.key), code = keyBytes(/^[\x21-\x7e]*$/.test(e.code) ? e.code : '');
    if (key.length === 0) return;
    const m = new Uint8Array(4 + key.length + code.length);
    m[0] = FROM_PAGE.key; m[1] = mods; m[2] = key.length; m.set(key, 3);
    m[3 + key.length] = code.length; m.set(code, 4 + key.length);
    stats.lastKey = performance.now();
    send(m);
  });

  // --- the pointer, in picture pixels, its motion in device pixels ---
  let last = null;
  let pendingMove = null;
  function pointerMessage(action, e) {
    const r = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const dx = (e.clientX - r.left) * ratio, dy = (e.clientY - r.top) * ratio;
    const x = Math.min(W - 1, Math.max(0, Math.floor(dx / scale)));
    const y = Math.min(H - 1, Math.max(0, Math.floor(dy / scale)));
    const mx = last ? Math.round(dx - last.x) : 0, my = last ? Math.round(dy - last.y) : 0;
    last = { x: dx, y: dy };
    return { action, buttons: e.buttons & 7, x, y, mx, my };
  }
  function sendPointer(p) {
    const m = new Uint8Array(12);
    const v = new DataView(m.buffer);
    m[0] = FROM_PAGE.pointer; m[1] = p.action; m[2] = p.buttons;
    v.setUint16(3, p.x, true); v.setUint16(5, p.y, true);
    v.setInt16(7, Math.max(-32768, Math.min(32767, p.mx)), true);
    v.setInt16(9, Math.max(-32768, Math.min(32767, p.my)), true);
    m[11] = Math.min(16, scale);
    send(m);
  }
  function flushMove() {
    if (pendingMove) { sendPointer(pendingMove); pendingMove = null; }
  }
  canvas.addEventListener('pointermove', (e) => {
    const p = pointerMessage(2, e);
    if (pendingMove) { p.mx += pendingMove.mx; p.my += pendingMove.my; }
    const first = !pendingMove;
    pendingMove = p;
    if (first) requestAnimationFrame(flushMove);
  });
  canvas.addEventListener('pointerdown', (e) => {
    wakeAudio();
    canvas.focus();
    flushMove();
    sendPointer(pointerMessage(0, e));
    e.preventDefault();
  });
  canvas.addEventListener('pointerup', (e) => { flushMove(); sendPointer(pointerMessage(1, e)); e.preventDefault(); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.focus();
})();
