// SPDX-License-Identifier: GPL-3.0-or-later
// The whole search of a board in the web page against the native build.
//   node web/bench.mjs [--board 6X10]   (after bash setup.sh web, or building
//   build/ and build-web/ by hand)
// Prints the page's lines, then the native lines, then the ratio of the times.
import { spawnSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);

function seconds(lines) {
  const line = lines.find((l) => l.startsWith('seconds '));
  return line ? Number(line.split(' ')[1]) : NaN;
}

const server = await serve(resolve(process.env.TESSRA_WEB_BUILD || join(root, 'build-web')));
const browser = await chromium.launch({
  executablePath: process.env.TESSRA_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-dev-shm-usage'],
});
let web;
try {
  const page = await browser.newPage();
  const query = new URLSearchParams();
  for (let i = 0; i < args.length; ++i)
    query.append(args[i], args[i + 1] && !args[i + 1].startsWith('--') ? args[++i] : '');
  await page.goto(`http://127.0.0.1:${server.address().port}/bench.html?${query}`);
  await page.waitForFunction(() => window.benchDone, null, { timeout: 0 });
  web = await page.evaluate(() => window.benchLines);
} finally {
  await browser.close();
  server.close();
}
const native = spawnSync(join(resolve(process.env.TESSRA_BUILD || join(root, 'build')), 'tessra-bench'), args,
                         { encoding: 'utf8' });
if (native.status !== 0) throw new Error(`native benchmark failed: ${native.stderr}`);
const nativeLines = native.stdout.trim().split('\n');
console.log('# web page (Chromium)');
console.log(web.join('\n'));
console.log('# native');
console.log(nativeLines.join('\n'));
const same = ['solutions', 'trials', 'dead_ends', 'pictures_hash']
  .every((k) => web.find((l) => l.startsWith(k + ' ')) === nativeLines.find((l) => l.startsWith(k + ' ')));
console.log(`same counts ${same ? 'yes' : 'NO'}`);
console.log(`web_over_native ${(seconds(web) / seconds(nativeLines)).toFixed(2)}`);
if (!same) process.exitCode = 1;
