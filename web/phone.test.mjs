// SPDX-License-Identifier: GPL-3.0-or-later
// The page on a phone, played by touch alone: taps, drags, two-finger spins,
// double-tap flips and the on-screen keys. Every step is also run as a
// pointer or key token by the desktop's headless program, which plans the
// moves (where a piece lands, which way it lies) and draws the reference
// picture the page must show.
//   node --test web/phone.test.mjs   (after building build/ and build-web/)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import { noonClock } from './page-fixtures.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const nativeDir = resolve(process.env.TESSRA_BUILD || join(root, 'build'));
const webDir = resolve(process.env.TESSRA_WEB_BUILD || join(root, 'build-web'));
const shotDir = join(webDir, 'test-shots');  // screenshots to look at; not served
const browserPath = process.env.TESSRA_CHROMIUM || '/usr/bin/chromium';
const W = 640, H = 480;
const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

let server, browser, work;
const problems = [];

// --- Steps: each one a touch in the page and a token for the desktop ---

const at = (x, y) => `${x},${y}`;
const kFree = [320, 400];   // the message line: never a piece, never the strip
const kFree2 = [340, 400];
const label = (letter) => [[0, 45, 110, 165, 220, 275, 330, 385, 440, 495, 550, 605][letter.charCodeAt(0) - 97] + 3, 474];
const tokenOfKey = {
  'Alt+A': '<Alt+A>', 'Alt+W': '<Alt+W>', Esc: '<Esc>', Enter: '<Enter>', Space: '<Space>',
  Backspace: '<Backspace>', PgUp: '<PgUp>', PgDn: '<PgDn>', Up: '<Up>', Down: '<Down>', Left: '<Left>',
  Right: '<Right>', Home: '<Home>', End: '<End>', '<': ',', '>': '.',
};

const tap = (p) => ({ kind: 'tap', p, token: `<click:${at(...p)}>` });
const spin = () => ({ kind: 'spin', token: `<rclick:${at(...kFree2)}>` });
const flip = () => ({ kind: 'flip', token: `<dclick:${at(...kFree)}>` });
const drag = (from, to) => ({ kind: 'drag', from, to, token: `<drag:${at(...from)},${at(...to)}>` });
const key = (name) => ({
  kind: 'key', name,
  token: tokenOfKey[name] || (/^F\d+$/.test(name) ? `<${name}>` : name.toLowerCase()),
});
const type = (text) => ({ kind: 'type', text, token: [...text].join(' ') });

// --- The desktop program as the planner ---

function freshDir() {
  const dir = mkdtempSync(join(work, 'run-'));
  for (const f of readdirSync(join(root, 'data'))) if (f.endsWith('.SOL')) copyFileSync(join(root, 'data', f), join(dir, f));
  return dir;
}

// Runs the steps and what follows them; returns the state at the end.
function desktop(steps, tail = '<dump:end> <shot:end>') {
  const dir = freshDir();
  const script = steps.map((s) => s.token).join(' ') + ' ' + tail + '\n';
  const r = spawnSync(join(nativeDir, 'tessra-headless'), ['-', '--raw', '--out', dir, '--minute', '0'],
                      { cwd: dir, input: script, encoding: 'utf8' });
  assert.equal(r.status, 0, `headless run failed: ${r.stderr}`);
  const text = readFileSync(join(dir, 'end.txt'), 'latin1');
  const lines = text.split('\n');
  const value = (k) => {
    const line = lines.find((l) => l.startsWith(k + ' '));
    return line === undefined ? undefined : line.slice(k.length + 1);
  };
  const rm = Number(value('rm')), cm = Number(value('cm')), size = Number(value('showSize'));
  const left = Math.trunc((639 - size * cm) / 2), top = Math.trunc((389 - size * rm) / 2);  // as C divides
  return {
    dir, text, value, rows: lines.slice(0, rm), rm, cm,
    cell: (r, c) => [left + c * size + Math.floor(size / 2), top + r * size + Math.floor(size / 2)],
    shot: () => new Uint8Array(readFileSync(join(dir, 'end.idx'))),
    file: (name) => new Uint8Array(readFileSync(join(dir, name))),
    screen: text.slice(text.indexOf('\nscreen\n') + 8),
  };
}

const base = (ch) => (ch > 'l' ? String.fromCharCode(ch.charCodeAt(0) - 12) : ch);

// The cells of a piece (by base letter) on a board, row-major.
function cellsOf(rows, letter) {
  const cells = [];
  rows.forEach((row, r) => [...row].forEach((ch, c) => { if (ch >= 'a' && ch <= 'x' && base(ch) === letter) cells.push([r, c]); }));
  return cells;
}
const shapeKey = (cells) => {
  const r0 = Math.min(...cells.map((p) => p[0])), c0 = Math.min(...cells.map((p) => p[1]));
  return cells.map(([r, c]) => `${r - r0}:${c - c0}`).sort().join(' ');
};

// How a piece turns: from each lie (letter and Rot) the lie a spin or a flip
// gives, and the cells of every lie around its anchor, seen on an empty
// board where the piece is moved until all of it shows.
const turnings = new Map();
function lieOf(s) {
  const man = s.value('Man'), rf = Number(s.value('Rf')), cf = Number(s.value('Cf'));
  const cells = [];
  s.rows.forEach((row, r) => [...row].forEach((ch, c) => { if (ch === man) cells.push([r - rf, c - cf]); }));
  return { id: `${man}${s.value('Rot')}`, cells, man, rf, cf };
}
function turning(letter) {
  if (turnings.has(letter)) return turnings.get(letter);
  const actions = ['spin', 'spin', 'spin', 'spin', 'flip', 'spin', 'spin', 'spin', 'spin', 'flip'];
  const t = { next: new Map(), cells: new Map() };
  let steps = [tap(label(letter))];
  let now = lieOf(desktop(steps));
  for (let i = 0; i <= actions.length; ++i) {
    if (!t.cells.has(now.id)) {
      // Moved about until the whole piece is on the board.
      for (const dr of [0, 1, -1, 2, -2, 3, -3]) {
        for (const dc of [0, 3, -3, 5]) {
          let here = now, s = null;
          if (dr || dc) {
            const board = desktop(steps);
            const hold = cellsOf(board.rows, letter)[0];
            s = desktop(steps.concat([drag(board.cell(...hold), board.cell(hold[0] + dr, hold[1] + dc))]));
            here = lieOf(s);
          }
          if (here.cells.length === 5) {
            t.cells.set(now.id, here.cells);
            break;
          }
        }
        if (t.cells.has(now.id)) break;
      }
      assert.ok(t.cells.has(now.id), `piece ${letter} in lie ${now.id} never shows whole`);
    }
    if (i === actions.length) break;
    const a = actions[i];
    steps = steps.concat([a === 'spin' ? spin() : flip()]);
    const then = lieOf(desktop(steps));
    t.next.set(`${now.id} ${a}`, then.id);
    now = then;
  }
  turnings.set(letter, t);
  return t;
}

// The spins and flips from one lie to a lie of the wanted shape.
function turnsTo(t, fromId, want) {
  const seen = new Map([[fromId, []]]);
  const queue = [fromId];
  while (queue.length) {
    const id = queue.shift();
    if (shapeKey(t.cells.get(id)) === want) return { id, actions: seen.get(id) };
    for (const a of ['spin', 'flip']) {
      const to = t.next.get(`${id} ${a}`);
      if (to && !seen.has(to)) {
        seen.set(to, seen.get(id).concat([a]));
        queue.push(to);
      }
    }
  }
  throw new Error(`no way to turn ${fromId} into ${want}`);
}

// Adds the steps that put a piece from the strip onto its cells of `target`.
function placePiece(steps, letter, target) {
  const want = target.map((p) => p).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  const t = turning(letter);
  steps.push(tap(label(letter)));
  let s = desktop(steps);
  const lie = turnsTo(t, `${s.value('Man')}${s.value('Rot')}`, shapeKey(want));
  for (const a of lie.actions) steps.push(a === 'spin' ? spin() : flip());
  if (lie.actions.length) s = desktop(steps);
  assert.equal(`${s.value('Man')}${s.value('Rot')}`, lie.id);
  const rf = Number(s.value('Rf')), cf = Number(s.value('Cf'));
  const offsets = t.cells.get(lie.id).slice().sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  const dr = want[0][0] - offsets[0][0] - rf, dc = want[0][1] - offsets[0][1] - cf;
  if (dr || dc) {
    // Held by a cell of the piece that lies on the board.
    const hold = offsets.map(([r, c]) => [rf + r, cf + c]).find(([r, c]) => r >= 0 && c >= 0 && r < s.rm && c < s.cm);
    steps.push(drag(s.cell(...hold), s.cell(hold[0] + dr, hold[1] + dc)));
    s = desktop(steps);
  }
  assert.deepEqual(cellsOf(s.rows, letter).sort((a, b) => a[0] - b[0] || a[1] - b[1]), want,
                   `piece ${letter} is not where it should be:\n${s.rows.join('\n')}`);
}

// --- The page ---

// Touches as the page has had them: moves come in with the display frame,
// after the browser said it took them, but always before their lift.
function touchCount() {
  window.downs = 0;
  window.ups = 0;
  window.addEventListener('pointerdown', () => ++window.downs, true);
  window.addEventListener('pointerup', () => ++window.ups, true);
  window.addEventListener('pointercancel', () => ++window.ups, true);
}

async function phonePage() {
  const context = await browser.newContext(kPhone);
  await context.addInitScript(noonClock);
  await context.addInitScript(touchCount);
  if (process.env.TESSRA_PHONE_EVERY_STEP)
    await context.addInitScript(() => {
      window.evlog = [];
      for (const t of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'click', 'keydown'])
        window.addEventListener(t, (e) => window.evlog.push([t, e.target.id || e.target.tagName, e.code, e.pointerId, Math.round(e.clientX), Math.round(e.clientY),
                                                              Math.round(performance.now()), TessraPage.status.keysSent]), true);
    });
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  const url = `http://127.0.0.1:${server.address().port}/`;
  await page.goto(url);
  await page.waitForFunction(() => TessraPage.status.presents > 0 && TessraPage.status.wait === 'delay' &&
                             TessraPage.status.sleepMs === 2500, null, { timeout: 30000 });
  return { context, page, cdp: await context.newCDPSession(page) };
}

async function settled(page) {
  await page.waitForFunction(() => {
    const s = TessraPage.status;
    return s.keysTaken === s.keysSent && (s.wait === 'key' || (s.idle && s.wait === 'delay'));
  }, null, { timeout: 120000 });
}

async function toPage(page, [x, y]) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return [b.left, b.top, b.width, b.height];
  });
  return { x: r[0] + (x + 0.5) * r[2] / W, y: r[1] + (y + 0.5) * r[3] / H };
}

// One step in the page, by touch only.
async function play(ph, step) {
  const { page, cdp } = ph;
  const touch = async (type, points) => {
    const touchPoints = [];
    for (const p of points) touchPoints.push(await toPage(page, p));
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  };
  const [downs, ups] = await page.evaluate(() => [window.downs, window.ups]);
  const delivered = (d, u) => page.waitForFunction(([d, u]) => window.downs >= d && window.ups >= u, [downs + d, ups + u]);
  switch (step.kind) {
    case 'tap':
      await touch('touchStart', [step.p]);
      await touch('touchEnd', []);
      await delivered(1, 1);
      break;
    case 'spin':
      await touch('touchStart', [kFree]);
      await touch('touchStart', [kFree, kFree2]);
      await touch('touchEnd', []);
      await delivered(2, 2);
      break;
    case 'flip':
      for (let i = 0; i < 2; ++i) {
        await touch('touchStart', [kFree]);
        await touch('touchEnd', []);
      }
      await delivered(2, 2);
      break;
    case 'drag': {
      await touch('touchStart', [step.from]);
      await delivered(1, 0);
      await settled(page);  // the piece is in hand before it moves
      const n = 5;
      for (let i = 1; i <= n; ++i)
        await touch('touchMove', [[step.from[0] + (step.to[0] - step.from[0]) * i / n,
                                   step.from[1] + (step.to[1] - step.from[1]) * i / n]]);
      await touch('touchEnd', []);
      await delivered(1, 1);
      break;
    }
    case 'key': {
      const sent = await page.evaluate(() => TessraPage.status.keysSent);
      const button = page.getByRole('button', { name: step.name, exact: true });
      await button.tap({ timeout: 10000 });
      await page.waitForFunction((n) => TessraPage.status.keysSent > n, sent);  // the click comes after the lift
      break;
    }
    case 'type': {
      const sent = await page.evaluate(() => TessraPage.status.keysSent);
      await page.keyboard.insertText(step.text);  // as a phone's keyboard gives it: no key events
      await page.waitForFunction(([n, k]) => TessraPage.status.keysSent >= n + k, [sent, step.text.length]);
      break;
    }
  }
  await settled(page);
}

async function frame(page) {
  const b64 = await page.evaluate(() => toBase64(TessraPage.frame()));
  return new Uint8Array(Buffer.from(b64, 'base64'));
}

async function samePicture(page, ref, what) {
  const got = await frame(page), want = ref.shot();
  let bad = 0, first = -1;
  for (let i = 0; i < W * H; ++i) if (got[i] !== want[i]) { if (first < 0) first = i; ++bad; }
  assert.equal(bad, 0, `${what}: ${bad} pixels differ, the first at x=${first % W} y=${Math.floor(first / W)}` +
               ` (colour ${got[first]} in the page, ${want[first]} on the desktop)`);
}

const shown = (page) => page.evaluate(() => TessraPage.status.pad);
const screenText = (page) => page.evaluate(() => TessraPage.screenText());
let shotNo = 0;
async function look(page, name) {
  await page.screenshot({ path: join(shotDir, `${String(++shotNo).padStart(2, '0')}-${name}.png`) });
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'tessra-phone-'));
  mkdirSync(shotDir, { recursive: true });
  server = await serve(webDir);
  browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

test('on a phone the picture fills the width upright and the height on its side, all of it on screen', async () => {
  const ph = await phonePage();
  const { page } = ph;
  try {
    await settled(page);
    const layout = () => page.evaluate(() => {
      const c = document.getElementById('screen').getBoundingClientRect();
      const p = document.getElementById('pad').getBoundingClientRect();
      return {
        canvas: [c.left, c.top, c.right, c.bottom], pad: [p.left, p.top, p.right, p.bottom],
        view: [innerWidth, innerHeight], dpr: devicePixelRatio,
        scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
        smooth: getComputedStyle(document.getElementById('screen')).imageRendering,
        touch: getComputedStyle(document.getElementById('screen')).touchAction,
      };
    });
    const inside = (l, box) => box[0] >= 0 && box[1] >= 0 && box[2] <= l.view[0] + 0.01 && box[3] <= l.view[1] + 0.01;
    let l = await layout();
    assert.deepEqual(l.view, [390, 844], 'the page is laid out at the phone\'s own width');
    assert.equal(l.canvas[2] - l.canvas[0], 390);
    assert.ok(inside(l, l.canvas) && inside(l, l.pad), JSON.stringify(l));
    assert.ok(l.pad[1] >= l.canvas[3] - 0.01, 'the keys lie under the picture');
    assert.ok(l.scroll[0] <= 390 && l.scroll[1] <= 844, 'nothing to scroll');
    assert.ok(['pixelated', 'crisp-edges'].includes(l.smooth), l.smooth);
    assert.equal(l.touch, 'none');
    await look(page, 'portrait');

    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().height === 390);
    l = await layout();
    assert.ok(inside(l, l.canvas) && inside(l, l.pad), JSON.stringify(l));
    assert.ok(l.pad[0] >= l.canvas[2] - 0.01, 'the keys lie beside the picture');
    await look(page, 'landscape');

    // A pinch on the picture is neither a spin nor a page zoom.
    await page.setViewportSize({ width: 390, height: 844 });
    await play(ph, tap(label('g')));
    const before = await frame(page);
    const { cdp } = ph;
    const p1 = await toPage(page, [300, 150]), p2 = await toPage(page, [340, 200]);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [p1] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [p1, p2] });
    for (let i = 1; i <= 5; ++i)
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [
        { x: p1.x - 12 * i, y: p1.y - 12 * i }, { x: p2.x + 12 * i, y: p2.y + 12 * i }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await settled(page);
    assert.deepEqual(await frame(page), before, 'a pinch changed the picture');
    assert.equal(await page.evaluate(() => visualViewport.scale), 1);
    assert.deepEqual(problems, []);
  } finally {
    await ph.context.close();
  }
});

test('by touch alone: a board filled and stored, help, Tenacians, a board change, Wedgora, quit', async () => {
  // The planned game. A stored 6X10 solution, mirrored, is a new one.
  const stored = desktop([key('F2'), key('T')]).rows;
  const target = stored.map((row) => [...row].reverse().join(''));
  const steps = [];
  const checks = [];  // [index into steps after which to compare, name, pad keys expected or null]
  const mark = (name, pad = null) => checks.push([steps.length, name, pad]);
  mark('start', ['Alt+A', 'X', 'N', 'B', 'W', 'Alt+W', '<', '>', 'M', 'F1', 'F2', 'F3', 'Shift+F3', 'F4', 'F5', 'F6', 'F12', 'Q']);
  for (const letter of 'abcdefghijkl') placePiece(steps, letter, cellsOf(target, letter));
  mark('filled');
  steps.push(key('Alt+A'));
  mark('question', ['Y', 'N']);
  steps.push(key('Y'));
  mark('stored');
  steps.push(key('F1'));
  mark('help', ['PgUp', 'PgDn', 'Esc']);
  steps.push(key('PgDn'), key('PgDn'), key('PgDn'));
  mark('help-last');
  steps.push(key('PgUp'), key('Esc'));
  mark('help-left');

  // Tenacians, one player: six pieces dealt, placed where the solution has them.
  steps.push(key('F4'));
  mark('sign-in', ['Backspace', 'Enter']);
  steps.push(type('ALICE'), key('Enter'), key('Enter'), key('N'));
  mark('dealt', ['Alt+A', 'X', 'Esc', 'W', 'Alt+W', '<', '>', 'M', 'F1', 'F5', 'Q']);
  let s = desktop(steps);
  const pool = s.value('nxManA');
  const mine = [...'abcdefghijkl'].filter((ch, i) => pool[i] !== 'z');
  assert.equal(mine.length, 6, pool);
  for (const letter of mine) placePiece(steps, letter, cellsOf(target, letter));
  mark('six-placed');
  steps.push(key('Alt+A'));
  s = desktop(steps);
  if (s.value('keyWait') === 'yesNo') steps.push(key('N'));
  mark('scored', ['N', 'Esc', 'W', 'Alt+W', '<', '>', 'M', 'F1', 'F2', 'F5', 'Q']);
  steps.push(key('Esc'));
  mark('leave-tenacians', ['Esc', 'Space']);
  steps.push(key('Esc'));

  // A board change, then Wedgora on it: two turns and the round's end.
  steps.push(key('B'));
  mark('board-menu', ['3', '4', '5', '6', '7', '8', '9', 'Esc']);
  steps.push(key('5'));
  mark('5X12');
  steps.push(key('F3'), type('BOB'), key('Enter'), type('EVE'), key('Enter'));
  mark('wedgora', ['K', 'N', 'X', 'Esc', 'W', 'Alt+W', '<', '>', 'M', 'F1', 'F2', 'Q']);
  steps.push(tap(label('a')), key('K'), tap(label('b')));
  s = desktop(steps);
  const bar = cellsOf(s.rows, 'b')[0];
  steps.push(drag(s.cell(...bar), s.cell(s.rm - 1, bar[1])), key('K'));  // clear of the X
  mark('two-turns');
  steps.push(key('N'));
  mark('round-over');
  steps.push(key('Esc'), key('Esc'));
  mark('puzzle-again');
  steps.push(key('Q'));
  mark('quit-asked', ['Q', 'Esc']);
  steps.push(key('Q'));
  mark('exit', ['Space']);

  // The same game in the page, checked against the desktop's picture.
  const ph = await phonePage();
  const { page } = ph;
  try {
    await settled(page);
    let done = 0;
    for (const [upto, name, pad] of checks) {
      for (; done < upto; ++done) {
        try {
          await play(ph, steps[done]);
        } catch (e) {
          e.message = `step ${done} (${steps[done].token}): ${e.message}`;
          if (process.env.TESSRA_PHONE_EVERY_STEP)
            console.log(JSON.stringify(await page.evaluate(() => [window.evlog.slice(-12), TessraPage.status.pad,
                                                                  TessraPage.status.keysSent, TessraPage.status.wait])));
          throw e;
        }
        if (process.env.TESSRA_PHONE_EVERY_STEP) {
          // Slow, for finding where page and desktop part.
          const ref = desktop(steps.slice(0, done + 1));
          try {
            await samePicture(page, ref, `step ${done} ` + steps.slice(Math.max(0, done - 4), done + 1).map((x) => x.token).join(' '));
          } catch (e) {
            await look(page, `step${done}`);
            console.log(JSON.stringify((await page.evaluate(() => window.evlog)).slice(-30)));
            copyFileSync(join(ref.dir, 'end.png'), join(shotDir, `${String(shotNo).padStart(2, '0')}-step${done}-desktop.png`));
            throw e;
          }
        }
      }
      const ref = desktop(steps.slice(0, upto));
      await look(page, name);
      copyFileSync(join(ref.dir, 'end.png'), join(shotDir, `${String(shotNo).padStart(2, '0')}-${name}-desktop.png`));
      await samePicture(page, ref, name);
      if (pad) assert.deepEqual(await shown(page), pad, `keys shown at ${name}`);
      if (name === 'question') assert.match(await screenText(page), /Store this new solution\?/);
      if (name === 'stored') {
        const kept = await page.evaluate(() => localStorage.getItem('tessra/file/6X10.SOL'));
        assert.ok(kept, 'the stored file is not kept');
        const bytes = new Uint8Array(Buffer.from(kept, 'base64'));
        assert.deepEqual(bytes, ref.file('6X10.SOL'));
        assert.equal(bytes.length, readFileSync(join(root, 'data', '6X10.SOL')).length + 38);
      }
      if (name === 'sign-in') {
        // The phone's keyboard comes up for the name.
        const field = await page.evaluate(() => [document.activeElement.id, document.activeElement.inputMode]);
        assert.deepEqual(field, ['typing', 'text']);
      }
      if (name === 'filled' || name === 'two-turns') {
        // Leaving now would lose the board: the browser asks first.
        assert.equal(await page.evaluate(() => {
          const e = new Event('beforeunload', { cancelable: true });
          window.dispatchEvent(e);
          return e.defaultPrevented;
        }), true);
      }
    }
    await page.getByRole('button', { name: 'Space', exact: true }).tap();  // the game ends: no more waits
    await page.waitForFunction(() => TessraPage.status.ended !== null);
    assert.deepEqual(await shown(page), []);
    await look(page, 'ended');
    assert.deepEqual(problems, []);
  } finally {
    await ph.context.close();
  }
});
