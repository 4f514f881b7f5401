import puppeteer from 'puppeteer-core';
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'] });
for (const dpr of process.argv.slice(2).map(Number)) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: dpr });
  await page.goto('http://127.0.0.1:8799/icon-192.png');
  const fps = await page.evaluate((dpr) => new Promise((resolve) => {
    document.body.innerHTML = '';
    const c = document.createElement('canvas'); c.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh';
    c.width = 540 * dpr; c.height = 960 * dpr; document.body.appendChild(c);
    const gl = c.getContext('webgl2');
    let n = 0; const t0 = performance.now();
    const tick = () => { gl.clearColor(Math.random(), 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); n++; if (performance.now() - t0 < 3000) requestAnimationFrame(tick); else resolve(n / ((performance.now() - t0) / 1000)); };
    requestAnimationFrame(tick);
  }), dpr);
  console.log('clear-only', dpr, fps.toFixed(1));
  await context.close();
}
await browser.close();
