// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the game: it shows the picture in the canvas, passes
// the keys on as the keyboard layout types them, sounds the speaker through Web
// Audio, keeps the game's files in the browser's storage, and ends the
// program's waits. Built into tessra.js ahead of the program.
var TessraPage = (function () {
  'use strict';
  var kW = 640, kH = 480;
  var kVolume = 0.12;
  var kStorePrefix = 'tessra/file/';
  var kToneLogMax = 4096;

  var canvas = null, ctx = null;
  var gameDir = null;
  var wake = null;  // ends a key wait early
  var audio = null, osc = null, gain = null, hzNow = 0;

  // What the page's tests read: the kind of wait under way, the main loop's
  // idle state, keys handed over and taken, the palette last shown, tones.
  var status = {
    wait: null, sleepMs: 0, idle: false, keysSent: 0, keysTaken: 0, presents: 0,
    palette: null, tones: [], ended: null, notices: []
  };

  function notice(text) {
    status.notices.push(text);
    var line = document.getElementById('notice');
    if (line) line.textContent = text;
  }

  // --- Layout: the picture and the button pad share the window ---
  // The pad goes under the picture or beside it, whichever leaves the larger
  // picture. The picture takes whole steps of device pixels when they give
  // nearly the whole room, else it fills the room (nearest-neighbour, never
  // smoothed): a phone's 1170 device pixels across fit no whole step of 640.
  var kPadUnder = 40, kPadUnderTouch = 96, kPadBeside = 150;  // CSS px kept for the pad
  var kWholeStepAtLeast = 0.85;                                // of the full fit
  // Where the picture's 8-px text comes out smaller than this, the page shows
  // the screen's words as its own text too, in the room kept for them.
  var kReadablePx = 12, kWordsRoom = 120, kWordsBeside = 150;
  function fit() {
    if (!canvas) return;
    var dpr = window.devicePixelRatio || 1;
    var w = window.innerWidth, h = window.innerHeight;
    var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    var scale = function (rw, rh) { return Math.max(0, Math.min(rw * dpr / kW, rh * dpr / kH)); };
    var pick = function (words) {
      var under = scale(w, h - (touch ? kPadUnderTouch : kPadUnder) - words),
          beside = scale(w - kPadBeside - (words ? kWordsBeside : 0), h);
      var s = Math.max(under, beside);
      if (Math.floor(s) >= 1 && Math.floor(s) >= s * kWholeStepAtLeast) s = Math.floor(s);
      return { s: s, beside: beside > under };
    };
    var small = function (f) { return 8 * f.s / dpr < kReadablePx; };
    var f = pick(0);
    if (small(f)) f = pick(kWordsRoom);
    var s = f.s;
    var cw = Math.floor(kW * s) / dpr, ch = Math.floor(kH * s) / dpr;
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    var besideMode = f.beside;
    document.body.classList.toggle('beside', besideMode);
    document.body.classList.toggle('wordy', small(f));
    status.textPx = 8 * s / dpr;
    var side = document.getElementById('side');
    if (side) {
      side.style.width = besideMode ? Math.max(0, Math.floor(w - cw)) + 'px' : w + 'px';
      side.style.height = besideMode ? h + 'px' : Math.max(0, Math.floor(h - ch)) + 'px';
    }
  }

  function open() {
    canvas = document.getElementById('screen');
    ctx = canvas.getContext('2d', { alpha: false });
    fit();
    window.addEventListener('resize', fit);
    listenToPointer();
    buildPad();
    buildPieces();
    listenForSkip();
  }

  function close() {
    if (!ctx) return;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, kW, kH);
  }

  function show(rgba, palette) {
    var px = new Uint8ClampedArray(HEAPU8.buffer, rgba, kW * kH * 4);
    ctx.putImageData(new ImageData(px, kW, kH), 0, 0);
    status.palette = Array.from(HEAPU32.subarray(palette >> 2, (palette >> 2) + 16));
    status.presents++;
    wordsSoon(false);
  }

  // --- The screen's words as the page's own text ---
  // What the game drew, read back from the picture (tessra_web_words): the
  // message line in a polite live region, the game line, the status line,
  // the bottom line, and the rows of a page over the board (the help, the
  // browser, the record table). Read at most every so often while the
  // picture keeps changing, and at once when the game waits for a key.
  var kWordsEveryMs = 250;    // the rows under the board: four bands, cheap
  var kPageWordsEveryMs = 1000;  // a page over the board is read whole, at any height
  var wordsTimer = 0, wordsAt = -Infinity, wordsOf = -1, lastWords = null;
  function wordsSoon(now) {
    if (!Module._tessra_web_words || (now && wordsOf === status.presents)) return;
    if (wordsTimer) {
      if (!now) return;
      clearTimeout(wordsTimer);
    }
    var every = lastWords && lastWords.lastIndexOf('page\t', 0) === 0 ? kPageWordsEveryMs : kWordsEveryMs;
    var wait = now ? 0 : Math.max(0, every - (performance.now() - wordsAt));
    wordsTimer = setTimeout(readWords, wait);
  }

  // A row's fields (runs of blanks on the screen part them) as spans, so a
  // narrow column wraps between fields rather than inside them.
  function fillLine(el, lines) {
    var text = lines.join('\n');
    if (el.getAttribute('data-text') === text) return;
    el.setAttribute('data-text', text);
    el.textContent = '';
    lines.forEach(function (line, i) {
      if (i > 0) el.appendChild(document.createElement('br'));
      line.split(/ {3,}/).forEach(function (field) {
        if (!field.trim()) return;
        if (el.lastChild && el.lastChild.nodeName === 'SPAN') el.appendChild(document.createTextNode(' '));
        var span = document.createElement('span');
        span.textContent = field.trim();
        el.appendChild(span);
      });
    });
  }

  function readWords() {
    wordsTimer = 0;
    if (!Module.calledRun) return;
    wordsAt = performance.now();
    wordsOf = status.wordsOf = status.presents;
    var summary = UTF8ToString(Module._tessra_web_summary());
    var box = document.getElementById('summary');
    if (box && box.textContent !== summary) box.textContent = summary;
    var text = UTF8ToString(Module._tessra_web_words());
    if (text === lastWords) return;
    lastWords = text;
    var parts = { game: [], message: [], status: [], bottom: [], page: [] };
    text.split('\n').forEach(function (line) {
      var tab = line.indexOf('\t');
      if (tab > 0 && parts[line.slice(0, tab)]) parts[line.slice(0, tab)].push(line.slice(tab + 1));
    });
    ['game', 'message', 'status', 'bottom'].forEach(function (part) {
      var el = document.getElementById('line-' + part);
      if (el) fillLine(el, parts[part]);
    });
    var page = document.getElementById('page-lines');
    if (page && page.getAttribute('data-text') !== parts.page.join('\n')) {
      page.setAttribute('data-text', parts.page.join('\n'));
      page.textContent = '';
      parts.page.forEach(function (line) {
        var p = document.createElement('p');
        fillLine(p, [line]);
        page.appendChild(p);
      });
    }
    status.words = text;
  }

  // The next display frame. A hidden page gets no frames, so there a slow
  // timer keeps the game going.
  var frameWaiter = null;
  function nextFrame() {
    status.wait = 'frame';
    padSoon();
    return new Promise(function (resolve) {
      function finish() {
        if (frameWaiter !== finish) return;
        frameWaiter = null;
        status.wait = null;
        resolve();
      }
      frameWaiter = finish;
      if (document.hidden) setTimeout(finish, 100);
      else requestAnimationFrame(finish);
    });
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && frameWaiter) setTimeout(frameWaiter, 100);
  });

  var delayWaiter = null;  // a delay an animation's skip may end early
  function sleep(ms, kind) {
    status.wait = kind;
    status.sleepMs = ms;
    padSoon();
    if (kind === 'key') wordsSoon(true);
    return new Promise(function (resolve) {
      var timer = 0;
      function finish() {
        clearTimeout(timer);
        if (wake === finish) wake = null;
        if (delayWaiter === finish) delayWaiter = null;
        status.wait = null;
        resolve();
      }
      timer = setTimeout(finish, ms);
      if (kind === 'key') wake = finish;
      else delayWaiter = finish;
    });
  }

  // --- Less motion: the title and exit animations may be skipped ---
  // With prefers-reduced-motion a button offers it while one plays; a tap on
  // it (or on the picture) ends the animation at once, where it would end.
  var lessMotion = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  var kAnimating = 1 << 14;
  function animating() { return Module.calledRun && (Module._tessra_web_state() & kAnimating) !== 0; }
  function skipAnimation() {
    if (!animating()) return false;
    Module._tessra_web_skip_animation();
    status.skipped = (status.skipped || 0) + 1;
    if (delayWaiter) delayWaiter();
    if (frameWaiter) frameWaiter();
    showSkip(false);
    return true;
  }
  function showSkip(on) {
    var b = document.getElementById('skip');
    if (b) b.hidden = !on;
  }
  function listenForSkip() {
    var b = document.getElementById('skip');
    if (!b) return;
    b.addEventListener('click', function () {
      skipAnimation();
      if (canvas) canvas.focus();
    });
  }

  function idle(on) {
    status.idle = !!on;
    padSoon();
  }
  function keyTaken() { status.keysTaken++; }

  // Browsers let a page make sound only after the player's first key.
  function startAudio() {
    if (audio) {
      wakeAudio();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
      osc = audio.createOscillator();
      osc.type = 'square';
      gain = audio.createGain();
      gain.gain.value = 0;
      osc.connect(gain);
      gain.connect(audio.destination);
      osc.start();
      applyTone();
      if (hzNow === 0) restAudio();
    } catch (e) {
      audio = null;
    }
  }

  // Short ramps, so starts and stops do not click.
  function applyTone() {
    if (!audio) return;
    var t = audio.currentTime;
    gain.gain.cancelScheduledValues(t);
    gain.gain.setValueAtTime(gain.gain.value, t);
    if (hzNow > 0 && !document.hidden) {
      osc.frequency.setValueAtTime(hzNow, t);
      gain.gain.setTargetAtTime(kVolume, t, 0.002);
    } else {
      gain.gain.setTargetAtTime(0, t, 0.002);
    }
  }

  function tone(hz) {
    hzNow = hz;
    if (status.tones.length < kToneLogMax) status.tones.push([performance.now(), hz]);
    if (hz > 0) wakeAudio();
    applyTone();
    if (hz === 0) restAudio();
  }

  // --- Sound at rest: an idle or hidden page costs no audio work ---
  // The context sleeps once a silence has lasted a moment (long enough for
  // the ramp down, short enough that pauses inside a tune keep it awake),
  // and a hidden page goes silent at once.
  var kRestMs = 500;
  var restTimer = 0;
  function restAudio() {
    clearTimeout(restTimer);
    restTimer = setTimeout(function () {
      if (audio && (hzNow === 0 || document.hidden) && audio.state === 'running') audio.suspend();
    }, document.hidden ? 0 : kRestMs);
  }
  function wakeAudio() {
    clearTimeout(restTimer);
    if (audio && audio.state === 'suspended' && !document.hidden) audio.resume();
  }
  document.addEventListener('visibilitychange', function () {
    if (!audio) return;
    if (document.hidden) {
      gain.gain.cancelScheduledValues(audio.currentTime);
      gain.gain.setValueAtTime(0, audio.currentTime);
      restAudio();
    } else if (hzNow > 0) {
      wakeAudio();
      applyTone();
    }
  });

  var kShift = 1, kCtrl = 2, kAlt = 4, kCaps = 8;
  var kQueued = 1, kFullscreen = 3;

  function onKeyDown(e) {
    if (browserKeeps(e)) return;
    if (status.ended !== null || !Module.calledRun) return;
    // Every key is the game's while the page has focus: F1, F5, Alt+letter,
    // Ctrl+letter and the rest do nothing of the browser's own.
    e.preventDefault();
    startAudio();
    var code = e.code || '';
    var buffer = Module._tessra_web_code_buffer();
    var n = Math.min(code.length, 31);
    for (var i = 0; i < n; ++i) HEAPU8[buffer + i] = code.charCodeAt(i) & 0x7F;
    HEAPU8[buffer + n] = 0;
    var mods = (e.shiftKey ? kShift : 0) | (e.ctrlKey ? kCtrl : 0) | (e.altKey ? kAlt : 0) |
               (e.getModifierState && e.getModifierState('CapsLock') ? kCaps : 0);
    // The character the layout types, if the key types one ("Dead", "F1"
    // and the like are names, not characters).
    var typed = Array.from(e.key || '');
    var ch = typed.length === 1 ? typed[0].codePointAt(0) : 0;
    var altGr = e.getModifierState && e.getModifierState('AltGraph') ? 1 : 0;
    var result = Module._tessra_web_key(mods, ch, altGr);
    if (result === kQueued) status.keysSent++;
    if (result === kFullscreen && !e.repeat) toggleFullscreen();
    if (wake) wake();
  }

  function onKeyUp(e) {
    if (status.ended !== null) return;
    e.preventDefault();  // a lone Alt would open the browser's menu
  }

  // The pointer, in the picture's own pixels whatever the canvas's size on
  // the page; the game turns it into its keys. Touch is the left button; a
  // second finger spins, as a right click does, and ends the first one's drag.
  var kPress = 0, kMove = 1, kRelease = 2, kWheel = 3, kCancel = 4;
  var kDoubleMs = 400, kDoubleNear = 12;  // a second press this soon and near is a double click
  var kNotch = 100;                       // wheel pixels per notch
  var lastPress = null, leftDown = false, touches = 0, spun = false, wheelRest = 0;
  var kPinchPx = 24;  // CSS px of change in the fingers' distance that make a pinch
  var fingers = {}, pinched = false, spinAt = null, spreadAtStart = 0;
  function spread() {
    var p = Object.keys(fingers).map(function (k) { return fingers[k]; });
    return p.length < 2 ? 0 : Math.hypot(p[0][0] - p[1][0], p[0][1] - p[1][1]);
  }

  function picture(e) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * kW / r.width), Math.floor((e.clientY - r.top) * kH / r.height)];
  }

  function sendPointer(kind, button, at, clicks, notches) {
    if (status.ended !== null || !Module.calledRun) return;
    var n = Module._tessra_web_pointer(kind, button, at[0], at[1], clicks, notches);
    if (n > 0) status.keysSent += n;
    if (wake) wake();
  }

  function onPointerDown(e) {
    e.preventDefault();
    startAudio();
    canvas.focus();
    if (lessMotion && lessMotion.matches && skipAnimation()) return;
    var at = picture(e);
    if (e.pointerType === 'touch') {
      ++touches;
      fingers[e.pointerId] = [e.clientX, e.clientY];
      if (touches === 2 && !spun) {
        // The spin waits for the fingers to lift: fingers that move apart
        // or together are a pinch, which does nothing.
        spun = true;
        pinched = false;
        lastPress = null;  // nor is the first finger half of a double tap
        spinAt = at;
        spreadAtStart = spread();
        leftDown = false;
        sendPointer(kCancel, 0, at, 1, 0);
      }
      if (touches > 1 || spun) return;
    }
    if (e.button < 0 || e.button > 2) return;
    var clicks = 1;
    if (e.button === 0) {
      var now = performance.now();
      if (lastPress && now - lastPress.t < kDoubleMs && Math.abs(at[0] - lastPress.x) < kDoubleNear &&
          Math.abs(at[1] - lastPress.y) < kDoubleNear)
        clicks = 2;
      lastPress = clicks === 2 ? null : { t: now, x: at[0], y: at[1] };
      leftDown = true;
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* no capture: moves stop at the edge */ }
    }
    sendPointer(kPress, e.button, at, clicks, 0);
  }

  function onPointerMove(e) {
    if (e.pointerType === 'touch' && fingers[e.pointerId]) {
      fingers[e.pointerId] = [e.clientX, e.clientY];
      if (spun && Math.abs(spread() - spreadAtStart) > kPinchPx) pinched = true;
    }
    if (!leftDown) return;
    e.preventDefault();
    sendPointer(kMove, 0, picture(e), 1, 0);
  }

  function onPointerUp(e) {
    e.preventDefault();
    if (e.pointerType === 'touch') {
      if (touches > 0) --touches;
      delete fingers[e.pointerId];
      if (spun) {
        if (touches === 0) {
          spun = false;
          if (!pinched) sendPointer(kPress, 2, spinAt, 1, 0);
        }
        return;
      }
    }
    if (e.button === 0) leftDown = false;
    if (e.button >= 0 && e.button <= 2) sendPointer(kRelease, e.button, picture(e), 1, 0);
  }

  function onPointerCancel(e) {
    if (e.pointerType === 'touch' && touches > 0) --touches;
    delete fingers[e.pointerId];
    if (touches === 0) spun = false;
    leftDown = false;
    sendPointer(kCancel, 0, picture(e), 1, 0);
  }

  function onWheel(e) {
    if (e.ctrlKey) return;  // the browser's zoom
    e.preventDefault();
    var scale = e.deltaMode === 1 ? kNotch / 3 : e.deltaMode === 2 ? kNotch * 3 : 1;
    wheelRest += e.deltaY * scale;
    var n = Math.trunc(wheelRest / kNotch);
    if (n === 0) return;
    wheelRest -= n * kNotch;
    sendPointer(kWheel, 0, picture(e), 1, -n);  // up, away from the player, is a positive notch
  }

  function listenToPointer() {
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerCancel);
    canvas.addEventListener('wheel', onWheel, { passive: false });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    canvas.addEventListener('mousedown', function (e) { if (e.button === 1) e.preventDefault(); });  // no autoscroll
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }

  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function fromBase64(text) {
    var s = atob(text);
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // A stored name is a plain file name of the game's folder, nothing else.
  function safeName(name) { return /^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$/.test(name); }

  // The storage key of a file of the game's folder; null for anything else.
  function storeKey(path) {
    if (!gameDir || typeof path !== 'string' || path.lastIndexOf(gameDir + '/', 0) !== 0) return null;
    var name = path.slice(gameDir.length + 1);
    return safeName(name) ? kStorePrefix + name : null;
  }

  // The files are kept twice: in localStorage, which the page reads as it
  // starts, and in IndexedDB, where the stores of every tab meet in order (a
  // tab sees another tab's localStorage changes only some time later). What
  // the game reads under a hold comes from IndexedDB.
  var kDbName = 'tessra', kDbFiles = 'files';
  var dbOpening = null;

  function database() {
    if (!dbOpening)
      dbOpening = new Promise(function (resolve) {
        try {
          var req = indexedDB.open(kDbName, 1);
          req.onupgradeneeded = function () { req.result.createObjectStore(kDbFiles); };
          req.onsuccess = function () {
            req.result.onversionchange = function () { req.result.close(); };  // never in another's way
            resolve(req.result);
          };
          req.onerror = req.onblocked = function () { resolve(null); };
        } catch (e) {
          resolve(null);
        }
      });
    return dbOpening;
  }

  // The bytes IndexedDB has for a file; undefined when it has none.
  function dbRead(name) {
    return database().then(function (db) {
      return new Promise(function (resolve) {
        if (!db) return resolve(undefined);
        try {
          var req = db.transaction(kDbFiles, 'readonly').objectStore(kDbFiles).get(name);
          req.onsuccess = function () { resolve(req.result instanceof Uint8Array ? req.result : undefined); };
          req.onerror = function () { resolve(undefined); };
        } catch (e) {
          resolve(undefined);
        }
      });
    });
  }

  // Stores (or, with no bytes, removes) a file; true once it is in.
  function dbWrite(name, bytes) {
    function change(db, put) {
      return new Promise(function (resolve) {
        try {
          var tx = db.transaction(kDbFiles, 'readwrite');
          if (put) tx.objectStore(kDbFiles).put(bytes, name);
          else tx.objectStore(kDbFiles).delete(name);
          tx.oncomplete = function () { resolve(true); };
          tx.onerror = tx.onabort = function () { resolve(false); };
        } catch (e) {
          resolve(false);
        }
      });
    }
    return database().then(function (db) {
      if (!db) return false;
      // A copy that could not be replaced must not outlive the newer one.
      return change(db, !!bytes).then(function (ok) {
        if (ok || !bytes) return ok;
        return change(db, false).then(function () { return false; });
      });
    });
  }

  function keepBytes(key, bytes) {
    var kept = true;
    try {
      localStorage.setItem(key, toBase64(bytes));
    } catch (e) {
      kept = e.name;
    }
    return dbWrite(key.slice(kStorePrefix.length), bytes).then(function (stored) {
      if (kept !== true && !stored)
        notice('This browser did not keep ' + key.slice(kStorePrefix.length) + ' (' + kept +
               '): it is lost when the page closes.');
    });
  }

  function keep(path) {
    var key = storeKey(path);
    if (!key) return Promise.resolve();
    return keepBytes(key, FS.readFile(path));
  }

  function forget(path) {
    var key = storeKey(path);
    if (!key) return;
    try {
      localStorage.removeItem(key);
    } catch (e) {}
    dbWrite(key.slice(kStorePrefix.length), null);
  }

  function readIfThere(path) {
    try {
      return FS.readFile(path);
    } catch (e) {
      return null;
    }
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Holds: another tab may store into the same file. While the game holds a
  // file it has the file's Web Lock (shared to read, exclusive to change),
  // and the copy it reads is the stored one as it is now; what it wrote is
  // stored before the lock passes on. A file the game holds is stored only
  // so, never behind a lock's back when it is closed.
  var kLockPrefix = 'tessra/file/';
  var held = {}, shared = {};

  function gamePath(name) { return name.charAt(0) === '/' ? name : FS.cwd() + '/' + name; }

  function lockFile(name, exclusive) {
    var locks = navigator.locks;
    if (!locks) return Promise.resolve(function () {});
    return new Promise(function (granted) {
      try {
        locks.request(kLockPrefix + name, { mode: exclusive ? 'exclusive' : 'shared' }, function () {
          return new Promise(function (release) { granted(release); });
        }).catch(function () { granted(function () {}); });
      } catch (e) {
        granted(function () {});
      }
    });
  }

  function holdFile(name, exclusive) {
    var path = gamePath(name), key = storeKey(path);
    if (!key) return Promise.resolve();
    if (held[path]) {
      held[path].depth++;
      return Promise.resolve();
    }
    var hold = held[path] = { release: null, before: null, depth: 1 };
    shared[path] = true;
    var file = key.slice(kStorePrefix.length);
    return lockFile(file, exclusive).then(function (release) {
      hold.release = release;
      return dbRead(file);
    }).then(function (bytes) {
      try {
        if (bytes === undefined && localStorage.getItem(key) !== null)
          bytes = fromBase64(localStorage.getItem(key));  // kept by an earlier page
        if (bytes) FS.writeFile(path, bytes);
      } catch (e) {}
      hold.before = readIfThere(path);
    });
  }

  function letGoFile(name) {
    var path = gamePath(name), hold = held[path];
    if (!hold || --hold.depth > 0) return Promise.resolve();
    delete held[path];
    var now = readIfThere(path);
    var stored = now && !sameBytes(now, hold.before) ? keepBytes(storeKey(path), now) : Promise.resolve();
    return stored.then(function () { if (hold.release) hold.release(); });
  }

  // The player's own files replace the shipped ones of the same name; from
  // now on every file the game closes after writing is kept.
  function restoreFiles(dir) {
    gameDir = dir;
    var keys = [];
    try {
      for (var i = 0; i < localStorage.length; ++i) keys.push(localStorage.key(i));
    } catch (e) {
      notice('The files of earlier visits could not be read (' + e.name + ').');
    }
    keys.forEach(function (key) {
      if (key.lastIndexOf(kStorePrefix, 0) !== 0) return;
      var name = key.slice(kStorePrefix.length);
      if (!safeName(name)) return;
      try {
        FS.writeFile(dir + '/' + name, fromBase64(localStorage.getItem(key)));
      } catch (e) {
        notice('The kept copy of ' + name + ' could not be read (' + e.name + ').');
      }
    });
    // A file written, emptied, made, renamed over another (a table replaced
    // whole) or removed is kept as it now stands; one only read is not.
    var openPath = FS.open, writeStream = FS.write, truncateFd = FS.ftruncate, closeStream = FS.close,
        renamePath = FS.rename, unlinkPath = FS.unlink;
    var kCreate = 64, kExclusive = 128, kTruncate = 512;
    FS.open = function (path, flags) {
      var stream = openPath.apply(FS, arguments);
      var f = typeof flags === 'string' ? FS.modeStringToFlags(flags) : flags;
      if ((f & kTruncate) || (f & (kCreate | kExclusive)) === (kCreate | kExclusive)) stream.tessraChanged = true;
      return stream;
    };
    FS.write = function (stream) {
      var n = writeStream.apply(FS, arguments);
      if (n > 0) stream.tessraChanged = true;
      return n;
    };
    FS.ftruncate = function (fd) {
      var result = truncateFd.apply(FS, arguments);
      var stream = FS.getStream(fd);
      if (stream) stream.tessraChanged = true;
      return result;
    };
    FS.close = function (stream) {
      var path = stream.path, changed = stream.tessraChanged;
      var result = closeStream.call(FS, stream);
      if (changed && !shared[path]) keep(path);
      return result;
    };
    FS.rename = function (from, to) {
      var result = renamePath.call(FS, from, to);
      forget(from);
      if (!shared[to]) keep(to);
      return result;
    };
    FS.unlink = function (path) {
      var result = unlinkPath.call(FS, path);
      forget(path);
      return result;
    };
  }

  function ended(code) {
    status.ended = code;
    var line = document.getElementById('ended');
    if (line) {
      line.textContent = 'Tessra has ended. Reload the page to play again.';
      line.hidden = false;
    }
    padSoon();
  }

  // --- The browser's own shortcuts that the game has no use for ---
  // Reload, the address bar, find, print and page zoom stay the browser's;
  // Ctrl+C stays the break key, and every other Ctrl key the game's.
  var kBrowserCtrl = { KeyR: 1, KeyL: 1, KeyF: 1, KeyP: 1, Equal: 1, Minus: 1, Digit0: 1 };
  function browserKeeps(e) {
    if (e.metaKey) return true;  // the game reads no such key
    return e.ctrlKey && !e.altKey && kBrowserCtrl[e.code] === 1;
  }

  // --- The button pad: the keys a pointer cannot type ---
  // Each button types one key through the page's own key handler, so it does
  // exactly what that key does. The pad shows the keys that mean something
  // for what the game is reading now.
  var kWait = ['none', 'yesNo', 'quitAgain', 'escAgain', 'boardMenu', 'number', 'name', 'help', 'browser',
               'anyKey', 'designer', 'saver', 'review'];
  // name (what it types, also its accessible name), code, modifiers, hint
  var kKeys = [
    ['Alt+A', 'KeyA', 'a', 'solve'], ['A', 'KeyA', '', 'go on'], ['Space', 'Space', '', 'pause'],
    ['X', 'KeyX', '', 'take back'], ['N', 'KeyN', '', 'new'], ['K', 'KeyK', '', 'keep'],
    ['B', 'KeyB', '', 'board'], ['W', 'KeyW', '', 'faster'], ['Alt+W', 'KeyW', 'a', 'slower'],
    ['<', 'Comma', '', 'smaller'], ['>', 'Period', '', 'larger'], ['M', 'KeyM', '', 'sound'],
    ['F1', 'F1', '', 'help'], ['F2', 'F2', '', 'solutions'], ['F3', 'F3', '', 'Wedgora'],
    ['Shift+F3', 'F3', 's', 'vs computer'],
    ['F4', 'F4', '', 'Tenacians'], ['F5', 'F5', '', 'records'], ['F6', 'F6', '', 'saver'],
    ['F12', 'F12', '', 'non-stop'], ['Alt+R', 'KeyR', 'a', 'review'], ['Q', 'KeyQ', '', 'quit'],
    ['Y', 'KeyY', '', 'yes'], ['3', 'Digit3', '', '3X20'], ['4', 'Digit4', '', '4X15'],
    ['5', 'Digit5', '', '5X12'], ['6', 'Digit6', '', '6X10'], ['7', 'Digit7', '', '5X13'],
    ['8', 'Digit8', '', '8X8'], ['9', 'Digit9', '', '8X15'],
    ['Home', 'Home', '', 'last'], ['End', 'End', '', 'first'], ['Up', 'ArrowUp', '', ''],
    ['Down', 'ArrowDown', '', ''], ['Left', 'ArrowLeft', '', ''], ['Right', 'ArrowRight', '', ''],
    ['PgUp', 'PageUp', '', 'page'], ['PgDn', 'PageDown', '', 'page'], ['V', 'KeyV', '', 'view #'],
    ['G', 'KeyG', '', 'get #'], ['T', 'KeyT', '', 'take'],
    ['0', 'Digit0', '', ''], ['1', 'Digit1', '', ''], ['2', 'Digit2', '', ''],
    ['Backspace', 'Backspace', '', 'rub out'], ['Enter', 'Enter', '', 'done'], ['Esc', 'Escape', '', 'leave'],
  ];
  var kDigits = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9'];
  var kDisplay = ['W', 'Alt+W', '<', '>', 'M'];

  // Every state of the pad: its keys in order, and what a key does there
  // where that is not the hint it has in kKeys.
  var kStates = {
    yesNo: { keys: ['Y', 'N'], hints: { N: 'no' } },
    quitAgain: { keys: ['Q', 'Esc'], hints: { Esc: 'stay' } },
    escAgain: { keys: ['Esc', 'Space'], hints: { Space: 'stay' } },
    boardMenu: { keys: ['3', '4', '5', '6', '7', '8', '9', 'Esc'] },
    number: { keys: kDigits.concat(['Backspace', 'Enter']) },
    name: { keys: ['Backspace', 'Enter'] },
    help: { keys: ['PgUp', 'PgDn', 'Esc'] },
    browser: { keys: ['PgUp', 'PgDn', 'Up', 'Down', 'Left', 'Right', 'Home', 'End', 'V', 'G', 'T', 'Esc'] },
    anyKey: { keys: ['Space'], hints: { Space: 'go on' } },
    saver: { keys: ['Space'], hints: { Space: 'wake' } },
    designer: { keys: ['Up', 'Down', 'Left', 'Right', 'K', 'Esc'] },
    review: { keys: ['Left', 'Right', 'Up', 'Down', 'Home', 'End', 'Esc'], hints: { Up: 'round', Down: 'round' } },
    searching: { keys: ['Space'].concat(kDisplay, ['F1', 'F12']) },
    main: { keys: ['Alt+A', 'X', 'N', 'B'].concat(kDisplay, ['F1', 'F2', 'F3', 'Shift+F3', 'F4', 'F5', 'F6', 'F12', 'Q']),
            hints: { N: 'new' } },
    mainPaused: { keys: ['A', 'Alt+A', 'X', 'N', 'B'].concat(kDisplay, ['F1', 'F2', 'F3', 'Shift+F3', 'F4', 'F5', 'F6',
                                                                       'F12', 'Q']), hints: { N: 'new' } },
    tenacians: { keys: ['Alt+A', 'X', 'Esc'].concat(kDisplay, ['F1', 'F5', 'Q']) },             // six pieces to place
    tenaciansPaused: { keys: ['Alt+A', 'A', 'X', 'Esc'].concat(kDisplay, ['F1', 'F5', 'Q']) },
    tenaciansDeal: { keys: ['N', 'Esc'].concat(kDisplay, ['F1', 'F2', 'F5', 'Q']), hints: { N: 'deal' } },
    wedgoraWait: { keys: ['N', 'Esc'].concat(kDisplay, ['F1', 'F2', 'Q']), hints: { N: 'new round' } },
    wedgoraTurn: { keys: ['K', 'N', 'X', 'Esc'].concat(kDisplay, ['F1', 'F2', 'Q']), hints: { N: 'concede' } },
  };

  // The play mode of a state, by the name the game gives it.
  var kModes = null;
  function modeName(st) {
    kModes = kModes || UTF8ToString(Module._tessra_web_mode_names()).split(' ');
    return kModes[(st >> 8) & 15];
  }

  // The state for the read under way, the play mode and the search; null
  // while a command is at work between two reads.
  function padState(st) {
    var wait = kWait[st & 0xFF] || 'none', mode = modeName(st), search = (st >> 12) & 1;
    if (wait !== 'none') return kStates[wait] ? wait : null;
    if (!status.idle) return search ? 'searching' : null;  // a search, or a key at work
    if (mode === 'puzzle') return search ? 'mainPaused' : 'main';
    if (mode === 'survivalPlay') return search ? 'tenaciansPaused' : 'tenacians';
    if (mode === 'survivalWait') return 'tenaciansDeal';
    if (mode === 'twoPlayerWait') return 'wedgoraWait';
    return 'wedgoraTurn';
  }
  // The review key, once a Wedgora round has been kept.
  var kReviewFrom = { main: 1, mainPaused: 1, wedgoraWait: 1, wedgoraTurn: 1 };
  function roundsKept() {
    try {
      return !!gameDir && FS.analyzePath(gameDir + '/WEDGORA.LOG').exists;
    } catch (e) {
      return false;
    }
  }
  function stateKeys(name, kept) {
    var keys = kStates[name].keys;
    if (!kept || !kReviewFrom[name]) return keys;
    var q = keys.indexOf('Q');
    return keys.slice(0, q).concat(['Alt+R'], keys.slice(q));
  }
  function padKeys(st) {
    var name = padState(st);
    return name ? stateKeys(name, false) : null;
  }

  var pad = null, padButtons = {}, padHints = {}, padAt = -1, padQueued = false, typing = null;
  var kClickAfterLiftMs = 1000;  // a click this soon after a lift on the button is that lift's

  function typeKey(code, key, alt, shift) {
    window.dispatchEvent(new KeyboardEvent('keydown', {
      code: code, key: key, altKey: !!alt, shiftKey: !!shift, bubbles: true, cancelable: true
    }));
    window.dispatchEvent(new KeyboardEvent('keyup', { code: code, key: key, altKey: !!alt, shiftKey: !!shift }));
  }

  function keyText(name, code) {
    if (code === 'Escape') return 'Escape';
    if (code === 'Space') return ' ';
    if (name.length === 1) return name === '<' ? ',' : name === '>' ? '.' : name.toLowerCase();
    return name.indexOf('Alt+') === 0 ? name.slice(4).toLowerCase() : code;
  }

  function buildPad() {
    pad = document.getElementById('pad');
    if (!pad) return;
    kKeys.forEach(function (k) {
      var b = document.createElement('button');
      b.type = 'button';
      b.setAttribute('aria-label', k[0]);
      b.hidden = true;
      var name = document.createElement('b');
      name.textContent = k[0];
      b.appendChild(name);
      var hint = document.createElement('small');
      hint.textContent = k[3];
      b.appendChild(hint);
      padHints[k[0]] = hint;
      if (k[3]) b.setAttribute('aria-description', k[3]);
      pressToType(b, function () {
        typeKey(k[1], keyText(k[0], k[1]), k[2] === 'a', k[2] === 's');
        refocus();
      });
      pad.appendChild(b);
      padButtons[k[0]] = b;
    });
    typing = document.getElementById('typing');
    if (typing) listenToTyping();
  }

  // A lifted finger or button types at once: a phone may drop the click of a
  // tap that follows a drag, and a click lands on whatever key the pad shows
  // there by then. A click with no pointer behind it (a screen reader's)
  // types too. The focus stays where the keys go: the picture, or the
  // typing field.
  function pressToType(b, typeIt) {
    var press = -1, typedAt = -Infinity;
    b.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      if (e.isPrimary && e.button === 0) press = e.pointerId;
    });
    b.addEventListener('mousedown', function (e) { e.preventDefault(); });
    b.addEventListener('pointercancel', function () { press = -1; });
    b.addEventListener('pointerup', function (e) {
      if (e.pointerId !== press) return;
      press = -1;
      typedAt = performance.now();
      typeIt();
    });
    b.addEventListener('click', function (e) {
      if (e.detail !== 0 || performance.now() - typedAt < kClickAfterLiftMs) return;
      typeIt();
    });
  }

  function padSoon() {
    if (padQueued || !pad) return;
    padQueued = true;
    // After the program has given the page its turn, never inside its call.
    Promise.resolve().then(function () {
      padQueued = false;
      updatePad();
    });
  }

  function updatePad() {
    if (!pad || !Module.calledRun) return;
    var kept = roundsKept();
    var st = status.ended !== null ? -2 : (Module._tessra_web_state() | (status.idle ? 1 << 16 : 0) |
                                           (kept ? 1 << 17 : 0));
    if (st === padAt) return;
    showSkip(st !== -2 && (st & kAnimating) !== 0 && lessMotion !== null && lessMotion.matches);
    updatePieces(st);
    var name = st === -2 ? null : padState(st & 0x3FFF);
    var show = st === -2 ? [] : name ? stateKeys(name, kept) : null;
    if (!show) return;  // a command at work: its keys stay until it waits again
    padAt = st;
    status.pad = show;
    status.padState = name;
    var hints = (name && kStates[name].hints) || {};
    kKeys.forEach(function (k) {
      var b = padButtons[k[0]];
      b.hidden = show.indexOf(k[0]) < 0;
      var hint = hints[k[0]] || k[3];
      if (padHints[k[0]].textContent !== hint) {
        padHints[k[0]].textContent = hint;
        if (hint) b.setAttribute('aria-description', hint);
        else b.removeAttribute('aria-description');
      }
    });
    // The shown ones in the order of the state's list.
    show.forEach(function (name) { pad.appendChild(padButtons[name]); });
    var wait = st === -2 ? 'none' : kWait[st & 0xFF];
    var message = document.getElementById('line-message');
    if (message) message.classList.toggle('asking', wait === 'yesNo' || wait === 'quitAgain' || wait === 'escAgain');
    startTyping(wait === 'name' || wait === 'number' ? wait : null);
  }

  // --- The strip's pieces as buttons, on a touch screen ---
  // A slot of the strip is a small target for a finger; each button types
  // the piece's key, as a tap on its slot does, whenever the strip takes taps.
  var kPieceKeys = [['1', 'Digit1'], ['2', 'Digit2'], ['3', 'Digit3'], ['4', 'Digit4'], ['5', 'Digit5'],
                    ['6', 'Digit6'], ['7', 'Digit7'], ['8', 'Digit8'], ['9', 'Digit9'], ['0', 'Digit0'],
                    ['-', 'Minus'], ['=', 'Equal']];
  var kStripTaps = 1 << 15;
  var pieces = null;
  function buildPieces() {
    pieces = document.getElementById('pieces');
    if (!pieces) return;
    kPieceKeys.forEach(function (k, i) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = k[0];
      b.setAttribute('aria-label', 'Piece ' + (i + 1));
      pressToType(b, function () {
        typeKey(k[1], k[0]);
        refocus();
      });
      pieces.appendChild(b);
    });
  }
  function updatePieces(st) {
    if (!pieces) return;
    var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    var on = touch && st !== -2 && (st & kStripTaps) !== 0 && (kWait[st & 0xFF] || 'none') === 'none';
    pieces.classList.toggle('shown', on);
  }

  // --- Typing on a phone: a field that brings up its keyboard ---
  // While the game reads a name or a number the field has the focus; what is
  // typed into it goes on as keys, and the field itself stays empty but for
  // a blank, so the phone's Backspace has something to take.
  var kSentinel = ' ';
  function startTyping(kind) {
    if (!typing) return;
    if (!kind) {
      if (!typing.hidden) {
        typing.hidden = true;
        typing.blur();
        if (canvas) canvas.focus();
      }
      return;
    }
    typing.setAttribute('inputmode', kind === 'number' ? 'numeric' : 'text');
    typing.hidden = false;
    typing.value = kSentinel;
    typing.focus();
  }

  function codeOfChar(ch) {
    if (/^[a-zA-Z]$/.test(ch)) return 'Key' + ch.toUpperCase();
    if (/^[0-9]$/.test(ch)) return 'Digit' + ch;
    return '';
  }

  function listenToTyping() {
    typing.addEventListener('input', function () {
      var v = typing.value;
      if (v.length < kSentinel.length) {
        typeKey('Backspace', 'Backspace');
      } else {
        var text = v.slice(kSentinel.length);
        for (var i = 0; i < text.length; ++i) {
          var ch = text[i], upper = ch !== ch.toLowerCase();
          typeKey(codeOfChar(ch), ch, false, upper);
        }
      }
      typing.value = kSentinel;
    });
  }

  function refocus() {
    if (typing && !typing.hidden) typing.focus();
    else if (canvas) canvas.focus();
  }

  // --- Leaving: the browser asks first while a game or a board is on ---
  window.addEventListener('beforeunload', function (e) {
    if (status.ended !== null || !Module.calledRun || !Module._tessra_web_state) return;
    var st = Module._tessra_web_state();
    if (modeName(st) === 'puzzle' && !((st >> 13) & 1)) return;
    e.preventDefault();
    e.returnValue = '';
  });

  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);

  return {
    status: status, open: open, close: close, show: show, nextFrame: nextFrame, sleep: sleep,
    idle: idle, keyTaken: keyTaken, tone: tone, restoreFiles: restoreFiles, ended: ended,
    holdFile: holdFile, letGoFile: letGoFile,
    screenText: function () { return UTF8ToString(Module._tessra_web_screen_text()); },
    redraws: function () { return Module._tessra_web_redraws(); },
    audioState: function () { return audio ? audio.state : 'none'; },
    frame: function () {
      var at = Module._tessra_web_frame();
      return HEAPU8.slice(at, at + kW * kH);
    }
  };
})();
