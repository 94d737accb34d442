// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the game's files for playing offline. The build writes its own
// stamp below, so every build is a new worker that fetches the files afresh
// and drops the ones of the build before.
'use strict';
var kBuild = '@TESSRA_BUILD_STAMP@';
var kCache = 'tessra-' + kBuild;
var kFiles = ['./', 'index.html', 'tessra.js', 'tessra.wasm', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(kCache).then(function (cache) {
    return cache.addAll(kFiles.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('tessra-') === 0 && n !== kCache; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The kept copy first: it is the build this worker belongs to. Anything
// else (the benchmark page) goes to the network.
self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(kCache).then(function (cache) {
    return cache.match(e.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(e.request);
    });
  }));
});
