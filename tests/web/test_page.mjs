// The browser page in headless Chromium: it loads to the menu and follows the window, a level is
// played by real touch and mouse input and then by reef.run, a won level's stars survive a
// reload, a purchase survives the tab being closed right after it was credited, and the level
// screen matches reef-sim's snapshot of the same state.
import { execFileSync } from 'child_process';
import fs from 'fs';
import path from 'path';
import { board, checks, close, dragPoints, findSwaps, launch, openPage, run, until, URL_BASE } from './browser.mjs';

const OUT = process.env.REEF_OUT || '.';
const NOW = '2030-1-1-12-0-0';
// No daily reward dialog in the way on this day.
const NO_REWARD = 'store set reward_time string 2030-1-1';
const { check, failed } = checks();

const findSwap = (b) => findSwaps(b)[0] || null;

// The first level's lesson lets only its own swap through: tried by the driver until one spends
// a move (a refused swap spends none).
async function doTheLesson(page) {
  const before = await moves(page);
  for (const swap of findSwaps(board(await run(page, 'print board kind')))) {
    const after = Number((await run(page, `swap ${swap.r} ${swap.c} ${swap.dir}\nwait 0.5\nprint moves`)).trim());
    if (after < before) return run(page, 'settle 60\nwait 1\nsettle 60\nprint dialogs');
  }
  throw new Error('no swap the lesson takes');
}

async function moves(page) { return Number((await run(page, 'print moves')).trim()); }

// A drag from square to square by the input of `kind` ('touch' through CDP, or 'mouse').
async function drag(page, swap, kind) {
  const from = await page.evaluate((r, c) => window.reef.squareOnPage(r, c), swap.r, swap.c);
  const to = await page.evaluate((r, c) => window.reef.squareOnPage(r, c), swap.r2, swap.c2);
  await dragPoints(page, kind, from, to);
}

async function playByInput(page, kind) {
  const before = await moves(page);
  const swap = findSwap(board(await run(page, 'settle\nprint board kind')));
  if (!swap) throw new Error('no swap on the board');
  await drag(page, swap, kind);
  const after = await until(`a ${kind} swap spends a move`, async () => {
    const m = await moves(page);
    return m === before - 1 ? m : null;
  });
  check(`a ${kind} drag on the squares swaps (${swap.r},${swap.c}) ${swap.dir}`, after === before - 1,
        `moves ${before} -> ${after}`);
}

async function levelByInputAndRun(browser) {
  const page = await openPage(browser, `fresh=1&ads=0&seed=11&now=${NOW}`);
  check('the page loads to the menu', (await run(page, 'print scene')).trim() === 'MenuScene');
  const canvas = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check('the canvas has the screen\'s pixels (device pixel ratio 2)', (await canvas()).join('x') === '800x1280',
        (await canvas()).join('x'));
  await page.setViewport({ width: 700, height: 700, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  // 700 x 700 is wider than 3:4: a portrait column of 525 x 700 CSS pixels.
  const resized = await until('the canvas follows the window', async () => {
    const size = await canvas();
    return size[0] === 1050 && size[1] === 1400 ? size : null;
  }).catch((e) => e.message);
  check('the canvas follows a window resize (a portrait column in a wide window)', Array.isArray(resized), String(resized));
  await page.setViewport({ width: 400, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await until('the canvas is back', async () => (await canvas()).join('x') === '800x1280');

  const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  // (Puppeteer's evaluate counts as a gesture: the context is suspended by hand, as a browser
  // holds it before the first touch.)
  const silent = await page.evaluate(async () => {
    await Module.SDL2.audioContext.suspend();
    return Module.SDL2.audioContext.state;
  });
  await run(page, `${NO_REWARD}\ngoto level 1\nsettle`);
  const afterLesson = (await doTheLesson(page)).trim();
  check('the lesson of level 1 is done by its swap', !/GuideLayer/.test(afterLesson), afterLesson);
  await playByInput(page, 'touch');
  const unlocked = await until('the sound starts', async () => ((await audio()) === 'running' ? 'running' : null)).catch(() => audio());
  check('sound held by the browser plays from the first touch', silent === 'suspended' && unlocked === 'running',
        `${silent} -> ${unlocked}`);

  // The rest of the level by the driver's swaps, on the virtual clock (a swap may win it, and the
  // bonus phase then spends the moves left).
  let dialogs = '-';
  for (let turn = 0; turn < 40 && !/SuccessLayer|FailLayer/.test(dialogs); turn++) {
    const kinds = await run(page, 'settle 60\nprint board kind').catch(() => null);
    if (kinds === null) { dialogs = (await run(page, 'wait 3\nprint dialogs')).trim(); continue; }
    const swap = findSwap(board(kinds));
    if (!swap) break;
    dialogs = (await run(page, `swap ${swap.r} ${swap.c} ${swap.dir}\nwait 1\nprint dialogs`)).trim();
  }
  dialogs = (await run(page, 'wait 15\nprint dialogs')).trim();
  const stars = Number((await run(page, 'print store lv_star_num1')).trim());
  check('level 1 is won by reef.run swaps', /SuccessLayer/.test(dialogs) && stars >= 1, `dialogs ${dialogs}, stars ${stars}`);
  let error = '';
  try { await run(page, 'print moves\nbogus'); } catch (e) { error = e.message; }
  check('a script error throws the driver\'s "LINE: message"', /2: unknown command 'bogus'/.test(error), error);

  // The mouse is the player's touch too (a level without a lesson).
  await run(page, 'goto map\nwait 1\ngoto level 9\nsettle');
  await playByInput(page, 'mouse');

  // Escape and the browser's Back button are the back key: on the map, each leads to the menu.
  const scene = async () => (await run(page, 'print scene')).trim();
  for (const [name, press] of [['Escape', () => page.keyboard.press('Escape')],
                               ['the browser\'s Back', () => page.evaluate(() => history.back())]]) {
    await run(page, 'goto map\nwait 1');
    await press();
    const shown = await until(`${name} leaves the map`, async () => ((await scene()) === 'MenuScene' ? 'MenuScene' : null))
      .catch(() => scene());
    check(`${name} is the back key (map -> menu)`, shown === 'MenuScene', shown);
  }

  await page.goto(URL_BASE + `index.html?ads=0&now=${NOW}`);
  await page.evaluate(() => window.reef.ready);
  const kept = Number((await run(page, 'print store lv_star_num1')).trim());
  check('the won level\'s stars survive a reload', kept === stars, `${stars} -> ${kept}`);

  // A journal the page cannot read (another program wrote it) is logged and left aside.
  await until('the store is saved', () => page.evaluate(() => window.reef.saved()));
  await page.evaluate(() => localStorage.setItem('reef-store-journal', '{"not": "a list'));
  page.logLines.length = 0;
  await page.goto(URL_BASE + `index.html?ads=0&now=${NOW}`);
  await page.evaluate(() => window.reef.ready);
  const afterBroken = Number((await run(page, 'print store lv_star_num1')).trim());
  check('a broken write journal is logged and the stored values stay', afterBroken === stars &&
        page.logLines.some((l) => /write journal cannot be read/.test(l)), `stars ${afterBroken}`);
  return page;
}

// Buys the first pack in the map's shop and closes the tab as soon as the coins are credited.
async function purchaseThenKill(browser, page) {
  const before = Number((await run(page, 'print store coin_num')).trim()) || 0;
  await run(page, `${NO_REWARD}\ngoto map\nwait 1\ntap Button_2\nwait 1\ntap Button_1\nwait 0.5`);
  const buy = await page.waitForSelector('#HostPurchaseBuy', { timeout: 10000 });
  const question = await page.$eval('#HostPurchase p', (p) => p.textContent);
  check('the purchase prompt names what the pack holds', /^Buy \d{1,3}(,\d{3})* coins\?$/.test(question), question);
  const box = await buy.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  const credited = await until('the purchase is credited', async () => {
    const coins = Number((await run(page, 'print store coin_num')).trim());
    return coins > before ? coins : null;
  });
  const hostTexts = page.logLines.filter((l) => /host: received|host: answers|HandleMessageNew|AddSelector>>>/.test(l));
  check('at the default log level the console holds no host message text nor debug line', hostTexts.length === 0,
        hostTexts.slice(0, 3).join(' | '));
  await page.close({ runBeforeUnload: false });
  const again = await openPage(browser, `ads=0&now=${NOW}`);
  const kept = Number((await run(again, 'print store coin_num')).trim());
  check('a purchase credited just before the tab was closed is there on reopening', kept === credited,
        `${before} -> ${credited}, reopened with ${kept}`);
  await again.close();
}

// log=debug: the page's host and the game show their debug lines in the console.
async function debugLevelShowsHostTexts(browser) {
  const page = await openPage(browser, `log=debug&ads=0&now=${NOW}`);
  await run(page, `${NO_REWARD}\ngoto map\nwait 1`);
  for (const [what, pattern] of [['the host\'s received messages', /^host: received \{/],
                                 ['the game\'s debug lines', /^NDKHelper::AddSelector>>> /]])
    check(`at log=debug the console shows ${what}`, page.logLines.some((l) => pattern.test(l)));
  await page.close();
}

// The level screen in the page and in reef-sim's snapshot, from the same seed, clock and script.
async function levelScreenMatchesSnap(browser) {
  const sim = process.env.REEF_SIM;
  if (!sim || !fs.existsSync(sim)) {
    console.log(`skip the level screen against reef-sim: no reef-sim at ${sim} (build/ is made by ./test.sh)`);
    return;
  }
  const seed = 5;
  const script = `${NO_REWARD}\ngoto level 1\nsettle`;
  const page = await openPage(browser, `fresh=1&ads=0&seed=${seed}&now=${NOW}`);
  await page.evaluate((s) => { window.reef.run(s); window.reef.pause(true); }, script);
  const pageShot = path.join(OUT, 'level-page.png');
  await page.screenshot({ path: pageShot, clip: { x: 0, y: 0, width: 400, height: 640 } });
  const simShot = path.join(OUT, 'level-sim.png');
  execFileSync(sim, ['--resources', process.env.REEF_RESOURCES, '--seed', String(seed), '--now', NOW, 'run', '-'],
               { input: `${NO_REWARD}\nstart\ngoto level 1\nsettle\nsnap ${simShot}\n`, stdio: ['pipe', 'ignore', 'ignore'] });
  const pageBoard = (await run(page, 'print board kind')).trim();
  const simBoard = execFileSync(sim, ['--resources', process.env.REEF_RESOURCES, '--seed', String(seed), '--now', NOW, 'run', '-'],
                                { input: `${NO_REWARD}\nstart\ngoto level 1\nsettle\nprint board kind\n`, stdio: ['pipe', 'pipe', 'ignore'] })
    .toString().trim();
  check('the page\'s board is reef-sim\'s for the same seed', pageBoard === simBoard);
  const share = await page.evaluate(async (a, b) => {
    const load = (src) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = reject;
      img.src = src;
    });
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height);
    };
    const [x, y] = [pixels(await load(a)), pixels(await load(b))];
    if (x.width !== y.width || x.height !== y.height) return -1;
    let same = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      const d = Math.max(Math.abs(x.data[i] - y.data[i]), Math.abs(x.data[i + 1] - y.data[i + 1]),
                         Math.abs(x.data[i + 2] - y.data[i + 2]));
      if (d <= 24) same++;
    }
    return same / (x.width * x.height);
  }, 'data:image/png;base64,' + fs.readFileSync(pageShot).toString('base64'),
     'data:image/png;base64,' + fs.readFileSync(simShot).toString('base64'));
  check('the level screen matches reef-sim\'s snap (mostly equal pixels)', share >= 0.9,
        `${(share * 100).toFixed(1)} % of the pixels within 24 levels`);
  await page.close();
}

const started = Date.now();
const browser = await launch();
try {
  const page = await levelByInputAndRun(browser);
  await purchaseThenKill(browser, page);
  await debugLevelShowsHostTexts(browser);
  await levelScreenMatchesSnap(browser);
} catch (e) {
  check('the test ran to its end', false, e.stack || String(e));
} finally {
  await close(browser);
}
console.log(`web test: ${failed() ? failed() + ' failed' : 'all passed'} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failed() ? 1 : 0);
