// SPDX-License-Identifier: GPL-3.0-or-later
// The page server as `bash setup.sh web` starts it: the port it is given,
// the loopback addresses and nothing else, and a port already taken. Needs
// no build and no browser.
//   node --test web/server.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, request } from 'node:http';
import { createServer as createTcpServer } from 'node:net';
import { networkInterfaces, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveLocal } from './serve.mjs';

const script = join(dirname(fileURLToPath(import.meta.url)), 'serve.mjs');
let dir;

// Whether this machine has ::1 at all (a container may have no IPv6).
async function hasIpv6Loopback() {
  const probe = createServer();
  try {
    await new Promise((ok, fail) => { probe.once('error', fail); probe.listen(0, '::1', ok); });
    return true;
  } catch {
    return false;
  } finally {
    probe.close();
  }
}

function get(host, port, path = '/') {
  return new Promise((ok, fail) => {
    const req = request({ host, port, path }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => ok({ status: res.statusCode, body: Buffer.concat(parts).toString() }));
    });
    req.on('error', fail);
    req.end();
  });
}

// A port nothing listens on just now.
async function freePort() {
  const s = createTcpServer();
  await new Promise((ok) => s.listen(0, '127.0.0.1', ok));
  const { port } = s.address();
  await new Promise((ok) => s.close(ok));
  return port;
}

// Starts `node serve.mjs DIR ...args` and waits for its first line or its end.
function start(...args) {
  const child = spawn(process.execPath, [script, dir, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '', err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  const ended = new Promise((ok) => child.on('exit', (code) => ok(code)));
  const ready = new Promise((ok) => {
    child.stdout.once('data', () => ok('listening'));
    ended.then(() => ok('ended'));
  });
  return { child, ready, ended, out: () => out, err: () => err };
}

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'tessra-serve-'));
  writeFileSync(join(dir, 'index.html'), '<title>Tessra</title>\n');
});
after(() => rmSync(dir, { recursive: true, force: true }));

test('the port given is the port served, on 127.0.0.1 and ::1 alike', async () => {
  const port = await freePort();
  const s = start(String(port));
  try {
    assert.equal(await s.ready, 'listening', s.err());
    assert.equal(s.out(), `Tessra is served at http://localhost:${port}/ (Ctrl+C stops it)\n`);
    assert.equal((await get('127.0.0.1', port)).body, '<title>Tessra</title>\n');
    if (await hasIpv6Loopback()) assert.equal((await get('::1', port)).status, 200);
  } finally {
    s.child.kill();
    await s.ended;
  }
});

test('only the loopback addresses answer', async (t) => {
  const served = await serveLocal(dir, 0);
  try {
    const addresses = served.servers.map((s) => s.address().address).sort();
    assert.deepEqual(addresses, (await hasIpv6Loopback()) ? ['127.0.0.1', '::1'] : ['127.0.0.1']);
    const outside = Object.values(networkInterfaces()).flat().find((a) => !a.internal && a.family === 'IPv4');
    if (!outside) {
      t.diagnostic('no address but the loopback on this machine: the refusal from outside is not tried');
      return;
    }
    await assert.rejects(get(outside.address, served.port), { code: 'ECONNREFUSED' });
  } finally {
    served.close();
  }
});

test('a port already taken is one line and status 2', async () => {
  for (const host of ['127.0.0.1', '::1']) {
    if (host === '::1' && !(await hasIpv6Loopback())) continue;
    const taken = createTcpServer();
    await new Promise((ok) => taken.listen(0, host, ok));
    const { port } = taken.address();
    try {
      const s = start(String(port));
      assert.equal(await s.ready, 'ended', `served on a taken port of ${host}`);
      assert.equal(await s.ended, 2);
      assert.equal(s.out(), '');
      assert.match(s.err(), new RegExp(`^serve: port ${port} of localhost is already taken by another program; ` +
        'choose another port \\(bash setup.sh web --port N\\)\\n$'));
    } finally {
      taken.close();
    }
  }
});

test('a port that is no port is refused with status 2', async () => {
  for (const port of ['http', '65536', '-1']) {
    const s = start(port);
    assert.equal(await s.ended, 2, port);
    assert.equal(s.err().split('\n').length, 2, s.err());
  }
});
