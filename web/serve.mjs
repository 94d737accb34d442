// SPDX-License-Identifier: GPL-3.0-or-later
// A small static file server for the built page: the page's own files and
// nothing else of the build directory, compressed when the browser takes it,
// each checked again on every visit (the names do not change between builds).
//   node web/serve.mjs DIR [PORT] [HOST]
// Without HOST it answers on this machine's loopback addresses only,
// 127.0.0.1 and ::1 (where the machine has IPv6), as "localhost" may be
// either. A port already taken is one line on standard error and status 2.
// Also imported by the page tests, which serve on a free loopback port.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
};
const kPage = ['index.html', 'tessra.js', 'tessra.wasm', 'sw.js', 'manifest.webmanifest', 'icon.svg'];
// The benchmark page only when its script was built with it.
const kBench = ['bench.html', 'tessra-bench.js', 'tessra-bench.wasm'];

// What DIR serves: a name of the list, or nothing.
export function servedFiles(root) {
  const names = [...kPage];
  if (kBench.every((f) => existsSync(join(root, f)))) names.push(...kBench);
  return names;
}

// Compressed once per file version (its time and size).
const packed = new Map();
async function load(file) {
  const s = await stat(file);
  const version = `${s.mtimeMs}-${s.size}`;
  const known = packed.get(file);
  if (known && known.version === version) return known;
  const body = await readFile(file);
  const entry = {
    version, body,
    etag: '"' + createHash('sha256').update(body).digest('base64url').slice(0, 22) + '"',
    gzip: null, br: null, modified: s.mtime.toUTCString(),
  };
  packed.set(file, entry);
  return entry;
}

function pick(accept) {
  const q = {};
  for (const part of accept.split(',')) {
    const [name, ...params] = part.trim().split(';');
    const weight = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    q[name.trim().toLowerCase()] = weight ? Number(weight.slice(2)) : 1;
  }
  if (q.br > 0) return 'br';
  if (q.gzip > 0) return 'gzip';
  return null;
}

function handler(dir) {
  const root = resolve(dir);
  return async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const name = path === '/' ? 'index.html' : path.slice(1);
    if (!servedFiles(root).includes(name)) {
      res.writeHead(404).end();
      return;
    }
    let entry;
    try {
      entry = await load(join(root, name));
    } catch {
      res.writeHead(404).end();
      return;
    }
    const headers = {
      'Content-Type': kTypes[extname(name)] || 'application/octet-stream',
      // Kept, but asked after every time: a new build comes at once.
      'Cache-Control': 'no-cache',
      ETag: entry.etag,
      'Last-Modified': entry.modified,
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (name === 'sw.js') headers['Service-Worker-Allowed'] = '/';
    if (req.headers['if-none-match'] === entry.etag) {
      res.writeHead(304, headers).end();
      return;
    }
    let body = entry.body;
    const coding = pick(String(req.headers['accept-encoding'] || ''));
    if (coding === 'br') {
      entry.br ??= brotliCompressSync(entry.body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } });
      body = entry.br;
    } else if (coding === 'gzip') {
      entry.gzip ??= gzipSync(entry.body, { level: 9 });
      body = entry.gzip;
    }
    if (coding) headers['Content-Encoding'] = coding;
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  };
}

function listen(server, port, host) {
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      server.off('error', fail);
      ok(server);
    });
  });
}

export function serve(dir, port = 0, host = '127.0.0.1') {
  return listen(createServer(handler(dir)), port, host);
}

// The same files on 127.0.0.1 and on ::1, at one port (a free one for 0):
// { port, servers, close() }. A machine without IPv6 is served on 127.0.0.1
// alone; a port taken on either address fails with EADDRINUSE.
export async function serveLocal(dir, port = 0) {
  const answer = handler(dir);
  for (let tries = 0; ; ++tries) {
    const first = await listen(createServer(answer), port, '127.0.0.1');
    const at = first.address().port;
    try {
      const second = await listen(createServer(answer), at, '::1');
      const servers = [first, second];
      return { port: at, servers, close: () => servers.forEach((s) => s.close()) };
    } catch (e) {
      if (e.code === 'EADDRNOTAVAIL' || e.code === 'EAFNOSUPPORT') {
        return { port: at, servers: [first], close: () => first.close() };
      }
      first.close();
      // A free port of 127.0.0.1 may be taken on ::1: ask for another.
      if (e.code !== 'EADDRINUSE' || port !== 0 || tries >= 20) throw e;
    }
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir = '.', portText = '8000', host] = process.argv.slice(2);
  const port = Number(portText);
  if (!/^[0-9]+$/.test(portText) || port > 65535) {
    console.error(`serve: the port must be a number from 0 to 65535, not '${portText}'`);
    process.exit(2);
  }
  try {
    const p = host ? (await serve(dir, port, host)).address().port : (await serveLocal(dir, port)).port;
    console.log(`Tessra is served at http://${host ? (host.includes(':') ? `[${host}]` : host) : 'localhost'}:${p}/ (Ctrl+C stops it)`);
  } catch (e) {
    const where = host || 'localhost';
    if (e.code === 'EADDRINUSE') {
      console.error(`serve: port ${port} of ${where} is already taken by another program; choose another port (bash setup.sh web --port N)`);
    } else {
      console.error(`serve: cannot listen on port ${port} of ${where}: ${e.message}`);
    }
    process.exit(2);
  }
}
