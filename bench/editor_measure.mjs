// The level editor's estimate in headless Chromium: the greedy bot's games of one shipped level in
// the page's worker, in games a second (run by tests/web/run.sh; REEF_LEVEL and REEF_GAMES, default
// level 5 and 1,000 games). `scripts/web.sh measure` prints the native bot's figure beside it.
import { close, launch, URL_BASE } from './browser.mjs';

const level = Number(process.env.REEF_LEVEL || 5), games = Number(process.env.REEF_GAMES || 1000);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.goto(URL_BASE + 'editor.html');
  await page.waitForFunction(() => !!window.reefEditor, { timeout: 60000 });
  await page.evaluate(() => window.reefEditor.ready);
  await page.evaluate((n) => window.reefEditor.load(n), level);
  await page.evaluate(() => window.reefEditor.estimate(1));   // the worker started and its pictures loaded
  const { seconds, result } = await page.evaluate(async (g) => {
    const t0 = performance.now();
    const result = await window.reefEditor.estimate(g);
    return { seconds: (performance.now() - t0) / 1000, result };
  }, games);
  console.log(`web_editor_estimate_level${level} games ${games} wins ${result.wins} movesleft ${result.movesLeft.toFixed(1)} ` +
              `seconds ${seconds.toFixed(2)} games_per_second ${(games / seconds).toFixed(1)}`);
} finally {
  await close(browser);
}
