// Headless Chromium for the page's test and measurements: the machine's Chromium, WebGL on
// SwiftShader, no network of its own, a fresh profile a launch.
import fs from 'fs';
import os from 'os';
import path from 'path';
import puppeteer from 'puppeteer-core';

export const URL_BASE = process.env.REEF_URL || 'http://127.0.0.1:8080/';

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'reef-chromium-'));
  const args = [
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--user-data-dir=' + profile, '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=user-gesture-required',
  ];
  // Chromium's sandbox refuses root; elsewhere it stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.REEF_CHROMIUM || '/usr/bin/chromium',
    headless: true, args, protocolTimeout: 120000,
  });
  browser.profile = profile;
  return browser;
}

export async function close(browser) {
  await browser.close();
  fs.rmSync(browser.profile, { recursive: true, force: true });
}

// A phone-sized page: 400 x 640 CSS pixels at a device pixel ratio of 2, so the canvas has the
// design area's 800 x 1280 pixels. `ready: false` returns before the menu shows.
export async function openPage(browser, query, { touch = true, ready = true, base = URL_BASE } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 400, height: 640, deviceScaleFactor: 2, hasTouch: touch, isMobile: touch });
  page.logLines = [];
  page.on('console', (m) => page.logLines.push(m.text()));
  page.on('pageerror', (e) => page.logLines.push('pageerror: ' + e.message));
  await page.goto(base + 'index.html' + (query ? '?' + query : ''));
  await page.waitForFunction(() => !!window.reef, { timeout: 60000 });
  if (ready) await page.evaluate(() => window.reef.ready);
  return page;
}

export function run(page, script) {
  return page.evaluate((s) => window.reef.run(s), script);
}

// The lines of a test: "ok" or "FAIL", a name, what was seen; failed() counts the FAILs.
export function checks() {
  let failures = 0;
  return {
    check(name, ok, detail = '') {
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + String(detail).replace(/\n/g, ' / ') : ''}`);
      if (!ok) failures++;
    },
    failed: () => failures,
  };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function until(what, test, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${seconds} s`);
    await sleep(50);
  }
}

// Rows come from `print board kind` (row 7 first); returns rows indexed from the bottom.
export function board(text) {
  return text.trim().split('\n').reverse().map((line) => line.trim().split(/\s+/).map(Number));
}

function runsAt(b, r, c) {
  const k = b[r][c];
  if (k < 1 || k > 6) return false;
  const same = (rr, cc) => rr >= 0 && rr < 8 && cc >= 0 && cc < 8 && b[rr][cc] === k;
  let h = 1, v = 1;
  for (let i = c - 1; same(r, i); i--) h++;
  for (let i = c + 1; same(r, i); i++) h++;
  for (let i = r - 1; same(i, c); i--) v++;
  for (let i = r + 1; same(i, c); i++) v++;
  return h >= 3 || v >= 3;
}

const DIRS = { up: [1, 0], down: [-1, 0], left: [0, -1], right: [0, 1] };

// Every swap of two coloured pieces that makes a run, bottom row first.
export function findSwaps(b) {
  const found = [];
  for (let r = 0; r < 8; r++) {
    for (let c = 0; c < 8; c++) {
      for (const [dir, [dr, dc]] of Object.entries(DIRS)) {
        const r2 = r + dr, c2 = c + dc;
        if (r2 < 0 || r2 > 7 || c2 < 0 || c2 > 7) continue;
        if (b[r][c] < 1 || b[r][c] > 6 || b[r2][c2] < 1 || b[r2][c2] > 6 || b[r][c] === b[r2][c2]) continue;
        const t = b.map((row) => row.slice());
        [t[r][c], t[r2][c2]] = [t[r2][c2], t[r][c]];
        if (runsAt(t, r, c) || runsAt(t, r2, c2)) found.push({ r, c, dir, r2, c2 });
      }
    }
  }
  return found;
}

// A drag from page point `from` to `to` in `steps` moves, by touch (CDP) or by the mouse.
export async function dragPoints(page, kind, from, to, { steps = 8, pauseMs = 20 } = {}) {
  const at = (i) => ({ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
  if (kind === 'touch') {
    const cdp = await page.createCDPSession();
    const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
    await touch('touchStart', at(0));
    for (let i = 1; i <= steps; i++) { await sleep(pauseMs); await touch('touchMove', at(i)); }
    await sleep(pauseMs);
    await touch('touchEnd');
    await cdp.detach();
  } else {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let i = 1; i <= steps; i++) { await sleep(pauseMs); await page.mouse.move(at(i).x, at(i).y); }
    await sleep(pauseMs);
    await page.mouse.up();
  }
}
