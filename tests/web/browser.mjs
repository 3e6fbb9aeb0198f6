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
// design area's 800 x 1280 pixels.
export async function openPage(browser, query, { touch = true } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 400, height: 640, deviceScaleFactor: 2, hasTouch: touch, isMobile: touch });
  page.logLines = [];
  page.on('console', (m) => page.logLines.push(m.text()));
  page.on('pageerror', (e) => page.logLines.push('pageerror: ' + e.message));
  await page.goto(URL_BASE + 'index.html' + (query ? '?' + query : ''));
  await page.waitForFunction(() => !!window.reef, { timeout: 60000 });
  await page.evaluate(() => window.reef.ready);
  return page;
}

export function run(page, script) {
  return page.evaluate((s) => window.reef.run(s), script);
}
