import puppeteer from 'puppeteer-core';
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'] });
for (const spec of process.argv.slice(2)) {
  const [dpr, cap] = spec.split(':').map(Number);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: dpr });
  if (cap) await page.evaluateOnNewDocument((cap) => { Object.defineProperty(window, 'devicePixelRatio', { get: () => cap }); }, cap);
  await page.goto('http://127.0.0.1:8799/?level=1');
  await page.waitForFunction(() => window.quillmere && window.quillmere.firstFrameMs !== null, { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 2000));
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let n = 0; const t0 = performance.now();
    const tick = () => { n++; if (performance.now() - t0 < 3000) requestAnimationFrame(tick); else resolve(n / ((performance.now() - t0) / 1000)); };
    requestAnimationFrame(tick);
  }));
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  console.log(spec, size.join('x'), fps.toFixed(1));
  await context.close();
}
await browser.close();
