// The level editor's page in headless Chromium: a board painted by real touches and mouse drags
// (with undo and redo), the checker's problems of an unplayable board, the edited level played in
// the game from its start dialog to one swap and back, the bot's estimate of a shipped level
// against reef-sim's for the same seeds, the entries exported and imported unchanged, a shared
// link in the editor and in the game (whose store stays untouched), and the edit across a reload.
import { execFileSync } from 'child_process';
import fs from 'fs';
import path from 'path';
import { board, checks, close, dragPoints, findSwaps, launch, until, URL_BASE } from './browser.mjs';

const OUT = process.env.REEF_OUT || '.';
const { check, failed } = checks();

async function openEditor(browser, hash = '', { width = 420, height = 900 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  page.logLines = [];
  page.on('console', (m) => page.logLines.push(m.text()));
  page.on('pageerror', (e) => page.logLines.push('pageerror: ' + e.message));
  await page.goto(URL_BASE + 'editor.html' + hash);
  await page.waitForFunction(() => !!window.reefEditor, { timeout: 60000 });
  await page.evaluate(() => window.reefEditor.ready);
  return page;
}

const editor = (page, fn, ...args) => page.evaluate(fn, ...args);
const squares = (page) => editor(page, () => {
  const rows = [];
  for (let r = 7; r >= 0; r--) {
    const row = [];
    for (let c = 0; c < 8; c++) row.push(window.reefEditor.square(r, c));
    rows.push(row.join(' '));
  }
  return rows.join('\n');
});
const centre = async (page, r, c) => {
  const b = await editor(page, (r, c) => window.reefEditor.squareRect(r, c), r, c);
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
};

async function tapPalette(page, kind) {
  const button = await page.$(`#palette button[data-kind="${kind}"]`);
  const box = await button.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A drag over the squares from `from` to `to` ([row, column]) by touch (CDP) or by the mouse.
async function drag(page, kind, from, to) {
  await dragPoints(page, kind, await centre(page, ...from), await centre(page, ...to), { steps: 14, pauseMs: 0 });
}

async function paintsByInput(browser) {
  const page = await openEditor(browser);
  await editor(page, () => window.reefEditor.clear());
  check('a new board is all random pieces', (await squares(page)) === Array(8).fill('0 0 0 0 0 0 0 0').join('\n'));
  await tapPalette(page, '3');
  await drag(page, 'touch', [2, 0], [2, 7]);
  await tapPalette(page, 'cage');
  await drag(page, 'mouse', [0, 4], [7, 4]);
  const painted = await editor(page, () => {
    const e = window.reefEditor;
    return { row: [0, 1, 2, 3, 4, 5, 6, 7].map((c) => e.square(2, c)).join(' '), column: [0, 1, 3, 7].map((r) => e.square(r, 4)).join(' ') };
  });
  check('a touch drag paints each square it crosses', painted.row === '3 3 3 3 3a 3 3 3', painted.row);
  check('a mouse drag puts the cover on and keeps the piece', painted.column === '0a 0a 0a 0a', painted.column);
  // One tap of the hole on a caged piece takes the whole square; a piece on the hole makes it a square again.
  await tapPalette(page, 'a');
  const c = await centre(page, 2, 4);
  await page.touchscreen.tap(c.x, c.y);
  const layers = await editor(page, () => {
    const e = window.reefEditor;
    const hole = e.square(2, 4);
    e.paint(2, 4, 'repair');
    const repaired = e.square(2, 4);
    e.paint(2, 4, 'sleep');
    e.paint(2, 4, '5');
    return [hole, repaired, e.square(2, 4)].join(' ');
  });
  check('each palette entry replaces its own layer', layers === 'a 0c 5e', layers);
  const undone = await editor(page, () => {
    const e = window.reefEditor;
    for (let i = 0; i < 4; i++) e.undo();
    const back = [e.square(2, 4), e.square(0, 4)].join(' ');
    e.undo();
    const before = e.square(0, 4);
    e.redo();
    e.redo();
    return `${back} ${before} ${e.square(2, 4)}`;
  });
  check('undo takes back one stroke at a time, redo brings it again', undone === '3a 0a 0 a', undone);
  await page.screenshot({ path: path.join(OUT, 'editor-painted.png') });
  return page;
}

async function reportsUnplayableBoards(page) {
  const cases = [
    ['a row of holes under the top row: nothing can fall past it',
     (e) => { for (let c = 0; c < 8; c++) e.paint(6, c, 'a'); e.set('goals', [[1, 10]]); },
     /square \(0, 0\) can never be refilled/, '#grid .square.named'],
    ['holes keep every square apart: no run can form',
     (e) => { for (let r = 0; r < 8; r++) for (let c = 0; c < 8; c++) if (r % 2 || c % 2) e.paint(r, c, 'a'); e.set('goals', [[1, 10]]); },
     /no run can ever form/, '#board .problem-note'],
    ['two spawn colours', (e) => { e.set('rand', 'ab'); e.set('goals', [[1, 10]]); }, /fewer than three spawn letters/, '#rand.named'],
    ['a goal that can never appear', (e) => e.set('goals', [[6, 10]]), /goal kind 6 cannot appear/, '#goals.named'],
    ['a frozen piece that no goal names', (e) => { e.paint(3, 3, 'b'); e.set('goals', [[1, 10]]); }, /frozen kind 11 on the board but no goal/, '#goals.named'],
    ['no goals', (e) => e.set('goals', []), /goal/, '#goals.named'],
  ];
  for (const [name, setup, words, shownAt] of cases) {
    const problems = await page.evaluate((s) => {
      const e = window.reefEditor;
      e.clear();
      (0, eval)(s)(e);
      return e.problems();
    }, `(${setup.toString()})`);
    const shown = await page.$(shownAt);
    check(`an unplayable board is reported: ${name}`, problems.some((p) => words.test(p)) && !!shown, JSON.stringify(problems));
  }
  const both = await editor(page, () => {
    const e = window.reefEditor;
    e.clear();
    e.set('rand', 'ab');
    e.set('goals', [[6, 10]]);
    return { problems: e.problems() };
  });
  check('every problem is listed, each next to what it names',
        both.problems.some((p) => /fewer than three spawn letters/.test(p)) && both.problems.some((p) => /goal kind 6 cannot appear/.test(p)) &&
        (await page.$('#rand.named')) && (await page.$('#goals.named')), JSON.stringify(both.problems));
  const fine = await editor(page, async () => {
    await window.reefEditor.load(12);
    return window.reefEditor.problems();
  });
  check('a shipped level has no problems', fine.length === 0, JSON.stringify(fine));
}

async function playsTheEditedLevel(page) {
  await editor(page, async () => {
    const e = window.reefEditor;
    await e.load(9);
    e.set('moves', 17);
    e.paint(0, 0, 'a');
  });
  const before = await squares(page);
  await editor(page, () => window.reefEditor.play());
  const dialogs = await page.evaluate(() => window.reef.run('print scene\nprint dialogs'));
  check('play opens the edited level\'s start dialog in the game', /MapScene\s+TargetLayer/.test(dialogs), dialogs.trim());
  const start = await page.evaluate(() => window.reef.run('tap Button_1\nwait 2\nsettle 60\nprint scene\nprint moves'));
  check('the start dialog\'s play button starts it with the edited moves', /GameScene\s+17/.test(start), start.trim());
  const kinds = await page.evaluate(() => window.reef.run('print board kind'));
  check('the edited hole is a hole in the game', kinds.trim().split('\n')[7].trim().split(/\s+/)[0] === '-1', kinds.split('\n')[7]);
  const swap = findSwaps(board(kinds))[0];
  if (!swap) throw new Error('no swap on the played board');
  // A real touch on the game's canvas, inside the editor's page.
  await dragPoints(page, 'touch', await page.evaluate((r, c) => window.reef.squareOnPage(r, c), swap.r, swap.c),
                   await page.evaluate((r, c) => window.reef.squareOnPage(r, c), swap.r2, swap.c2));
  const moves = await until('the swap spends a move', async () => {
    const m = Number((await page.evaluate(() => window.reef.run('print moves'))).trim());
    return m === 16 ? m : null;
  }).catch(() => page.evaluate(() => window.reef.run('print moves')));
  check('a touch swap in the played level spends a move', moves === 16, String(moves));
  await page.screenshot({ path: path.join(OUT, 'editor-playing.png') });
  await page.evaluate(() => window.reef.run('settle 60\ngoto map\nwait 1'));
  await until('the editor comes back', () => page.evaluate(() => !document.getElementById('play-frame')));
  check('leaving the level comes back to the editor with the edit kept', (await squares(page)) === before &&
        (await editor(page, () => window.reefEditor.get('moves'))) === 17);
  // The editor's own way back, whatever the game shows.
  await editor(page, () => window.reefEditor.play());
  const back = await page.$('#play-back');
  const box = await back.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await until('the editor\'s button ends the play', () => page.evaluate(() => !document.getElementById('play-frame')));
  check('the editor\'s button takes the page back from a play', !(await page.evaluate(() => window.reef)));
}

async function estimatesLikeTheNativeBot(page) {
  const level = 5, games = 12;
  await editor(page, (n) => window.reefEditor.load(n), level);
  const web = await editor(page, (g) => window.reefEditor.estimate(g), games);
  const sane = web.games === games && web.low <= web.winrate && web.winrate <= web.high && web.low >= 0 && web.high <= 1;
  check('the estimate gives the win rate, its 95 % interval and the moves left', sane, JSON.stringify(web));
  const sim = process.env.REEF_SIM;
  if (!sim || !fs.existsSync(sim)) {
    console.log(`skip the estimate against reef-sim: no reef-sim at ${sim}`);
    return;
  }
  const line = execFileSync(sim, ['--resources', process.env.REEF_RESOURCES, 'bot', '--level', String(level), '--games',
                                  String(games), '--policy', 'greedy']).toString().trim();
  const native = /wins (\d+) winrate [\d.]+ movesleft ([\d.]+)/.exec(line);
  check('the estimate is the native bot\'s for the same seeds', native && Number(native[1]) === web.wins &&
        // reef-sim prints the mean to one decimal (a tie rounds to even).
        Math.abs(Number(native[2]) - web.movesLeft) <= 0.05 + 1e-9, `${line} | web ${web.wins} wins, ${web.movesLeft.toFixed(2)} moves left`);
}

async function exportsAndImports(page) {
  const files = ['mapdata.xml', 'mapdata2.xml', 'target.xml'].map((f) => fs.readFileSync(path.join(process.env.REEF_RESOURCES, f), 'utf8'));
  const result = await editor(page, async () => {
    const e = window.reefEditor;
    await e.load(23);
    const first = e.exportXml();
    const link = e.link();
    e.clear();
    await e.importXml(first);
    return { first, again: e.exportXml(), link, back: e.link() };
  });
  const { first, again } = result;
  check('the exported entries are as the level files hold them', files[0].includes(first.board) &&
        files[1].includes(first.frame) && files[2].includes(first.header), first.header);
  check('an exported level imports with nothing changed', JSON.stringify(first) === JSON.stringify(again) && result.link === result.back);
  const refused = await editor(page, async (o) => {
    const out = [];
    for (const entries of o) {
      try { await window.reefEditor.importXml(entries); out.push('imported'); } catch (e) { out.push(e.message); }
    }
    out.push(window.reefEditor.link());
    return out;
  }, [{ ...first, board: first.board.replace(/<row>[^<]*<\/row>/, '<row>1234567</row>') },
      { ...first, header: first.header.replace(/ rand="[a-z]*"/, '') },
      { ...first, frame: '<level id="23"><row>' }]);
  check('entries that cannot be read are refused in the checker\'s words, the level kept',
        /mapdata\.xml row 7 has 7 characters, not 8/.test(refused[0]) && /missing attribute "rand"/.test(refused[1]) &&
        /mapdata2\.xml is not readable/.test(refused[2]) && refused[3] === result.link, JSON.stringify(refused));
  return result.link;
}

async function opensSharedLinks(browser, link) {
  const shared = await openEditor(browser, link.slice(link.indexOf('#')));
  const code = link.slice(link.indexOf('#level=') + 7);
  const opened = await editor(shared, () => window.reefEditor.link());
  check('a shared editor link opens its level', opened === link, opened);
  await shared.close();

  // The play link: the level's start dialog, the player's store left as it was.
  const game = await browser.newPage();
  await game.setViewport({ width: 400, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await game.goto(URL_BASE + 'index.html?fresh=1&ads=0');
  await game.waitForFunction(() => !!window.reef, { timeout: 60000 });
  await game.evaluate(() => window.reef.ready);
  await game.evaluate(() => window.reef.run('store set coin_num int 777\nstore set LifeCount int 3'));
  await until('the store is saved', () => game.evaluate(() => window.reef.saved()));
  await game.goto(URL_BASE + 'index.html?ads=0#level=' + code);
  await game.waitForFunction(() => !!window.reef, { timeout: 60000 });
  await game.evaluate(() => window.reef.ready);   // with a level link: at its start dialog
  const shown = await game.evaluate(() => window.reef.run('print dialogs\ntap Button_1\nwait 2\nsettle 60\nprint scene\nprint store coin_num'));
  check('a play link opens the level at its start dialog and plays it', /TargetLayer[\s\S]*GameScene/.test(shown), shown.trim());
  const again = await game.evaluate(() => window.reef.run('goto map\nwait 2\nprint scene\nprint dialogs'));
  check('leaving the linked level opens its start dialog again', /MapScene\s+TargetLayer/.test(again), again.trim());
  await game.goto(URL_BASE + 'index.html?ads=0');
  await game.waitForFunction(() => !!window.reef, { timeout: 60000 });
  await game.evaluate(() => window.reef.ready);
  const kept = (await game.evaluate(() => window.reef.run('print store coin_num\nprint store LifeCount'))).trim().split('\n');
  check('the played link changed nothing the player keeps', kept[0] === '777' && kept[1] === '3', kept.join(' '));
  // A link whose level cannot be read says so and offers the game as it is kept.
  await game.goto(URL_BASE + 'index.html?ads=0#level=5.tooshort');
  await game.waitForSelector('#ReefLevelLinkButton', { timeout: 60000 });
  const said = await game.$eval('#ReefLevelLink p', (p) => p.textContent);
  await game.click('#ReefLevelLinkButton');
  await game.waitForFunction(() => window.reef && !window.location.hash, { timeout: 60000 });
  await game.evaluate(() => window.reef.ready);
  const coins = (await game.evaluate(() => window.reef.run('print store coin_num'))).trim();
  check('an unreadable level link says so and leads to the game as it is kept', /cannot be played \(a level code has seven parts/.test(said) &&
        coins === '777', `${said} | coins ${coins}`);
  await game.close();
}

async function keepsTheEditAcrossAReload(page) {
  await editor(page, () => { window.reefEditor.clear(); window.reefEditor.paint(4, 4, '7'); window.reefEditor.set('moves', 31); });
  await page.goto(URL_BASE + 'editor.html');
  await page.evaluate(() => window.reefEditor.ready);
  const kept = await editor(page, () => `${window.reefEditor.square(4, 4)} ${window.reefEditor.get('moves')}`);
  check('the edit in progress survives a reload', kept === '7 31', kept);
}

const started = Date.now();
const browser = await launch();
try {
  const page = await paintsByInput(browser);
  await reportsUnplayableBoards(page);
  await playsTheEditedLevel(page);
  await estimatesLikeTheNativeBot(page);
  const link = await exportsAndImports(page);
  await opensSharedLinks(browser, link);
  await keepsTheEditAcrossAReload(page);
  const errors = page.logLines.filter((l) => /pageerror/.test(l));
  check('the editor threw no error', errors.length === 0, errors.join(' | '));
} catch (e) {
  check('the test ran to its end', false, e.stack || String(e));
} finally {
  await close(browser);
}
console.log(`editor test: ${failed() ? failed() + ' failed' : 'all passed'} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failed() ? 1 : 0);
