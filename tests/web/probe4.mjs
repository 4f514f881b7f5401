import puppeteer from 'puppeteer-core';
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, protocolTimeout: 20000,
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'] });
const open = async (dpr) => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: dpr });
  await page.goto('http://127.0.0.1:8799/?level=1');
  await page.waitForFunction(() => window.quillmere && window.quillmere.firstFrameMs !== null, { timeout: 60000 });
  return { page, client: await page.target().createCDPSession() };
};
const fps = (page) => page.evaluate(() => new Promise((resolve) => {
  let n = 0; const t0 = performance.now();
  const tick = (now) => { n++; if (now - t0 < 2000) requestAnimationFrame(tick); else resolve((n - 1) / ((now - t0) / 1000)); };
  requestAnimationFrame(tick);
}));
const a = await open(1);
const b = await open(3);
console.log('both', await fps(a.page), await fps(b.page));
for (let i = 0; i < 2; i++) {
  await b.page.evaluate(() => Module.pauseMainLoop());
  await a.page.evaluate(() => Module.resumeMainLoop());
  console.log('a', await fps(a.page).catch(e => 'timeout'));
  await a.page.evaluate(() => Module.pauseMainLoop());
  await b.page.evaluate(() => Module.resumeMainLoop());
  console.log('b', await fps(b.page).catch(e => 'timeout'), await b.page.evaluate(() => [window.quillmere.drawingScale, document.getElementById('canvas').width]).catch(e => 'x'));
}
await browser.close();
