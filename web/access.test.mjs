// SPDX-License-Identifier: GPL-3.0-or-later
// The page's words for everyone: the screen's text as the page's own text on
// a phone (size and contrast measured), what a screen reader is told, keys
// as French, German and US keyboards report them, the pad's hints per
// state, piece buttons for a finger, the animations skipped with reduced
// motion, and the notice of a new build.
//   node --test web/access.test.mjs   (after building build/ and build-web/)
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
const kPortrait = { width: 390, height: 844 }, kLandscape = { width: 844, height: 390 };
const kPhone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };

let server, browser, work, url;
const problems = [];

function freshDir() {
  const dir = mkdtempSync(join(work, 'run-'));
  for (const f of readdirSync(join(root, 'data'))) if (f.endsWith('.SOL')) copyFileSync(join(root, 'data', f), join(dir, f));
  return dir;
}

// The desktop program for the same keys: its picture and its screen's rows.
function desktop(script) {
  const dir = freshDir();
  const r = spawnSync(join(nativeDir, 'tessra-headless'), ['-', '--raw', '--out', dir, '--minute', '0'],
                      { cwd: dir, input: `${script} <shot:end> <dump:end>\n`, encoding: 'utf8' });
  assert.equal(r.status, 0, `headless run failed: ${r.stderr}`);
  const text = readFileSync(join(dir, 'end.txt'), 'latin1');
  const rows = text.slice(text.indexOf('\nscreen\n') + 8).split('\n').filter(Boolean);
  const value = (k) => {
    const line = text.split('\n').find((l) => l.startsWith(k + ' '));
    return line === undefined ? undefined : line.slice(k.length + 1);
  };
  return {
    shot: new Uint8Array(readFileSync(join(dir, 'end.idx'))),
    row: (y) => (rows.find((l) => l.startsWith(`${y}: `)) || '').slice(`${y}: `.length),
    rows: rows.map((l) => l.slice(l.indexOf(': ') + 2)),
    value,
  };
}

// The screen's PC codes as the page writes them.
const kSigns = { '\x01': '\u263A', '\x02': '\u263B', '\x18': '\u2191', '\x19': '\u2193', '\x1A': '\u2192', '\x1B': '\u2190' };
const squeeze = (s) => s.replace(/[\x01\x02\x18-\x1B]/g, (c) => kSigns[c]).replace(/\s+/g, ' ').trim();

async function openPage(options) {
  const context = await browser.newContext(options);
  await context.addInitScript(noonClock);
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.TessraPage && TessraPage.status.presents > 0, null, { timeout: 30000 });
  return { context, page };
}

async function settled(page) {
  await page.waitForFunction(() => {
    const s = TessraPage.status;
    return s.keysTaken === s.keysSent && (s.wait === 'key' || (s.idle && s.wait === 'delay'));
  }, null, { timeout: 60000 });
}

// A button of the pad, tapped as a finger does.
async function tapKey(page, name) {
  const sent = await page.evaluate(() => TessraPage.status.keysSent);
  await page.getByRole('button', { name, exact: true }).tap({ timeout: 10000 });
  await page.waitForFunction((n) => TessraPage.status.keysSent > n, sent);
  await settled(page);
}

// The page's own text for the screen once it has caught up with the picture.
async function words(page) {
  await page.waitForFunction(() => TessraPage.status.words !== undefined &&
                             TessraPage.status.wordsOf === TessraPage.status.presents);
  return page.evaluate(() => document.getElementById('words').innerText);
}

// WCAG contrast of two CSS colours "rgb(r, g, b)".
function contrast(a, b) {
  const lum = (css) => {
    const [r, g, bl] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// Where a line of the page's text shows WANT: its size, colour against what
// lies behind it, and whether all of it is on the screen.
async function measured(page, want) {
  return page.evaluate((want) => {
    // The screen's PC codes as the page writes them.
const kSigns = { '\x01': '\u263A', '\x02': '\u263B', '\x18': '\u2191', '\x19': '\u2193', '\x1A': '\u2192', '\x1B': '\u2190' };
const squeeze = (s) => s.replace(/[\x01\x02\x18-\x1B]/g, (c) => kSigns[c]).replace(/\s+/g, ' ').trim();
    const line = [...document.querySelectorAll('#words p')].find((p) => squeeze(p.innerText).includes(want));
    if (!line) return null;
    let back = 'rgba(0, 0, 0, 0)';
    for (let e = line; e && /rgba\(0, 0, 0, 0\)|transparent/.test(back); e = e.parentElement)
      back = getComputedStyle(e).backgroundColor;
    if (/rgba\(0, 0, 0, 0\)/.test(back)) back = getComputedStyle(document.body).backgroundColor;
    const r = line.getBoundingClientRect(), words = document.getElementById('words').getBoundingClientRect();
    const style = getComputedStyle(line);
    return {
      px: parseFloat(style.fontSize), colour: style.color, back,
      shown: r.top >= words.top - 0.5 && r.bottom <= words.bottom + 0.5 && r.left >= 0 && r.right <= innerWidth + 0.5 &&
             r.bottom <= innerHeight + 0.5 && r.height > 0,
    };
  }, want);
}

async function assertReadable(page, want, what) {
  const m = await measured(page, want);
  assert.ok(m, `${what}: "${want}" is not in the page's text:\n${await words(page)}`);
  assert.ok(m.px >= 16, `${what}: ${m.px} CSS px`);
  const c = contrast(m.colour, m.back);
  assert.ok(c >= 4.5, `${what}: contrast ${c.toFixed(2)} (${m.colour} on ${m.back})`);
  assert.ok(m.shown, `${what}: "${want}" is off the screen`);
  return c;
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'tessra-access-'));
  server = await serve(webDir);
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

for (const [name, viewport] of [['upright', kPortrait], ['on its side', kLandscape]]) {
  test(`a phone ${name} reads the questions, a help page and the name prompt as text of 16 px and more`, async () => {
    const { context, page } = await openPage({ ...kPhone, viewport });
    try {
      await settled(page);
      assert.ok(await page.evaluate(() => TessraPage.status.textPx) < 12, 'the picture\'s text is small here');
      // The store question: a new 8X8 solution.
      await tapKey(page, 'B');
      let ref = desktop('B');
      assert.match(ref.row(403), /^Change Board/);
      assert.equal(squeeze(await page.evaluate(() => document.getElementById('line-message').innerText)),
                   squeeze(ref.row(403)), 'the board question, as the game draws it');
      await assertReadable(page, 'Change Board', 'board question');
      await tapKey(page, '8');
      await tapKey(page, 'Esc');
      await tapKey(page, 'Alt+A');
      ref = desktop('B 8 <Esc> <Alt+A>');
      assert.equal(squeeze(await page.evaluate(() => document.getElementById('line-message').innerText)),
                   squeeze(ref.row(403)));
      await assertReadable(page, 'Store this new solution? "Y"es or "N"o', 'store question');
      await tapKey(page, 'N');
      // The quit question.
      await tapKey(page, 'Q');
      await assertReadable(page, 'Press "Q"uit again', 'quit question');
      await tapKey(page, 'Esc');
      // A help page, whole: every row the desktop reads there.
      await tapKey(page, 'F1');
      ref = desktop('B 8 <Esc> <Alt+A> N Q <Esc> <F1>');
      const text = squeeze(await words(page));
      for (const row of ref.rows) assert.ok(text.includes(squeeze(row)), `help row "${row}" missing`);
      await assertReadable(page, 'QUICK TESSRA HELP', 'help page');
      await tapKey(page, 'Esc');
      // The Tenacians name prompt, and the name as it is typed.
      await tapKey(page, 'F4');
      await assertReadable(page, 'Type in Stage Name for Contestant #1 then press ENTER', 'name prompt');
      const sent = await page.evaluate(() => TessraPage.status.keysSent);
      await page.keyboard.insertText('ALICE');
      await page.waitForFunction((n) => TessraPage.status.keysSent >= n + 5, sent);
      await settled(page);
      await assertReadable(page, 'ALICE', 'the name typed');
      await tapKey(page, 'Enter');
      await tapKey(page, 'Enter');
      // The Tenacians way out.
      await tapKey(page, 'Esc');
      await assertReadable(page, 'Press "ESC"ape again to quit Tenacians', 'leave question');
      await page.screenshot({ path: join(webDir, 'test-shots', `words-${viewport.width}x${viewport.height}.png`) });
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
}

// The accessibility tree as a screen reader gets it.
async function axTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const prop = (n, name) => (n.properties || []).find((p) => p.name === name)?.value?.value;
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role?.value, name: n.name?.value || '', description: n.description?.value || '',
    live: prop(n, 'live'), focusable: prop(n, 'focusable'), id: n.backendDOMNodeId,
    text: n.name?.value || '', node: n,
  }));
}

async function liveText(page) {
  return page.evaluate(() => {
    const live = document.querySelector('[aria-live="polite"]');
    return live ? live.innerText.replace(/\s+/g, ' ').trim() : null;
  });
}

test('a screen reader: the board named and described, the message line announced, the keys in order', async () => {
  const { context, page } = await openPage({ ...kPhone, viewport: kPortrait });
  try {
    await settled(page);
    let tree = await axTree(page);
    const board = tree.find((n) => n.name === 'Tessra board');
    assert.ok(board, 'no element named "Tessra board"');
    assert.equal(board.role, 'application');
    assert.equal(board.focusable, true);
    await words(page);
    tree = await axTree(page);
    assert.equal(tree.find((n) => n.name === 'Tessra board').description, desktop('').value('summary'));
    assert.match(desktop('').value('summary'), /^6X10 board, 0 of 12 pieces placed, TESSRA$/);
    // The live region is polite, and it is the message line.
    const polite = tree.filter((n) => n.live === 'polite');
    assert.ok(polite.length >= 1, 'no polite live region');
    // The keys come after the picture and its words, in the order of the pad.
    const order = tree.filter((n) => n.role === 'button').map((n) => n.name);
    const pad = await page.evaluate(() => TessraPage.status.pad);
    assert.deepEqual(order.filter((n) => pad.includes(n)), pad);

    await tapKey(page, 'Alt+A');
    await words(page);
    assert.match(await liveText(page), /^Known Solution 0$/);
    tree = await axTree(page);
    assert.ok(tree.some((n) => n.role === 'StaticText' && /Known Solution/.test(n.name)),
              'the tree does not hold "Known Solution"');
    assert.match(tree.find((n) => n.name === 'Tessra board').description, /12 of 12 pieces placed/);
    // A new solution: the question is what the region says now.
    await tapKey(page, 'N');
    await tapKey(page, 'B');
    await tapKey(page, '8');
    await tapKey(page, 'Esc');
    await tapKey(page, 'Alt+A');
    await words(page);
    assert.equal(await liveText(page), 'Store this new solution? "Y"es or "N"o');
    tree = await axTree(page);
    assert.ok(tree.some((n) => n.role === 'StaticText' && n.name.includes('Store this new solution?')));
    // The question's N says what it does there.
    const hint = (name) => page.evaluate((name) => {
      const b = [...document.querySelectorAll('#pad button')].find((x) => x.getAttribute('aria-label') === name);
      return [b.querySelector('small').textContent, b.getAttribute('aria-description')];
    }, name);
    assert.deepEqual(await hint('N'), ['no', 'no']);
    assert.deepEqual(await hint('Y'), ['yes', 'yes']);
    await tapKey(page, 'N');
    assert.deepEqual(await hint('N'), ['new', 'new']);
    // A Wedgora turn: N concedes.
    await tapKey(page, 'F3');
    for (const name of ['ANN', 'BOB']) {
      const sent = await page.evaluate(() => TessraPage.status.keysSent);
      await page.keyboard.insertText(name);
      await page.waitForFunction((n) => TessraPage.status.keysSent >= n + 3, sent);
      await settled(page);
      await tapKey(page, 'Enter');
    }
    // Begun on a full board it waits for N to clear it; then a turn, where N concedes.
    assert.equal(await page.evaluate(() => TessraPage.status.padState), 'wedgoraWait');
    assert.deepEqual(await hint('N'), ['new round', 'new round']);
    await tapKey(page, 'N');
    assert.equal(await page.evaluate(() => TessraPage.status.padState), 'wedgoraTurn');
    assert.deepEqual(await hint('N'), ['concede', 'concede']);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// --- Keys as the layouts report them ---

async function layoutKeys(page, ...events) {
  for (const ev of events)
    await page.evaluate((ev) => {
      const init = Object.assign({ bubbles: true, cancelable: true }, ev);
      window.dispatchEvent(new KeyboardEvent('keydown', init));
      window.dispatchEvent(new KeyboardEvent('keyup', init));
    }, ev);
  await settled(page);
}
const key = (code, typed, more) => Object.assign({ code, key: typed }, more);

async function samePicture(page, ref, what) {
  const b64 = await page.evaluate(() => toBase64(TessraPage.frame()));
  const got = new Uint8Array(Buffer.from(b64, 'base64'));
  let bad = 0;
  for (let i = 0; i < W * H; ++i) if (got[i] !== ref.shot[i]) ++bad;
  assert.equal(bad, 0, `${what}: ${bad} pixels differ`);
}

for (const [layout, events, script] of [
  // AZERTY: the keys printed ")" and "=" right of 0 are pieces 11 and 12,
  // Shift with ")" removes 11, and Alt with the printed A (US Q place) solves.
  ['French', [key('Minus', ')'), key('Equal', '='), key('Minus', '°', { shiftKey: true }), key('Minus', ')'),
              key('KeyQ', 'a', { altKey: true })], '- = _ - <Alt+A>'],
  // QWERTZ: "ß" right of 0 is piece 11, the dead key after it piece 12, Alt+A solves.
  ['German', [key('Minus', 'ß'), key('Equal', 'Dead'), key('KeyA', 'a', { altKey: true })], '- = <Alt+A>'],
  ['US', [key('Minus', '-'), key('Equal', '='), key('KeyA', 'a', { altKey: true })], '- = <Alt+A>'],
]) {
  test(`a ${layout} keyboard reaches pieces 11 and 12 and Alt+A from the main keys`, async () => {
    const { context, page } = await openPage({ viewport: { width: 1280, height: 1000 } });
    try {
      await settled(page);
      await layoutKeys(page, ...events);
      const ref = desktop(script);
      assert.match(ref.row(403), /Known Solution|Store this new solution/);
      await samePicture(page, ref, `${layout} keys`);
      assert.match(ref.value('progA'), /k:.*l:|l:.*k:/, 'pieces 11 and 12 are on the board');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
}

// A French Alt with the key where a US keyboard has its A is Alt+Q, which is no search.
test('a French Alt with the US A place is no longer Alt+A', async () => {
  const { context, page } = await openPage({ viewport: { width: 1280, height: 1000 } });
  try {
    await settled(page);
    await layoutKeys(page, key('KeyA', 'q', { altKey: true }));
    const ref = desktop('<Alt+Q>');
    assert.doesNotMatch(ref.row(403), /Known Solution/);
    await samePicture(page, ref, 'French Alt+Q');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('on a touch screen the strip\'s pieces are buttons of 44 by 44 CSS px and more that type their keys', async () => {
  for (const viewport of [kPortrait, kLandscape]) {
    const { context, page } = await openPage({ ...kPhone, viewport });
    try {
      await settled(page);
      await page.waitForFunction(() => document.getElementById('pieces').classList.contains('shown'));
      const sizes = await page.evaluate(() => [...document.querySelectorAll('#pieces button')].map((b) => {
        const r = b.getBoundingClientRect();
        return [b.getAttribute('aria-label'), r.width, r.height, r.left >= 0 && r.right <= innerWidth && r.bottom <= innerHeight];
      }));
      assert.equal(sizes.length, 12);
      for (const [name, w, h, inside] of sizes) {
        assert.ok(w >= 44 && h >= 44, `${name}: ${w}×${h} at ${viewport.width}×${viewport.height}`);
        assert.ok(inside, `${name} is off the screen`);
      }
      await page.getByRole('button', { name: 'Piece 7', exact: true }).tap();
      await page.getByRole('button', { name: 'Piece 11', exact: true }).tap();
      await page.waitForFunction(() => TessraPage.status.keysSent >= 2);
      await settled(page);
      await samePicture(page, desktop('7 -'), 'pieces 7 and 11 from their buttons');
      // Not while a question waits.
      await tapKey(page, 'Q');
      assert.equal(await page.evaluate(() => document.getElementById('pieces').classList.contains('shown')), false);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  }
});

test('with reduced motion the title and exit animations are offered to skip; without, nothing changes', async () => {
  // Without the wish: no offer, and the title stands its 2.5 s.
  {
    const { context, page } = await openPage({ viewport: { width: 1280, height: 1000 } });
    try {
      await page.waitForFunction(() => TessraPage.status.sleepMs === 2500);
      assert.equal(await page.evaluate(() => document.getElementById('skip').hidden), true);
      await settled(page);
      assert.equal(await page.evaluate(() => TessraPage.status.skipped), undefined);
    } finally {
      await context.close();
    }
  }
  const { context, page } = await openPage({ ...kPhone, viewport: kPortrait, reducedMotion: 'reduce' });
  try {
    await page.waitForFunction(() => TessraPage.status.sleepMs === 2500 && !document.getElementById('skip').hidden);
    await page.getByRole('button', { name: 'Skip the animation' }).tap();
    await settled(page);
    assert.equal(await page.evaluate(() => TessraPage.status.skipped), 1);
    assert.equal(await page.evaluate(() => document.getElementById('skip').hidden), true);
    await samePicture(page, desktop(''), 'the main screen after the skipped title');
    // The exit animation: a tap on the picture skips it, to the picture it ends with.
    await tapKey(page, 'Q');
    const sent = await page.evaluate(() => TessraPage.status.keysSent);
    await page.getByRole('button', { name: 'Q', exact: true }).tap();
    await page.waitForFunction((n) => TessraPage.status.keysSent > n, sent);
    await page.waitForFunction(() => !document.getElementById('skip').hidden);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await page.touchscreen.tap(box[0], box[1]);
    await settled(page);
    assert.equal(await page.evaluate(() => TessraPage.status.skipped), 2);
    await samePicture(page, desktop('Q Q'), 'the exit picture after the skipped animation');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a new build that takes over while the old one plays says so, and a tap reloads', async () => {
  const dir = mkdtempSync(join(work, 'build-'));
  for (const f of ['index.html', 'tessra.js', 'tessra.wasm', 'sw.js', 'manifest.webmanifest', 'icon.svg'])
    copyFileSync(join(webDir, f), join(dir, f));
  const own = await serve(dir);
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  try {
    await page.goto(`http://127.0.0.1:${own.address().port}/`);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    await page.reload();  // from the kept copy now
    await page.waitForFunction(() => window.TessraPage && TessraPage.status.presents > 0);
    assert.equal(await page.evaluate(() => document.getElementById('update').hidden), true);
    writeFileSync(join(dir, 'sw.js'), readFileSync(join(dir, 'sw.js'), 'utf8').replace(/var kBuild = '[^']*'/, "var kBuild = 'next'"));
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(() => !document.getElementById('update').hidden, null, { timeout: 30000 });
    assert.match(await page.getByRole('button', { name: /A new version is ready/ }).innerText(), /reload/);
    await Promise.all([page.waitForNavigation(), page.getByRole('button', { name: /A new version is ready/ }).click()]);
    await page.waitForFunction(() => window.TessraPage && TessraPage.status.presents > 0);
    assert.equal(await page.evaluate(() => document.getElementById('update').hidden), true);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    own.close();
  }
});
