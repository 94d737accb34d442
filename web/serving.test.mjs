// SPDX-License-Identifier: GPL-3.0-or-later
// What the page is around the game: what the server hands out and how, the
// copy kept for playing offline, the sound at rest, the browser's own keys,
// and leaving.
//   node --test web/serving.test.mjs   (after building build-web/)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serve, servedFiles } from './serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const webDir = resolve(process.env.TESSRA_WEB_BUILD || join(root, 'build-web'));
const browserPath = process.env.TESSRA_CHROMIUM || '/usr/bin/chromium';
const kPage = ['index.html', 'tessra.js', 'tessra.wasm', 'sw.js', 'manifest.webmanifest', 'icon.svg'];

let browser, work;
const problems = [];

function get(port, path, headers = {}) {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', fail);
    req.end();
  });
}

// A build directory of our own: the page's files and what else a build leaves.
function copyOfBuild(withBench) {
  const dir = mkdtempSync(join(work, 'build-'));
  for (const f of kPage) copyFileSync(join(webDir, f), join(dir, f));
  writeFileSync(join(dir, 'CMakeCache.txt'), 'CMAKE_HOME_DIRECTORY=/secret\n');
  writeFileSync(join(dir, 'build.log'), 'log\n');
  copyFileSync(join(webDir, 'bench.html'), join(dir, 'bench.html'));
  if (withBench) for (const f of ['tessra-bench.js', 'tessra-bench.wasm']) writeFileSync(join(dir, f), 'x');
  return dir;
}

async function newPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 }, ...options });
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  return { context, page };
}

async function started(page) {
  await page.waitForFunction(() => window.TessraPage && TessraPage.status.presents > 0, null, { timeout: 30000 });
}

async function settled(page) {
  await page.waitForFunction(() => {
    const s = TessraPage.status;
    return s.keysTaken === s.keysSent && (s.wait === 'key' || (s.idle && s.wait === 'delay'));
  }, null, { timeout: 60000 });
}

// The game at its main screen in a page of its own, for `body`.
async function withGame(options, body) {
  const server = await serve(webDir);
  const { context, page } = await newPage(options);
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await started(page);
    await settled(page);
    await body(page);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    server.close();
  }
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'tessra-serving-'));
  browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
});

after(async () => {
  if (browser) await browser.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

test('the server hands out the page\'s own files only, compressed, each checked again on a visit', async () => {
  const dir = copyOfBuild(false);
  const server = await serve(dir);
  const port = server.address().port;
  try {
    for (const path of ['/CMakeCache.txt', '/build.log', '/bench.html', '/tessra-bench.js', '/../etc/passwd',
                        '/%2e%2e/x', '/sub/', '/index.html/'])
      assert.equal((await get(port, path)).status, 404, path);
    assert.equal((await get(port, '/%E0%A4%A')).status, 400);

    const wasm = readFileSync(join(dir, 'tessra.wasm'));
    const plain = await get(port, '/tessra.wasm');
    assert.equal(plain.headers['content-type'], 'application/wasm');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.deepEqual(plain.body, wasm);
    const br = await get(port, '/tessra.wasm', { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.equal(br.headers['content-encoding'], 'br');
    assert.deepEqual(brotliDecompressSync(br.body), wasm);
    const gz = await get(port, '/tessra.wasm', { 'Accept-Encoding': 'gzip, br;q=0' });
    assert.equal(gz.headers['content-encoding'], 'gzip');
    assert.deepEqual(gunzipSync(gz.body), wasm);
    assert.ok(br.body.length < wasm.length / 2, `${br.body.length} of ${wasm.length} bytes`);
    assert.equal(br.headers.vary, 'Accept-Encoding');

    const index = await get(port, '/', { 'Accept-Encoding': 'gzip' });
    assert.equal(index.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(index.headers['cache-control'], 'no-cache');
    assert.ok(index.headers.etag);
    const again = await get(port, '/', { 'If-None-Match': index.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    assert.equal((await get(port, '/manifest.webmanifest')).headers['content-type'], 'application/manifest+json');

    // A rebuilt file is a new version at once.
    writeFileSync(join(dir, 'index.html'), readFileSync(join(dir, 'index.html'), 'utf8') + '\n<!-- again -->\n');
    const rebuilt = await get(port, '/', { 'If-None-Match': index.headers.etag });
    assert.equal(rebuilt.status, 200);
    assert.notEqual(rebuilt.headers.etag, index.headers.etag);
  } finally {
    server.close();
  }
  // The benchmark page comes with its script, or not at all.
  assert.ok(!servedFiles(dir).includes('bench.html'));
  assert.ok(servedFiles(copyOfBuild(true)).includes('bench.html'));
  if (existsSync(join(webDir, 'tessra-bench.js'))) assert.ok(servedFiles(webDir).includes('bench.html'));
});

test('the page is installable and plays offline; a new build replaces the kept copy', async () => {
  const dir = copyOfBuild(false);
  let server = await serve(dir);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const { context, page } = await newPage();
  try {
    await page.goto(url);
    await started(page);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.name, 'Tessra');
    assert.equal(manifest.display, 'fullscreen');
    assert.ok(manifest.icons.length > 0);
    const kept = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const files = [];
      for (const n of names) for (const r of await (await caches.open(n)).keys()) files.push(new URL(r.url).pathname);
      return { names, files: files.sort() };
    });
    await page.waitForFunction(async () => (await caches.keys()).length === 1 &&
                               (await (await caches.open((await caches.keys())[0])).keys()).length === 6);
    const first = await kept();
    assert.deepEqual(first.files, ['/', '/icon.svg', '/index.html', '/manifest.webmanifest', '/tessra.js', '/tessra.wasm']);

    // No server at all: the game still starts, from the kept copy.
    server.closeAllConnections();
    await new Promise((ok) => server.close(ok));
    await page.reload();
    await started(page);
    await settled(page);
    assert.match(await page.evaluate(() => TessraPage.screenText()), /6X10/);

    // A new build: its worker keeps the new files and drops the old ones.
    writeFileSync(join(dir, 'sw.js'), readFileSync(join(dir, 'sw.js'), 'utf8').replace(/var kBuild = '[^']*'/, "var kBuild = 'next'"));
    server = await serve(dir, port);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === 'tessra-next';
    }, null, { timeout: 30000 });
    assert.notDeepEqual((await kept()).names, first.names);
    // The fetches that found no server are all it may complain of.
    assert.deepEqual(problems.filter((p) => !/Failed to load resource|ERR_CONNECTION_REFUSED/.test(p)), []);
    problems.length = 0;
  } finally {
    await context.close();
    server.close();
  }
});

test('the speaker rests while silent and falls silent when the page is hidden', async () => {
  await withGame({}, async (page) => {
    await page.keyboard.press('KeyM');  // Stealth Mode
    await settled(page);
    await page.keyboard.press('KeyM');  // sounds on again, with a short tune
    await settled(page);
    await page.waitForFunction(() => TessraPage.status.tones.some((t) => t[1] === 1600));
    // After the tune's last silence the audio context sleeps.
    await page.waitForFunction(() => TessraPage.audioState() === 'suspended', null, { timeout: 5000 });
    // A tone wakes it; hiding the page stops it at once.
    await page.evaluate(() => TessraPage.tone(440));
    await page.waitForFunction(() => TessraPage.audioState() === 'running');
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => TessraPage.audioState() === 'suspended', null, { timeout: 2000 });
    await page.evaluate(() => TessraPage.tone(0));
  });
});

test('the browser keeps the Ctrl keys the game has no use for; leaving a board asks first', async () => {
  await withGame({}, async (page) => {
    // What the page lets through to the browser: true when not stopped.
    const passes = (code, mods) => page.evaluate(([code, mods]) => window.dispatchEvent(new KeyboardEvent('keydown', {
      code, key: code.replace(/^Key|^Digit/, '').toLowerCase(), ctrlKey: mods.includes('c'), shiftKey: mods.includes('s'),
      altKey: mods.includes('a'), metaKey: mods.includes('m'), cancelable: true, bubbles: true,
    })), [code, mods]);
    for (const code of ['KeyR', 'KeyL', 'KeyF', 'KeyP', 'Equal', 'Minus', 'Digit0'])
      assert.equal(await passes(code, 'c'), true, `Ctrl+${code}`);
    assert.equal(await passes('KeyR', 'cs'), true, 'Ctrl+Shift+R');
    assert.equal(await passes('KeyR', 'm'), true, 'Cmd+R');
    for (const [code, mods] of [['KeyS', 'c'], ['KeyZ', 'a'], ['F10', ''], ['KeyR', ''], ['KeyF', 'ca'], ['Tab', '']])
      assert.equal(await passes(code, mods), false, `${mods}+${code}`);
    await settled(page);
    await page.keyboard.press('Escape');  // whatever those keys said, a plain reply now
    await settled(page);

    // Ctrl+C is still the break key.
    await page.keyboard.press('Control+KeyC');
    await page.waitForFunction(() => /DOS desperately tries to interrupt!/.test(TessraPage.screenText()));
    await settled(page);

    // Nothing on the board: the page goes without a word.
    const asked = [];
    page.on('dialog', (d) => { asked.push(d.type()); d.dismiss(); });
    const leave = () => page.evaluate(() => {
      const e = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(e);
      return e.defaultPrevented;
    });
    assert.equal(await leave(), false);
    await page.keyboard.press('Digit1');  // a piece on the board
    await settled(page);
    assert.equal(await leave(), true);
    await page.close({ runBeforeUnload: true });
    await new Promise((ok) => setTimeout(ok, 500));
    assert.deepEqual(asked, ['beforeunload']);
  });
});

test('a number or a name is typed into a field, as a phone\'s keyboard gives it', async () => {
  const phone = { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 };
  await withGame(phone, async (page) => {
    const tapKey = async (name) => {
      const sent = await page.evaluate(() => TessraPage.status.keysSent);
      await page.getByRole('button', { name, exact: true }).tap();
      await page.waitForFunction((n) => TessraPage.status.keysSent > n, sent);
      await settled(page);
    };
    await tapKey('F2');
    await tapKey('V');
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.inputMode]),
                     ['typing', 'numeric']);
    await page.keyboard.insertText('123');
    await page.waitForFunction(() => /123/.test(TessraPage.screenText()));
    await page.keyboard.insertText('4');
    await settled(page);
    // The phone's Backspace on the field: what it holds gets shorter.
    await page.evaluate(() => {
      const f = document.getElementById('typing');
      f.value = '';
      f.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
    });
    await settled(page);
    await tapKey('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.match(await page.evaluate(() => TessraPage.screenText()), /Viewing 123 thru/);
  });
});
