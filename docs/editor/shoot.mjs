// The pictures of docs/editor.md, made again by
//   bash tests/web/run.sh build-web docs/editor/shoot.mjs
// (over the site that scripts/web.sh build wrote); they land beside this script.
import path from 'path';
import { close, launch, URL_BASE } from './browser.mjs';

const OUT = path.join(path.dirname(process.env.REEF_RESOURCES), 'docs', 'editor');

async function editor(browser, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(URL_BASE + 'editor.html');
  await page.waitForFunction(() => !!window.reefEditor, { timeout: 60000 });
  await page.evaluate(() => window.reefEditor.ready);
  return page;
}

const browser = await launch();
try {
  const desk = await editor(browser, { width: 1100, height: 1000 });
  await desk.evaluate(async () => {
    await window.reefEditor.load(78);
    await window.reefEditor.estimate(100);
    document.getElementById('export').click();
  });
  await desk.screenshot({ path: path.join(OUT, 'desktop.png') });

  const phone = await editor(browser, { width: 400, height: 860, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await phone.evaluate(() => {
    const e = window.reefEditor;
    e.clear();
    e.set('goals', [[3, 20], [11, 2]]);
    for (const [r, c, kind] of [[5, 2, 'b'], [5, 5, 'b'], [3, 0, 'cage'], [3, 1, 'cage'], [3, 6, 'cage'], [3, 7, 'cage'],
                                 [0, 3, 'repair'], [0, 4, 'repair'], [2, 3, '9'], [2, 4, '9']])
      e.paint(r, c, kind);
    for (let c = 0; c < 8; c++) if (c !== 3 && c !== 4) e.paint(7, c, 'a');
    for (let c = 0; c < 8; c++) if (c < 2 || c > 5) e.paint(6, c, 'a');
    e.paint(6, 2, 'a');
  });
  await phone.screenshot({ path: path.join(OUT, 'phone.png') });
  await phone.evaluate(() => window.reefEditor.paint(6, 2, '0'));
  await phone.evaluate(() => window.reefEditor.play());
  await phone.evaluate(() => window.reef.run('tap Button_1\nwait 2\nsettle 60'));
  await phone.screenshot({ path: path.join(OUT, 'play.png') });
} finally {
  await close(browser);
}
