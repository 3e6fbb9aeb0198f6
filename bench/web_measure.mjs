// The browser page's figures in headless Chromium (SwiftShader's WebGL), printed as "name value"
// lines: the load to the menu from 127.0.0.1, the CPU time of the page's step and draw on the
// level screen, the level frame drawn to its end, and a tutorial frame beside the plain one. scripts/web.sh measure runs it beside the
// native programs. A measuring program: no figure here passes or fails anything.
import { close, launch, openPage, run } from './browser.mjs';

const NOW = '2030-1-1-12-0-0';
const LOADS = 5;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = xs.slice().sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const browser = await launch();
try {
  // From the navigation's start to the menu shown (the loading screen's own half second and the
  // 0.5 s transition included), each load on an empty store and a fresh connection.
  const loads = [];
  for (let i = 0; i < LOADS; i++) {
    const page = await openPage(browser, `fresh=1&ads=0&now=${NOW}`);
    loads.push(await page.evaluate(() => performance.now()));
    await page.close();
  }
  console.log(`web_load_to_menu_ms ${median(loads).toFixed(0)}`);
  console.log(`web_load_to_menu_runs_ms ${loads.map((x) => x.toFixed(0)).join(',')}`);

  const page = await openPage(browser, `fresh=1&ads=0&seed=3&now=${NOW}`);
  await sleep(1500);
  await page.evaluate(() => window.reef.frameTimes());
  await sleep(3000);
  const menu = await page.evaluate(() => window.reef.frameTimes());
  console.log(`web_menu_step_ms ${menu.step.toFixed(3)}`);
  console.log(`web_menu_draw_ms ${menu.draw.toFixed(3)}`);

  // Level 10 idle, as the native level-frame benchmarks draw it.
  await run(page, 'store set reward_time string 2030-1-1\ngoto level 10\nsettle');
  await sleep(1000);
  await page.evaluate(() => window.reef.frameTimes());
  await sleep(3000);
  const level = await page.evaluate(() => window.reef.frameTimes());
  console.log(`web_level_step_ms ${level.step.toFixed(3)}`);
  console.log(`web_level_draw_ms ${level.draw.toFixed(3)}`);
  console.log(`web_level_frames_per_s ${(level.frames / 3).toFixed(0)}`);
  await page.evaluate(() => window.reef.pause(true));
  const drawn = [];
  for (let i = 0; i < 5; i++) drawn.push(await page.evaluate(() => window.reef.measureDraw(30)));
  console.log(`web_level_frame_swiftshader_ms ${median(drawn).toFixed(2)}`);

  // Level 1 with its first lesson: the same screen dimmed but for the taught swap's squares, its
  // frame beside the plain frame of the same level once the lesson is gone.
  await page.evaluate(() => window.reef.pause(false));
  const dialogs = await run(page, 'goto level 1\nsettle\nwait 1\nprint dialogs');
  const lesson = [];
  for (let i = 0; i < 5; i++) lesson.push(await page.evaluate(() => window.reef.measureDraw(30)));
  await run(page, 'swap 4 4 up\nsettle\nwait 1');
  const plain = [];
  for (let i = 0; i < 5; i++) plain.push(await page.evaluate(() => window.reef.measureDraw(30)));
  console.log(`web_tutorial_lesson_shown ${dialogs.includes('GuideLayer') ? 1 : 0}`);
  console.log(`web_tutorial_frame_swiftshader_ms ${median(lesson).toFixed(2)}`);
  console.log(`web_tutorial_plain_frame_swiftshader_ms ${median(plain).toFixed(2)}`);
  console.log(`web_tutorial_ratio ${(median(lesson) / median(plain)).toFixed(2)}`);
  await page.close();
} finally {
  await close(browser);
}
