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

  // Whole-number steps of device pixels when the window allows, else the
  // largest fit; the drawing itself stays one pixel per pixel.
  function fit() {
    if (!canvas) return;
    var dpr = window.devicePixelRatio || 1;
    var s = Math.min(window.innerWidth * dpr / kW, window.innerHeight * dpr / kH);
    if (s >= 1) s = Math.floor(s);
    canvas.style.width = (kW * s / dpr) + 'px';
    canvas.style.height = (kH * s / dpr) + 'px';
  }

  function open() {
    canvas = document.getElementById('screen');
    ctx = canvas.getContext('2d', { alpha: false });
    fit();
    window.addEventListener('resize', fit);
    listenToPointer();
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
  }

  // The next display frame. A hidden page gets no frames, so there a slow
  // timer keeps the game going.
  var frameWaiter = null;
  function nextFrame() {
    status.wait = 'frame';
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

  function sleep(ms, kind) {
    status.wait = kind;
    status.sleepMs = ms;
    return new Promise(function (resolve) {
      var timer = 0;
      function finish() {
        clearTimeout(timer);
        if (wake === finish) wake = null;
        status.wait = null;
        resolve();
      }
      timer = setTimeout(finish, ms);
      if (kind === 'key') wake = finish;
    });
  }

  function idle(on) { status.idle = !!on; }
  function keyTaken() { status.keysTaken++; }

  // Browsers let a page make sound only after the player's first key.
  function startAudio() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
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
    if (hzNow > 0) {
      osc.frequency.setValueAtTime(hzNow, t);
      gain.gain.setTargetAtTime(kVolume, t, 0.002);
    } else {
      gain.gain.setTargetAtTime(0, t, 0.002);
    }
  }

  function tone(hz) {
    hzNow = hz;
    if (status.tones.length < kToneLogMax) status.tones.push([performance.now(), hz]);
    applyTone();
  }

  var kShift = 1, kCtrl = 2, kAlt = 4, kCaps = 8;
  var kQueued = 1, kFullscreen = 3;

  function onKeyDown(e) {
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
    var at = picture(e);
    if (e.pointerType === 'touch') {
      ++touches;
      if (touches === 2 && !spun) {
        spun = true;
        leftDown = false;
        sendPointer(kCancel, 0, at, 1, 0);
        sendPointer(kPress, 2, at, 1, 0);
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
    if (!leftDown) return;
    e.preventDefault();
    sendPointer(kMove, 0, picture(e), 1, 0);
  }

  function onPointerUp(e) {
    e.preventDefault();
    if (e.pointerType === 'touch') {
      if (touches > 0) --touches;
      if (spun) {
        if (touches === 0) spun = false;
        return;
      }
    }
    if (e.button === 0) leftDown = false;
    if (e.button >= 0 && e.button <= 2) sendPointer(kRelease, e.button, picture(e), 1, 0);
  }

  function onPointerCancel(e) {
    if (e.pointerType === 'touch' && touches > 0) --touches;
    if (touches === 0) spun = false;
    leftDown = false;
    sendPointer(kCancel, 0, picture(e), 1, 0);
  }

  function onWheel(e) {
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
  }

  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);

  return {
    status: status, open: open, close: close, show: show, nextFrame: nextFrame, sleep: sleep,
    idle: idle, keyTaken: keyTaken, tone: tone, restoreFiles: restoreFiles, ended: ended,
    holdFile: holdFile, letGoFile: letGoFile,
    screenText: function () { return UTF8ToString(Module._tessra_web_screen_text()); },
    redraws: function () { return Module._tessra_web_redraws(); },
    frame: function () {
      var at = Module._tessra_web_frame();
      return HEAPU8.slice(at, at + kW * kH);
    }
  };
})();
