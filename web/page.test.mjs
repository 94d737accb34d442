// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a web page, driven by keys in headless Chromium and compared
// with the headless back end of the desktop build: what the canvas shows
// must be the very picture the desktop game draws for the same keys.
//   node --test web/page.test.mjs   (after building build/ and build-web/)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import { noonClock } from './page-fixtures.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const nativeDir = resolve(process.env.TESSRA_BUILD || join(root, 'build'));
const webDir = resolve(process.env.TESSRA_WEB_BUILD || join(root, 'build-web'));
const browserPath = process.env.TESSRA_CHROMIUM || '/usr/bin/chromium';
const W = 640, H = 480;

let server, browser, context, page, url, work;
const problems = [];  // console errors and uncaught exceptions of every page

// --- The desktop build's pictures for the same keys ---

function freshDir(withShipped) {
  const dir = mkdtempSync(join(work, 'run-'));
  if (withShipped)
    for (const f of readdirSync(join(root, 'data')))
      if (f.endsWith('.SOL')) copyFileSync(join(root, 'data', f), join(dir, f));
  return dir;
}

// Runs the headless program in DIR (its working directory) from SCRIPT.
function headless(dir, script) {
  const r = spawnSync(join(nativeDir, 'tessra-headless'), ['-', '--raw', '--out', dir, '--minute', '0'],
                      { cwd: dir, input: script, encoding: 'utf8' });
  assert.equal(r.status, 0, `headless run failed: ${r.stderr}`);
  return {
    shot: (name) => new Uint8Array(readFileSync(join(dir, name + '.idx'))),
    dump: (name) => readFileSync(join(dir, name + '.txt'), 'latin1'),
    file: (name) => new Uint8Array(readFileSync(join(dir, name))),
    tones: () => readFileSync(join(dir, 'tones.txt'), 'utf8').trim().split('\n').filter(Boolean)
      .map((line) => Number(line.split(' ')[1])),
  };
}

function dumpValue(dump, key) {
  const line = dump.split('\n').find((l) => l.startsWith(key + ' '));
  assert.ok(line, `no ${key} in the dump`);
  return line.slice(key.length + 1);
}

// --- The page ---

// Keys and display frames as the page sees them.
function pageWatch() {
  // Whether each key reached the page with the browser's own use stopped.
  window.keyLog = [];
  window.addEventListener('keydown', (e) => window.keyLog.push([e.code, e.defaultPrevented]));
  window.frameTicks = 0;
  const tick = () => {
    window.frameTicks++;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// The game waits for a key, every key handed over has been taken, and so the
// canvas holds the finished picture.
async function settled() {
  await page.waitForFunction(() => {
    const s = TessraPage.status;
    return s.keysTaken === s.keysSent && (s.wait === 'key' || (s.idle && s.wait === 'delay'));
  }, null, { timeout: 60000 });
}

async function keys(...names) {
  for (const k of names) await page.keyboard.press(k);
  await settled();
}

// For each canvas pixel, the palette entries (bit i: entry i) whose colour it
// shows, under the palette the page last drew with.
async function canvasIndexes() {
  const b64 = await page.evaluate(() => canvasMasks());
  const buf = Buffer.from(b64, 'base64');
  return new Uint16Array(buf.buffer, buf.byteOffset, W * H);
}

// Put into the page: the canvas as palette masks, base64.
function canvasMasksInPage() {
  window.canvasMasks = () => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    const pal = TessraPage.status.palette;
    const masks = new Uint16Array(640 * 480);
    for (let i = 0; i < masks.length; ++i) {
      const rgb = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
      let m = 0;
      for (let k = 0; k < 16; ++k) if (pal[k] === rgb) m |= 1 << k;
      masks[i] = m;
    }
    return toBase64(new Uint8Array(masks.buffer));
  };
}

function assertSamePicture(masks, idx, what) {
  assert.equal(idx.length, W * H, `${what}: reference is not 640x480`);
  let bad = 0, first = -1;
  for (let i = 0; i < W * H; ++i)
    if (!((masks[i] >> idx[i]) & 1)) {
      if (first < 0) first = i;
      ++bad;
    }
  assert.equal(bad, 0, `${what}: ${bad} pixels differ, the first at x=${first % W} y=${Math.floor(first / W)}` +
               (first >= 0 ? ` (desktop colour ${idx[first]}, canvas entries mask ${masks[first]})` : ''));
}

// The canvas's palette entries and the game's own frame, read in one go.
async function canvasAndFrame() {
  const [masks, frame] = await page.evaluate(() => [canvasMasks(), toBase64(TessraPage.frame())]);
  const buf = Buffer.from(masks, 'base64');
  return [new Uint16Array(buf.buffer, buf.byteOffset, W * H), new Uint8Array(Buffer.from(frame, 'base64'))];
}

// The colour indexes of the game's own picture in the page.
async function pageFrame() {
  const b64 = await page.evaluate(() => toBase64(TessraPage.frame()));
  return new Uint8Array(Buffer.from(b64, 'base64'));
}

async function screenText() { return page.evaluate(() => TessraPage.screenText()); }

// The board as the canvas shows it: each cell's commonest colour, named by
// the piece that has that colour in the desktop picture.
function boardFromCanvas(masks, idx, dump) {
  const rm = Number(dumpValue(dump, 'rm')), cm = Number(dumpValue(dump, 'cm'));
  const s = Number(dumpValue(dump, 'showSize'));
  const rows = dump.split('\n').slice(0, rm);
  const left = Math.floor((639 - s * cm) / 2), top = Math.floor((389 - s * rm) / 2);
  const commonest = (pick, r, c) => {
    const count = new Map();
    for (let y = top + r * s + 1; y < top + r * s + s; ++y)
      for (let x = left + c * s + 1; x < left + c * s + s; ++x) {
        const v = pick(y * W + x);
        count.set(v, (count.get(v) || 0) + 1);
      }
    return [...count.entries()].sort((a, b) => b[1] - a[1])[0][0];
  };
  const letterOf = new Map();
  for (let r = 0; r < rm; ++r)
    for (let c = 0; c < cm; ++c) {
      const colour = commonest((i) => idx[i], r, c);
      const known = letterOf.get(colour);
      assert.ok(known === undefined || known === rows[r][c], `two pieces share colour ${colour}`);
      letterOf.set(colour, rows[r][c]);
    }
  const read = [];
  for (let r = 0; r < rm; ++r) {
    let line = '';
    for (let c = 0; c < cm; ++c) {
      const mask = commonest((i) => masks[i], r, c);
      const colours = [...letterOf.keys()].filter((k) => (mask >> k) & 1);
      line += colours.length === 1 ? letterOf.get(colours[0]) : '?';
    }
    read.push(line);
  }
  return { read, rows };
}

async function openPage() {
  await page.goto(url);
  await page.waitForFunction(() => TessraPage.status.presents > 0 && TessraPage.status.wait === 'delay' &&
                             TessraPage.status.sleepMs === 2500, null, { timeout: 30000 });
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'tessra-web-'));
  server = await serve(webDir);
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
  context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  await context.addInitScript(noonClock);
  await context.addInitScript(pageWatch);
  await context.addInitScript(canvasMasksInPage);
  page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

test('the page starts with the title and then the main screen of the desktop game', async () => {
  const ref = headless(freshDir(true), '<shot-at-pause:title> <shot:main>\n');
  await openPage();
  // Both read at one moment: on a busy machine the title's pause may end
  // between two reads.
  const [title, frame] = await canvasAndFrame();
  assertSamePicture(title, ref.shot('title'), 'title');
  // The canvas shows the game's own picture through the palette in force.
  assertSamePicture(title, frame, 'title frame');

  await settled();
  assertSamePicture(await canvasIndexes(), ref.shot('main'), 'main screen');
  // The canvas is drawn one pixel per pixel, scaled by whole steps.
  const size = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return [c.width, c.height, c.getBoundingClientRect().width, c.getBoundingClientRect().height];
  });
  assert.deepEqual(size, [640, 480, 1280, 960]);
  assert.deepEqual(problems, []);
});

test('typed keys reach the game: Alt+A finds the first 6X10 solution, known from the shipped file', async () => {
  await keys('Alt+KeyA');
  const ref = headless(freshDir(true), '<Alt+A> <shot:solved> <dump:solved>\n');
  const masks = await canvasIndexes();
  const { read, rows } = boardFromCanvas(masks, ref.shot('solved'), ref.dump('solved'));
  assert.deepEqual(read, rows);
  assert.ok(rows.every((row) => /^[a-x]{10}$/.test(row)), `not a full board: ${rows.join('/')}`);
  assertSamePicture(masks, ref.shot('solved'), 'solved board');
  assert.match(await screenText(), /Known Solution/);
  // The file was only read: nothing of it goes into the browser's storage.
  assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), []);
  // The speaker played what the desktop game plays.
  const tones = await page.evaluate(() => TessraPage.status.tones.map((t) => t[1]));
  assert.deepEqual(tones, ref.tones());
  // Keys the browser has uses of its own are the game's while the page has focus.
  await keys('F1');
  await keys('Escape');
  await keys('Control+KeyS', 'Alt+KeyF', 'F10', 'Tab', 'ArrowDown');
  const log = await page.evaluate(() => window.keyLog);
  assert.ok(log.length >= 7);
  for (const [code, prevented] of log) assert.ok(prevented, `${code} went on to the browser`);
  await page.keyboard.press('Control+KeyC');
  await page.waitForFunction(() => /DOS desperately tries to interrupt!/.test(TessraPage.screenText()));
  assert.deepEqual(problems, []);
});

test('the solutions browser pages through the shipped file as on the desktop', async () => {
  await openPage();
  await settled();
  await keys('F2');
  const ref = headless(freshDir(true), '<F2> <shot:first> <End> <shot:last>\n');
  assertSamePicture(await canvasIndexes(), ref.shot('first'), 'first page of 6X10.SOL');
  await keys('End');
  assertSamePicture(await canvasIndexes(), ref.shot('last'), 'last page of 6X10.SOL');
  await keys('Escape');
  assert.deepEqual(problems, []);
});

test('a stored solution is still known after the page is reloaded', async () => {
  const dir = freshDir(true);
  await openPage();  // a fresh game: the keys so far drew nicknames
  await settled();
  await keys('KeyB', 'Digit8', 'Escape', 'Alt+KeyA');
  assert.match(await screenText(), /Store this new solution\? "Y"es or "N"o/);
  await keys('KeyY');
  const first = headless(dir, 'B 8 <Esc> <Alt+A> Y <shot:stored>\n');
  assertSamePicture(await canvasIndexes(), first.shot('stored'), 'solution stored');
  const kept = await page.evaluate(() => localStorage.getItem('tessra/file/8X8.SOL'));
  assert.ok(kept, 'the new file is not in the browser storage');
  assert.deepEqual(new Uint8Array(Buffer.from(kept, 'base64')), first.file('8X8.SOL'));

  await openPage();
  await settled();
  await keys('KeyB', 'Digit8', 'Escape', 'Alt+KeyA');
  const second = headless(dir, 'B 8 <Esc> <Alt+A> <shot:known>\n');
  assertSamePicture(await canvasIndexes(), second.shot('known'), 'known solution');
  assert.match(await screenText(), /Known Solution/);
  assert.deepEqual(problems, []);
});

test('a table written beside the old one and renamed over it is kept too', async () => {
  const dir = freshDir(true);
  const table = Buffer.alloc(12 * 25, ' ');
  for (let i = 0; i < 12; ++i) {
    table.write(`${i + 1}) PLAYER${i}`.padEnd(23).slice(0, 23), i * 25, 'latin1');
    table.write('\r\n', i * 25 + 23, 'latin1');
  }
  writeFileSync(join(dir, 'RUGGED.TEN'), table);
  const ref = headless(dir, '<F5> <shot:table>\n');
  // As the game replaces its table: the new one in full, then renamed.
  const kept = await page.evaluate((b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    FS.writeFile('/tessra/RUGGED.NEW', bytes);
    FS.rename('/tessra/RUGGED.NEW', '/tessra/RUGGED.TEN');
    return Object.keys(localStorage).filter((k) => k.startsWith('tessra/file/RUGGED')).sort();
  }, table.toString('base64'));
  assert.deepEqual(kept, ['tessra/file/RUGGED.TEN']);
  await openPage();
  await settled();
  await keys('F5');
  assertSamePicture(await canvasIndexes(), ref.shot('table'), 'record table');
  assert.deepEqual(problems, []);
});

test('a search that runs on leaves the page free and stops at a key', async () => {
  await openPage();
  await settled();
  await keys('F12');  // continuous: from solution to solution, all of them known
  await page.keyboard.press('Alt+KeyA');
  // Every finished redraw is shown (one may be waiting for its frame as the
  // counts are read), and at most one per display frame.
  const sample = () => page.evaluate(() => [TessraPage.status.presents, TessraPage.redraws(), window.frameTicks]);
  const [p0, r0, f0] = await sample();
  await page.waitForFunction((n) => TessraPage.redraws() > n + 30, r0);
  const [p1, r1, f1] = await sample();
  assert.ok(p1 - p0 >= r1 - r0 - 1, `${r1 - r0} redraws, ${p1 - p0} shown`);
  assert.ok(p1 - p0 <= f1 - f0 + 2, `${p1 - p0} pictures shown in ${f1 - f0} display frames`);
  assert.equal(await page.evaluate(() => TessraPage.status.idle), false);
  await keys('Space');  // any key pauses the search
  assert.match(await screenText(), /Running at Full Speed/);
  assert.deepEqual(problems, []);
});

test('the computer thinks without freezing the page, and a key typed meanwhile still counts', async () => {
  await openPage();
  await settled();
  await keys('Shift+F3', 'KeyA', 'KeyN', 'KeyN', 'Enter', 'Digit4', 'Enter');
  assert.match(await screenText(), /CPU 4/);
  // At noon the player begins; K gives the first move to the computer, whose
  // level 4 thinks for over a second on the open board.
  const f0 = await page.evaluate(() => window.frameTicks);
  const t0 = Date.now();
  await page.keyboard.press('KeyK');
  await page.waitForTimeout(800);
  const f1 = await page.evaluate(() => window.frameTicks);
  await page.keyboard.press('KeyM');  // typed while it thinks or moves its piece
  await settled();
  console.log(`# the computer's turn took ${Date.now() - t0} ms in the page`);
  assert.ok(f1 - f0 >= 20, `only ${f1 - f0} display frames in 0.8 s while the computer thought`);
  const text = await screenText();
  assert.match(text, /Stealth Mode/);  // M came through after the computer's turn
  assert.deepEqual(problems, []);
});

test('a round kept in the page is reviewed from the pad, as the desktop game reviews it', async () => {
  await openPage();
  await settled();
  const round = ['Shift+F3', 'KeyA', 'KeyN', 'KeyN', 'Enter', 'Digit1', 'Enter', 'KeyK', 'KeyN'];
  assert.ok(!(await page.evaluate(() => TessraPage.status.pad)).includes('Alt+R'), 'no review before a round');
  await keys(...round);
  await settled();
  const ref = headless(freshDir(true), '<ext:0x56> a n n <Enter> 1 <Enter> K N <shot:ended> <Alt+R> <shot:review>\n');
  assertSamePicture(await canvasIndexes(), ref.shot('ended'), 'the round ended');
  assert.ok((await page.evaluate(() => TessraPage.status.pad)).includes('Alt+R'), 'the review key once a round is kept');
  await page.getByRole('button', { name: 'Alt+R', exact: true }).click();
  await settled();
  assertSamePicture(await canvasIndexes(), ref.shot('review'), 'the review');
  assert.deepEqual(await page.evaluate(() => TessraPage.status.pad), ['Left', 'Right', 'Up', 'Down', 'Home', 'End', 'Esc']);
  await keys('Escape');
  await settled();
  assertSamePicture(await canvasIndexes(), ref.shot('ended'), 'the screen left');
  assert.deepEqual(problems, []);
});

test('a break before the game has a handler for it ends the game, as in the window', async () => {
  await openPage();  // the title: no handler yet
  await page.keyboard.press('Control+KeyC');
  await page.waitForFunction(() => TessraPage.status.ended !== null);
  assert.equal(await page.evaluate(() => TessraPage.status.ended), 130);
  assert.match(await page.evaluate(() => document.getElementById('ended').textContent), /Tessra has ended/);
  assert.deepEqual(problems, []);
});

test('quitting plays the exit animation, then the page says the game has ended', async () => {
  await openPage();
  await settled();
  await keys('KeyQ', 'KeyQ');
  const ref = headless(freshDir(true), 'Q Q <shot:exit>\n');
  assertSamePicture(await canvasIndexes(), ref.shot('exit'), 'exit animation');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => TessraPage.status.ended !== null);
  const line = await page.evaluate(() => {
    const e = document.getElementById('ended');
    return e.hidden ? '' : e.textContent;
  });
  assert.match(line, /Tessra has ended/);
  assert.deepEqual(problems, []);
});

// --- The pointer: the same paths as the desktop's pointer tokens ---

const kCell = 57, kLeft = 34, kTop = 23;  // 6X10 at the start size
const cell = (row, col) => [kLeft + col * kCell + 28, kTop + row * kCell + 28];
const label = (i) => [[0, 45, 110, 165, 220, 275, 330, 385, 440, 495, 550, 605][i] + 3, 474];

// Picture pixel to page position, through the canvas's scaling on the page.
async function toPage([x, y]) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return [b.left, b.top, b.width, b.height];
  });
  return [r[0] + (x + 0.5) * r[2] / W, r[1] + (y + 0.5) * r[3] / H];
}

async function click(at, button = 'left') {
  const [x, y] = await toPage(at);
  await page.mouse.click(x, y, { button });
  await settled();
}

async function drag(from, to) {
  const [x1, y1] = await toPage(from), [x2, y2] = await toPage(to);
  await page.mouse.move(x1, y1);
  await page.mouse.down();
  await settled();  // the press's key is taken before the piece is moved
  await page.mouse.move(x2, y2, { steps: 6 });
  await page.mouse.up();
  await settled();
}

const xy = ([x, y]) => `${x},${y}`;

test('the mouse plays as the desktop pointer does: strip, board, drag off the edge, buttons, wheel', async () => {
  await openPage();
  await settled();
  await click(label(0));                         // the X from the pool
  await click(label(5));                         // the F, which now is in hand
  await drag(cell(1, 1), cell(-1, -3));          // the X picked up by the drag, off the board: back off
  await click([600, 30], 'right');               // D on the X: refused
  await click(label(3));                         // the piece 4
  await click([600, 30], 'right');               // D
  await page.mouse.wheel(0, -200);               // two notches away: D D
  await settled();
  await click([5, 5], 'middle');                 // F
  await click(cell(4, 9));                       // nothing there
  const ref = headless(freshDir(true), `<click:${xy(label(0))}> <click:${xy(label(5))}> ` +
    `<drag:${xy(cell(1, 1))},${xy(cell(-1, -3))}> <rclick:600,30> <click:${xy(label(3))}> <rclick:600,30> ` +
    `<wheel:2> <mclick:5,5> <click:${xy(cell(4, 9))}> <shot:end> <dump:end>\n`);
  assert.match(ref.dump('end'), /^progA a:1:0:0 f:/m);
  assertSamePicture(await canvasIndexes(), ref.shot('end'), 'board played by mouse');
  const tones = await page.evaluate(() => TessraPage.status.tones.map((t) => t[1]));
  assert.deepEqual(tones, ref.tones());
  assert.deepEqual(problems, []);
});

test('a click on a piece during a search is its key', async () => {
  await openPage();
  await settled();
  await keys('F12');  // continuous: the search runs on from solution to solution
  await page.keyboard.press('Alt+KeyA');
  // Once a solution is up, the search runs on; the X, its first piece, stays there for long.
  await page.waitForFunction(() => /Known Solution/.test(TessraPage.screenText()));
  const [x, y] = await toPage(cell(1, 2));
  await page.mouse.click(x, y);
  await settled();
  assert.match(await screenText(), /You got it/);
  assert.doesNotMatch(await screenText(), /Running at/);
  assert.deepEqual(problems, []);
});

test('a click in the solutions browser takes that board over', async () => {
  await openPage();
  await settled();
  await keys('F2');
  await page.mouse.wheel(0, -100);  // a page on
  await settled();
  await click([131 + 40, 79 + 30]);  // second column, second row
  const ref = headless(freshDir(true), '<F2> <wheel:1> <click:171,109> <shot:taken> <dump:taken>\n');
  assert.match(ref.dump('taken'), /Now using Solution #37/);
  assertSamePicture(await canvasIndexes(), ref.shot('taken'), 'board taken over by a click');
  assert.deepEqual(problems, []);
});

test('touch: a tap takes a piece, a drag moves it, a two-finger tap spins it', async () => {
  const touchContext = await browser.newContext({ viewport: { width: 1280, height: 1000 }, hasTouch: true });
  await touchContext.addInitScript(noonClock);
  await touchContext.addInitScript(pageWatch);
  await touchContext.addInitScript(canvasMasksInPage);
  const touchPage = await touchContext.newPage();
  touchPage.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  const saved = page;
  page = touchPage;
  try {
    await openPage();
    await settled();
    const cdp = await touchContext.newCDPSession(page);
    const touch = async (type, points) => {
      const touchPoints = [];
      for (const p of points) {
        const [x, y] = await toPage(p);
        touchPoints.push({ x, y });
      }
      await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    };
    const tap = async (at) => {
      await touch('touchStart', [at]);
      await touch('touchEnd', []);
      await settled();
    };
    await tap(label(6));                      // the piece 7, which lies in the corner
    const ref0 = headless(freshDir(true), `<click:${xy(label(6))}> <dump:taken>\n`);
    const board = ref0.dump('taken').split('\n').slice(0, 6);
    assert.equal(board[1][0], 'g', board.join('/'));
    await touch('touchStart', [cell(1, 0)]);  // any of its cells will do
    await settled();
    for (const to of [cell(2, 2), cell(3, 3), cell(3, 5)]) await touch('touchMove', [to]);
    await touch('touchEnd', []);
    await settled();
    await touch('touchStart', [[600, 30]]);   // two fingers: spin
    await touch('touchStart', [[600, 30], [620, 60]]);
    await touch('touchEnd', []);
    await settled();
    await tap(label(1));                      // the piece 2
    const ref = headless(freshDir(true), `<click:${xy(label(6))}> <drag:${xy(cell(1, 0))},${xy(cell(3, 5))}> ` +
      `<rclick:600,30> <click:${xy(label(1))}> <shot:end> <dump:end>\n`);
    assert.match(ref.dump('end'), /^progA g:2:/m);
    assertSamePicture(await canvasIndexes(), ref.shot('end'), 'board played by touch');
    assert.deepEqual(problems, []);
  } finally {
    page = saved;
    await touchContext.close();
  }
});

// --- Keyboard layouts: keys as a German or French keyboard reports them ---

// Each event: its place (code), the character it types (key), the modifiers.
async function layoutKeys(...events) {
  for (const ev of events)
    await page.evaluate((ev) => {
      const init = Object.assign({ bubbles: true, cancelable: true }, ev);
      window.dispatchEvent(new KeyboardEvent('keydown', init));
      window.dispatchEvent(new KeyboardEvent('keyup', init));
    }, ev);
  await settled();
}
const key = (code, typed, more) => Object.assign({ code, key: typed }, more);
const shifted = { shiftKey: true };

// The files of earlier tests go, in both of the page's stores.
async function forgetStoredFiles() {
  await page.evaluate(() => new Promise((resolve) => {
    localStorage.clear();
    const q = indexedDB.deleteDatabase('tessra');
    q.onsuccess = q.onerror = q.onblocked = () => resolve();
  }));
}

test('a German keyboard: the printed Y stores, "-" takes piece 11, "<" zooms, Shift+7 removes piece 7', async () => {
  await openPage();
  await forgetStoredFiles();
  await openPage();
  await settled();
  await layoutKeys(key('KeyB', 'b'), key('Digit8', '8'), key('Escape', 'Escape'), key('KeyA', 'a', { altKey: true }));
  assert.match(await screenText(), /Store this new solution\? "Y"es or "N"o/);
  await layoutKeys(key('KeyZ', 'y'));  // where a US keyboard has its Z
  assert.match(await screenText(), /New solution stored/);
  await layoutKeys(key('Slash', '-'), key('IntlBackslash', '<'), key('IntlBackslash', '>', shifted),
                   key('IntlBackslash', '<'), key('Digit7', '/', shifted), key('KeyY', 'z'),
                   key('Equal', 'Dead'),                                              // the row's "="
                   key('KeyQ', '@', { ctrlKey: true, altKey: true, modifierAltGraph: true }),  // AltGr+Q
                   key('BracketLeft', 'ü'));
  const ref = headless(freshDir(true), 'B 8 <Esc> <Alt+A> Y - < > < & z = @ <key:129> <shot:end>\n');
  assertSamePicture(await canvasIndexes(), ref.shot('end'), 'German keys');
  assert.deepEqual(problems, []);
});

test('a French keyboard: M, the digit row plain and with Shift, the period, then Q Q quits', async () => {
  await openPage();
  await settled();
  await layoutKeys(key('Semicolon', 'm'), key('Digit1', '&'), key('Digit2', 'é'), key('Digit1', '1', shifted),
                   key('Comma', '.', shifted), key('Minus', ')'), key('Quote', 'ù'));  // ")": piece 11
  const keysRef = headless(freshDir(true), 'm 1 2 ! . - <key:151> <shot:keys>\n');
  assertSamePicture(await canvasIndexes(), keysRef.shot('keys'), 'French keys');
  await layoutKeys(key('KeyA', 'q'), key('KeyA', 'q'));  // the printed Q
  const ref = headless(freshDir(true), 'm 1 2 ! . - <key:151> Q Q <shot:exit>\n');
  assertSamePicture(await canvasIndexes(), ref.shot('exit'), 'exit animation');
  assert.deepEqual(problems, []);
});

test('a name typed on a German keyboard: Y and Z as printed, an umlaut refused', async () => {
  await openPage();
  await settled();
  await layoutKeys(key('F4', 'F4'), key('KeyZ', 'Y', shifted), key('KeyY', 'z'), key('Semicolon', 'ö'),
                   key('KeyZ', 'y'), key('Enter', 'Enter'), key('Enter', 'Enter'));
  const ref = headless(freshDir(true), '<F4> Y z <key:148> y <Enter> <Enter> <shot:name> <dump:name>\n');
  assert.match(ref.dump('name'), /^390: Yzy /m);
  assertSamePicture(await canvasIndexes(), ref.shot('name'), 'signed in');
  assert.deepEqual(problems, []);
});

// --- Two tabs of the game at once ---

test('two tabs store into one file: both records are kept, and each knows the other\'s at once', async () => {
  await openPage();
  await forgetStoredFiles();
  const first = page;
  const second = await context.newPage();
  second.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  second.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  const inTab = async (tab, work) => {
    page = tab;
    await tab.bringToFront();
    try {
      await work();
    } finally {
      page = first;
    }
  };
  try {
    await inTab(first, async () => {
      await openPage();
      await settled();
    });
    await inTab(second, async () => {
      await openPage();
      await settled();
    });
    // Both tabs wait at the question, each for a solution of its own.
    await inTab(first, () => keys('KeyB', 'Digit8', 'Escape', 'Alt+KeyA'));
    await inTab(second, () => keys('KeyB', 'Digit8', 'Escape', 'Digit1', 'ArrowRight', 'ArrowRight', 'Alt+KeyA'));
    for (const tab of [first, second])
      await inTab(tab, async () => assert.match(await screenText(), /Store this new solution/));
    await inTab(first, () => keys('KeyY'));
    await inTab(second, () => keys('KeyY'));
    for (const tab of [first, second])
      await inTab(tab, async () => assert.match(await screenText(), /New solution stored/));

    // The file holds both, as two stores one after the other leave it.
    const dir = freshDir(true);
    headless(dir, 'B 8 <Esc> <Alt+A> Y\n');
    const both = headless(dir, 'B 8 <Esc> 1 <Right> <Right> <Alt+A> Y\n').file('8X8.SOL');
    assert.equal(both.length, 2 * 38);
    const kept = await first.evaluate(() => localStorage.getItem('tessra/file/8X8.SOL'));
    assert.deepEqual(new Uint8Array(Buffer.from(kept, 'base64')), both);

    // Each tab knows the other's solution without a reload.
    await inTab(first, async () => {
      await keys('KeyN', 'Digit1', 'ArrowRight', 'ArrowRight', 'Alt+KeyA');
      assert.match(await screenText(), /Known Solution +1$/m);
    });
    await inTab(second, async () => {
      await keys('KeyN', 'Alt+KeyA');
      assert.match(await screenText(), /Known Solution +0$/m);
      await keys('F2');
      assert.match(await screenText(), /Viewing 0 thru \d+ of 2 /);
      await keys('Escape');
    });
    assert.deepEqual(problems, []);
  } finally {
    page = first;
    await second.close();
  }
});

// A survival game of six complete rounds, played with the desktop's first
// 6X10 solution, as the desktop game tests play it; then ESC ESC enters the
// player into RUGGED.TEN.
const kFirstSolution = { a: [1, 1, 1], b: [1, 0, 3], c: [1, 1, 4], d: [2, 2, 7], e: [3, 5, 9], f: [2, 3, 2],
                         g: [4, 2, 0], h: [2, 2, 4], i: [2, 3, 0], j: [3, 5, 6], k: [4, 4, 9], l: [1, 1, 6] };
const kFlipped = new Set(['f', 'h', 'i', 'k', 'l']);  // r t u w x: placed turned over
// A token of the headless runner as the key event a US keyboard gives.
const kNamed = { '<Up>': 'ArrowUp', '<Left>': 'ArrowLeft', '<Down>': 'ArrowDown', '<Right>': 'ArrowRight',
                 '<Esc>': 'Escape', '<Enter>': 'Enter', '<F4>': 'F4' };
function tokenEvent(token) {
  if (token === '<Alt+A>') return key('KeyA', 'a', { altKey: true });
  if (kNamed[token]) return key(kNamed[token], kNamed[token]);
  if (token === '-') return key('Minus', '-');
  if (token === '=') return key('Equal', '=');
  if (/^[0-9]$/.test(token)) return key(`Digit${token}`, token);
  return key(`Key${token.toUpperCase()}`, token.toLowerCase(), token === token.toUpperCase() ? shifted : {});
}

function placeTokens(base) {
  const [rot, row, col] = kFirstSolution[base];
  const t = ['1234567890-='['abcdefghijkl'.indexOf(base)]];
  if (kFlipped.has(base)) t.push('F');
  for (let i = 1; i < rot; ++i) t.push('D');
  for (let i = 0; i < 6; ++i) t.push('<Up>');
  for (let i = 0; i < 10; ++i) t.push('<Left>');
  for (let i = 0; i < row; ++i) t.push('<Down>');
  for (let i = 0; i < col; ++i) t.push('<Right>');
  return t;
}

// In runs that the game's 16-key buffer holds.
async function playTokens(tokens) {
  for (let i = 0; i < tokens.length; i += 15) await layoutKeys(...tokens.slice(i, i + 15).map(tokenEvent));
}

async function qualifyingGame(name) {
  const script = ['M', '<F4>', ...name, '<Enter>', '<Enter>'];  // M: no tunes, and no waits after them
  await playTokens(script);
  for (let turn = 0; turn < 6; ++turn) {
    const deal = dumpValue(headless(freshDir(true), `${script.join(' ')} N <dump:deal>\n`).dump('deal'), 'nxManA');
    const turnTokens = ['N'];
    for (let k = 0; k < 12; ++k)
      if (deal[k] === 'a' || deal[k] === 'b') turnTokens.push(...placeTokens('abcdefghijkl'[k]));
    turnTokens.push('<Alt+A>');
    await playTokens(turnTokens);
    await playTokens(['N']);
    script.push(...turnTokens, 'N');
  }
  await playTokens(['N', '<Esc>', '<Esc>']);  // round 7 begins, and the player leaves
  script.push('N', '<Esc>', '<Esc>');
  return script;
}

test('two tabs end a qualifying game each: RUGGED.TEN keeps both players', async () => {
  await openPage();
  await forgetStoredFiles();
  const first = page;
  const second = await context.newPage();
  second.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  try {
    await openPage();
    page = second;
    await second.bringToFront();
    await openPage();
    await settled();
    page = first;
    await first.bringToFront();
    await settled();
    await qualifyingGame('ann');
    page = second;
    await second.bringToFront();
    await qualifyingGame('bob');
    const kept = Buffer.from(await second.evaluate(() => localStorage.getItem('tessra/file/RUGGED.TEN')), 'base64');
    assert.equal(kept.length, 300);
    const names = [0, 1, 2].map((i) => kept.toString('latin1', 25 * i + 8, 25 * i + 16).trim());
    assert.deepEqual(names, ['bob', 'ann', '']);
    page = first;
    await first.bringToFront();
    await keys('F5');  // the first tab's table is the one the second left
    const text = await screenText();
    assert.match(text, /1\) {2}bob {8}6\.00/);
    assert.match(text, /2\) {2}ann {8}6\.00/);
    await keys('Escape');
    assert.deepEqual(problems, []);
  } finally {
    page = first;
    await second.close();
  }
});
