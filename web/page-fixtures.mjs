// SPDX-License-Identifier: GPL-3.0-or-later
// What both page test files put into every page before its own scripts run.
// Each function is serialized into the page by addInitScript, so it may use
// nothing from this module.

// Noon, as the headless runner's clock starts: the minute decides the
// nicknames the game draws. And a way to hand bytes out of the page.
export function noonClock() {
  const Real = Date;
  const noon = new Real();
  noon.setHours(12, 0, 0, 0);
  const offset = noon.getTime() - Real.now();
  class Noon extends Real {
    constructor(...args) {
      if (args.length) super(...args);
      else super(Real.now() + offset);
    }
    static now() { return Real.now() + offset; }
  }
  window.Date = Noon;
  window.toBase64 = (bytes) => {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  };
}
