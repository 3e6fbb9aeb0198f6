// What a phone player keeps in the browser version, in headless Chromium: one save for the site
// across two tabs, a site whose data is cleared while it runs, a full or blocked localStorage,
// IndexedDB failing for a while, a journal with values that do not parse, a trap that stops the game, a script of megabytes, the
// site played offline after a first visit and updated by a new build, files sent compressed, a
// change of device pixel ratio alone, a phone held sideways, a second purchase prompt.
import fs from 'fs';
import http from 'http';
import os from 'os';
import path from 'path';
import { checks, close, launch, openPage, run, sleep, until, URL_BASE } from './browser.mjs';

const OUT = process.env.REEF_OUT || '.';
const NOW = '2030-1-1-12-0-0';
const NO_REWARD = 'store set reward_time string 2030-1-1';
const QUERY = `ads=0&now=${NOW}`;
const { check, failed } = checks();

const stored = async (page, key) => (await run(page, `print store ${key}`)).trim();
const saved = (page) => until('the store is saved', () => page.evaluate(() => window.reef.saved()));
const shown = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return !!e && !e.hidden && getComputedStyle(e).display !== 'none';
}, id);
const lines = (page, pattern) => page.logLines.filter((l) => pattern.test(l));

async function reload(page, query = QUERY) {
  await page.goto(URL_BASE + 'index.html?' + query);
  await page.evaluate(() => window.reef.ready);
}

// Two tabs, one save: the second waits and offers to play; taking over stops the first, which
// saved all it had; taking it back finds what the second won.
async function twoTabs(browser) {
  const first = await openPage(browser, `fresh=1&${QUERY}`);
  await run(first, `${NO_REWARD}\nstore set coin_num int 1234\nstore set lv_star_num1 int 3`);
  const second = await openPage(browser, QUERY, { ready: false });
  await until('the second tab says the game is open elsewhere', () => shown(second, 'ReefElsewhere'));
  check('a second tab waits, saying the game is open in another tab',
        !(await second.evaluate(() => Module.calledRun)));
  await second.bringToFront();
  await second.click('#ReefElsewhereButton');
  await second.evaluate(() => window.reef.ready);
  await until('the first tab says it stopped', () => shown(first, 'ReefStopped'));
  const stoppedText = await first.$eval('#ReefStopped', (e) => e.textContent);
  check('asked to play here, the first tab stops and says so', /another tab/.test(stoppedText), stoppedText);
  check('the second tab plays with what the first won', (await stored(second, 'coin_num')) === '1234' &&
        (await stored(second, 'lv_star_num1')) === '3');
  let refused = '';
  try { await run(first, 'print scene'); } catch (e) { refused = e.message; }
  check('the stopped tab runs nothing more', /stopped/.test(refused), refused);

  await run(second, 'store set coin_num int 2000\nstore set lv_star_num2 int 2');
  await saved(second);
  await first.bringToFront();
  await first.click('#ReefStoppedButton');
  await first.waitForFunction(() => window.reef && window.Module && Module.calledRun, { timeout: 60000 });
  await first.evaluate(() => window.reef.ready);
  await until('the second tab stops in turn', () => shown(second, 'ReefStopped'));
  const back = [await stored(first, 'coin_num'), await stored(first, 'lv_star_num1'), await stored(first, 'lv_star_num2')];
  check('taken back, the first tab has all both won', back.join() === '2000,3,2', back.join());
  await second.close();
  return first;
}

// Site data cleared while the game runs: the page opens IndexedDB again and writes the whole
// store, so the next visit finds all of it, not a mix.
async function clearedSite(page) {
  await saved(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(URL_BASE).origin, storageTypes: 'indexeddb,local_storage' });
  await cdp.detach();
  await run(page, 'store set coin_num int 3100');
  await until('the store is written again', () => lines(page, /opened again and the whole store written/).length > 0 &&
              page.evaluate(() => window.reef.saved()), 15);
  const log = page.logLines.slice();
  await reload(page);
  page.logLines = log;
  check('after the site data was cleared, the next visit has the whole store',
        (await stored(page, 'coin_num')) === '3100' && (await stored(page, 'lv_star_num1')) === '3' &&
        (await stored(page, 'lv_star_num2')) === '2', `coins ${await stored(page, 'coin_num')}`);
  check('and saving does not keep failing', lines(page, /saving to IndexedDB failed/).length <= 1 &&
        lines(page, /saved to IndexedDB again|saving to IndexedDB failed/).length !== 1, lines(page, /Store:/).join(' | '));
}

// A full localStorage: each write goes to IndexedDB at once, logged once; a tab closed right after
// keeps it.
async function fullLocalStorage(browser, page) {
  // Filled to the last character: big pieces, then ever smaller ones.
  const filled = await page.evaluate(() => {
    let n = 0;
    for (let size = 512 * 1024; size >= 1; size = Math.floor(size / 4)) {
      const chunk = 'x'.repeat(size);
      try { for (; n < 400; n++) localStorage.setItem('filler-' + n, chunk); } catch (e) { /* the next size */ }
    }
    return n;
  });
  page.logLines.length = 0;
  await run(page, 'store set coin_num int 4000');
  await run(page, 'store set coin_num int 4100\nstore set lv_star_num3 int 1');
  check('a journal that cannot be written is logged once', filled > 0 &&
        lines(page, /write journal cannot be written/).length === 1, `${filled} fillers, ${lines(page, /cannot be written/).length} lines`);
  await saved(page);
  await page.close({ runBeforeUnload: false });
  const again = await openPage(browser, QUERY);
  check('with localStorage full, writes reach IndexedDB and survive the tab closed',
        (await stored(again, 'coin_num')) === '4100' && (await stored(again, 'lv_star_num3')) === '1');
  await again.evaluate(() => { for (let n = 0; n < 400; n++) localStorage.removeItem('filler-' + n); });
  return again;
}

// IndexedDB failing for a while: the journal keeps one entry a key, the newest, and the failures
// are logged once; when IndexedDB works again everything written reaches it.
async function failingIndexedDB(page) {
  await saved(page);
  page.logLines.length = 0;
  await page.evaluate(() => {
    window.workingGetDB = IDBFS.getDB;
    IDBFS.getDB = (name, callback) => callback(new Error('IndexedDB is down for the test'));
  });
  let script = '';
  for (let i = 1; i <= 40; i++) script += `store set coin_num int ${5000 + i}\nwait 0.05\n`;
  await run(page, script + 'store set lv_star_num5 int 3');
  await sleep(2500);
  const journal = await page.evaluate(() => JSON.parse(localStorage.getItem('reef-store-journal')));
  check('while IndexedDB fails the journal keeps the newest value of each key, and says so once',
        journal.length === 2 && journal.some((e) => e[0] === 'coin_num' && e[2] === '5040') &&
        lines(page, /saving to IndexedDB failed/).length === 1, `${JSON.stringify(journal)}; ${lines(page, /IndexedDB/).length} lines`);
  await page.evaluate(() => { IDBFS.getDB = window.workingGetDB; });
  await saved(page);
  await page.evaluate(() => localStorage.removeItem('reef-store-journal'));
  await reload(page);
  check('and once it works again, all of it is in IndexedDB',
        (await stored(page, 'coin_num')) === '5040' && (await stored(page, 'lv_star_num5')) === '3');
}

// A journal left with values that do not parse: each is logged and skipped, the rest replayed.
async function brokenJournalValues(page) {
  await saved(page);
  await page.evaluate(() => localStorage.setItem('reef-store-journal',
    JSON.stringify([['coin_num', 1, '12abc'], ['soundable', 2, 'yes'], ['lv_star_num4', 1, '2']])));
  page.logLines.length = 0;
  await reload(page);
  check('journal values that do not parse are logged and skipped, the others replayed',
        lines(page, /journal gives (coin_num|soundable) a value that is not of its type/).length === 2 &&
        (await stored(page, 'coin_num')) === '5040' && (await stored(page, 'lv_star_num4')) === '2');
}

// localStorage blocked (its very property throws): the game starts and saves in IndexedDB.
async function blockedStorage(browser) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('blocked', 'SecurityError'); } });
  });
  page.logLines = [];
  page.on('console', (m) => page.logLines.push(m.text()));
  page.on('pageerror', (e) => page.logLines.push('pageerror: ' + e.message));
  for (const query of [`fresh=1&${QUERY}`, QUERY]) {
    await page.goto(URL_BASE + 'index.html?' + query);
    await page.waitForFunction(() => !!window.reef, { timeout: 60000 });
    await page.evaluate(() => window.reef.ready);
    if (query.startsWith('fresh')) { await run(page, 'store set coin_num int 777'); await saved(page); }
  }
  check('with localStorage blocked the page starts, fresh or not, and keeps its writes',
        (await stored(page, 'coin_num')) === '777' && lines(page, /pageerror/).length === 0,
        lines(page, /pageerror/).join(' | '));
  await page.close();
}

// A script of megabytes (it must not go on the stack), then a trap: the loop stops at once and
// the page says so with a reload button.
async function longScriptThenTrap(page) {
  const script = ('# ' + 'x'.repeat(98) + '\n').repeat(20000) + 'print scene';
  const scene = await page.evaluate((s) => window.reef.run(s), script).catch((e) => 'threw ' + e.message);
  check('reef.run takes a 2 MB script', scene.trim() === 'MenuScene', `${(script.length / 1e6).toFixed(1)} MB: ${scene.slice(0, 80)}`);

  page.logLines.length = 0;
  const frame = () => page.evaluate(() => Browser.mainLoop.currentFrameNumber);
  await page.evaluate(() => setTimeout(() => {
    // Out of the game's memory: a trap, as a failed memory access in the game is.
    Module.ccall('reef_frame_times', null, ['number', 'number', 'number'], [0xfffffff0, 0xfffffff0, 0xfffffff0]);
  }, 0));
  await until('the page says the game stopped', () => shown(page, 'ReefStopped'));
  const at = await frame();
  await sleep(1000);
  const text = await page.$eval('#ReefStopped', (e) => e.textContent);
  check('a trap stops the loop at once and the page says so, with a reload button',
        (await frame()) === at && /stopped/.test(text) && /RELOAD/.test(text) &&
        lines(page, /pageerror/).length <= 1, `${text}; ${lines(page, /pageerror/).length} page errors`);
  await page.click('#ReefStoppedButton');
  await page.waitForFunction(() => window.reef && window.Module && Module.calledRun, { timeout: 60000 });
  await page.evaluate(() => window.reef.ready);
  check('the reload button starts the game again', (await run(page, 'print scene')).trim() === 'MenuScene');
}

// A second purchase prompt while one is open is refused, as a second advertisement is.
async function secondPurchasePrompt(page) {
  const ask = () => page.evaluate(() => Module.reefPage.hostReceive(JSON.stringify({
    calling_method_name: 'userActions',
    calling_method_params: { eventcode: 'buyGoods', to_group: 'shop', to_be_called: 'BuyCallBack', info: '1' } })));
  page.logLines.length = 0;
  await ask();
  await ask();
  await until('the prompt shows', () => page.$('#HostPurchase'));
  await sleep(200);
  check('a second purchase prompt while one is open is refused',
        (await page.$$('#HostPurchase')).length === 1 && lines(page, /purchase prompt is already open/).length === 1);
  await page.click('#HostPurchaseCancel');
}

// A static server over a copy of the site, so that the network can go away and a new build come.
function serveCopy(dir, port) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const file = path.join(dir, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    fs.readFile(file, (error, body) => {
      if (error) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(body);
    });
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve({
    port: server.address().port,
    stop: () => new Promise((done) => { for (const s of sockets) s.destroy(); server.close(done); }),
  })));
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// After a first visit the game loads with no server at all; a new build served later replaces the
// cached one, and the old cache is dropped.
async function offlineAndUpdate(browser) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'reef-site-'));
  const site = path.join(path.dirname(OUT), 'site');
  fs.cpSync(site, copy, { recursive: true });
  let server = await serveCopy(copy, 0);
  const base = `http://127.0.0.1:${server.port}/`;
  const page = await openPage(browser, `fresh=1&${QUERY}`, { base });
  await page.evaluate(() => navigator.serviceWorker.ready);
  const first = await until('the site is cached', async () => {
    const names = await cacheNames(page);
    if (names.length !== 1) return null;
    const count = await page.evaluate((n) => caches.open(n).then((c) => c.keys()).then((k) => k.length), names[0]);
    return count >= 5 ? names[0] : null;
  }, 30);
  await server.stop();
  await page.goto(base + 'index.html?' + QUERY);
  await page.waitForFunction(() => !!window.reef, { timeout: 60000 });
  await page.evaluate(() => window.reef.ready);
  check('with no server, a reload after the first visit plays', (await run(page, 'print scene')).trim() === 'MenuScene');

  // A new build: another version of the service worker and a changed page.
  const worker = path.join(copy, 'sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next-build'"));
  const index = path.join(copy, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8') + '\n<!-- the next build -->\n');
  server = await serveCopy(copy, server.port);
  await page.goto(base + 'index.html?' + QUERY);
  const names = await until('the new build is cached and the old dropped', async () => {
    const n = await cacheNames(page);
    return n.length === 1 && n[0] === 'reef-site-next-build' ? n : null;
  }, 30).catch(async () => cacheNames(page));
  await page.goto(base + 'index.html?' + QUERY);
  const html = await page.content();
  check('a new build served replaces the cached one, the old cache dropped',
        first !== 'reef-site-next-build' && names.join() === 'reef-site-next-build' && /the next build/.test(html),
        `${first} -> ${names.join()}`);
  await page.close();
  await server.stop();
  fs.rmSync(copy, { recursive: true, force: true });
}

// scripts/web.sh serve sends the compressed copies to a browser that takes them.
async function compressed() {
  const head = (file, encoding) => new Promise((resolve, reject) => {
    http.get(URL_BASE + file, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      res.resume();
      resolve({ encoding: res.headers['content-encoding'] || 'none', type: res.headers['content-type'] });
    }).on('error', reject);
  });
  const br = await head('index.wasm', 'gzip, deflate, br');
  const gz = await head('index.data', 'gzip');
  const plain = await head('index.wasm', null);
  check('the site is sent brotli or gzip compressed where the browser takes it, plain otherwise',
        br.encoding === 'br' && br.type === 'application/wasm' && gz.encoding === 'gzip' && plain.encoding === 'none',
        `${br.encoding} ${br.type}, ${gz.encoding}, ${plain.encoding}`);
}

// The screen: a change of device pixel ratio alone resizes the canvas; a phone held sideways keeps
// the portrait game and asks to be turned while its squares are too small.
async function screen(browser) {
  const page = await openPage(browser, QUERY);
  const canvas = () => page.evaluate(() => Module.canvas.width + 'x' + Module.canvas.height);
  const phone = { width: 390, height: 844, hasTouch: true, isMobile: true };
  await page.setViewport({ ...phone, deviceScaleFactor: 2 });
  await until('the canvas takes the phone\'s size', async () => (await canvas()) === '780x1688');
  await page.setViewport({ ...phone, deviceScaleFactor: 3 });
  const followed = await until('the canvas follows the pixel ratio', async () => {
    const size = await canvas();
    return size === '1170x2532' ? size : null;
  }).catch(() => canvas());
  check('a change of device pixel ratio alone resizes the canvas', followed === '1170x2532', followed);

  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const turn = await until('the picture asks to turn the phone', () => shown(page, 'ReefTurn')).catch(() => false);
  const column = await page.evaluate(() => Module.canvas.getBoundingClientRect().width);
  check('held sideways, the portrait game is a 3:4 column and a picture asks to turn the phone', turn && column === 292.5,
        `column ${column} CSS pixels wide`);
  await page.screenshot({ path: path.join(OUT, 'page-844x390-turn.png') });
  await page.setViewport({ ...phone, deviceScaleFactor: 3 });
  const gone = await until('the picture goes', async () => !(await shown(page, 'ReefTurn'))).catch(() => false);
  check('turned upright, the picture is gone', gone);
  await page.close();
}

// The page at 390 x 844 on the map, a dialog and a level, for docs/screens.
async function pictures(browser) {
  const page = await openPage(browser, `fresh=1&seed=17&${QUERY}`);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await until('the canvas takes the phone\'s size', () => page.evaluate(() => Module.canvas.width === 1170));
  const snap = async (name, script) => {
    await run(page, script);
    await page.evaluate(() => window.reef.pause(true));
    await sleep(100);
    await page.screenshot({ path: path.join(OUT, `page-390x844-${name}.png`) });
    await page.evaluate(() => window.reef.pause(false));
  };
  await snap('map', `${NO_REWARD}\nstore set lock_num int 7\ngoto map\nwait 1.5`);
  await snap('dialog', 'goto map 7 1\nwait 2');
  await snap('level', 'goto level 7\nsettle');
  await page.close();
}

const started = Date.now();
const browser = await launch();
try {
  const first = await twoTabs(browser);
  await clearedSite(first);
  const page = await fullLocalStorage(browser, first);
  await failingIndexedDB(page);
  await brokenJournalValues(page);
  await secondPurchasePrompt(page);
  await longScriptThenTrap(page);
  await page.close();
  await blockedStorage(browser);
  await compressed();
  await screen(browser);
  await pictures(browser);
  await offlineAndUpdate(browser);
} catch (e) {
  check('the test ran to its end', false, e.stack || String(e));
} finally {
  await close(browser);
}
console.log(`web keeps test: ${failed() ? failed() + ' failed' : 'all passed'} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failed() ? 1 : 0);
