// The web build in a real browser: Debian's Chromium, headless, WebGL 2 through SwiftShader,
// driven with puppeteer-core. Run by scripts/test-web.sh (make test-web), which serves the site.
//
//   node web_test.mjs --url http://127.0.0.1:PORT/ --native build/quillmere --assets assets --out DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, value, i, all) => (i % 2 === 0 ? [...pairs, [value.replace(/^--/, ''), all[i + 1]]] : pairs), [])
);
const base = args.url;
const outDir = args.out;
fs.mkdirSync(outDir, { recursive: true });

const Dt = '0.0166667';
const Portrait = { width: 540, height: 960 };
const Landscape = { width: 960, height: 540 };
const PrefsFile = '/libsdl/Quillmere/quillmere/prefs.json';

let failures = 0;
const results = [];
function check(condition, what, detail = '') {
  if (!condition) failures++;
  results.push(`${condition ? 'ok  ' : 'FAIL'} ${what}${!condition && detail ? `\n       ${detail}` : ''}`);
  console.log(results[results.length - 1]);
  return condition;
}

const browser = await puppeteer.launch({
  executablePath: args.chromium || '/usr/bin/chromium',
  headless: true,
  args: [
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
  ],
});

// Every console error and page error of every page, for the last check.
const consoleErrors = [];
// Each page in a fresh browser context (its own IndexedDB), so no check sees another's results.
// A page that provokes errors on purpose names the lines it expects.
async function openPage(viewport, { touch = false, expectedErrors = null } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('close', () => context.close().catch(() => {}));
  await page.setViewport({ ...viewport, hasTouch: touch });
  page.on('console', (message) => {
    if (message.type() === 'error' && !(expectedErrors && expectedErrors.test(message.text()))) {
      consoleErrors.push(`${page.url()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => consoleErrors.push(`${page.url()}: ${error.message}`));
  return page;
}

async function waitFor(page, predicate, timeout, ...params) {
  await page.waitForFunction(predicate, { timeout, polling: 50 }, ...params);
}
const firstFrame = (page, timeout = 60000) => waitFor(page, () => window.quillmere && window.quillmere.firstFrameMs !== null, timeout);
const finished = (page, timeout = 120000) => waitFor(page, () => window.quillmere && window.quillmere.status !== null, timeout);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The trace file as far as the game has written it.
async function traceOf(page, file = '/trace.jsonl') {
  const text = await page.evaluate((name) => {
    if (!window.quillmere || window.quillmere.firstFrameMs === null) return ''; // not running yet
    Module._quillmere_flush_trace();
    try { return FS.readFile(name, { encoding: 'utf8' }); } catch (e) { return ''; }
  }, file);
  return text.split('\n').filter(Boolean);
}
const events = (lines, name) => lines.map((l) => JSON.parse(l)).filter((e) => e.event === name);
async function waitForEvent(page, name, timeout = 60000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const found = events(await traceOf(page), name);
    if (found.length) return found;
    await sleep(100);
  }
  return [];
}
// The page goes to the background (another tab in front, as a phone switching apps) or comes back.
const setHidden = (page, hidden) => page.evaluate((isHidden) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => isHidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (isHidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
const readPrefs = (page) => page.evaluate((file) => {
  try { return JSON.parse(FS.readFile(file, { encoding: 'utf8' })); } catch (e) { return null; }
}, PrefsFile);
// A level's kept best run, beside prefs.json in the same IndexedDB folder.
const KeptRunFile = (level) => PrefsFile.replace(/prefs\.json$/, `runs/Level${level}.json`);
const readKeptRun = (page, level) => page.evaluate((file) => {
  try { return JSON.parse(FS.readFile(file, { encoding: 'utf8' })); } catch (e) { return null; }
}, KeptRunFile(level));

function nativeTrace(replay, frames) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-native-'));
  const trace = path.join(folder, 't.jsonl');
  execFileSync(args.native, ['--headless', '--level', '1', '--replay', path.join(args.assets, replay), '--dt', Dt,
    '--frames', String(frames), '--trace', trace, '--prefs', path.join(folder, 'prefs')]);
  const lines = fs.readFileSync(trace, 'utf8').split('\n').filter(Boolean);
  const prefs = JSON.parse(fs.readFileSync(path.join(folder, 'prefs', 'prefs.json'), 'utf8'));
  fs.rmSync(folder, { recursive: true, force: true });
  return { lines, prefs };
}

const replayQuery = (frames) =>
  `?level=1&replay=/assets/replays/Level1.json&dt=${Dt}${frames ? `&frames=${frames}` : ''}&trace=/trace.jsonl`;
// Past the opening of the result panel (frame 175 today).
const Frames = 300;
const hasMenu = fs.existsSync(path.join(args.assets, 'scenes/MainMenu.json'));
const hasLevelScreen = fs.existsSync(path.join(args.assets, 'scenes/LevelSelect.json'));

// The native headless run of the same replay: the trace, the time and score on the panel.
const { lines: native, prefs: nativePrefs } = nativeTrace('replays/Level1.json', Frames);
// "1|score|stars;2|0|0;..."
const nativeStars = Number(String(nativePrefs.LevelScoreSetting).split(';')[0].split('|')[2]);
const nativeText = (object) => events(native, 'text').filter((e) => e.object === object).pop();
const nativeTime = nativeText('TimeText') && nativeText('TimeText').text;
const nativeScore = nativeText('ScoreText') && nativeText('ScoreText').text;
const storedPrefix = `1|${nativeScore}|${nativeStars};`;
console.log(`     native run: time ${nativeTime}, score ${nativeScore}, stars ${nativeStars}`);

// 1. The reference replay: the browser's trace is the native headless run's, line for line.
//    Then the page is reloaded at once: the stored result must have reached IndexedDB.
{
  const page = await openPage(Portrait);
  const navigationStart = Date.now();
  await page.goto(base + replayQuery(Frames));
  await finished(page);
  const browserLines = await traceOf(page);
  const status = await page.evaluate(() => window.quillmere.status);
  // Straight away, as a player closing the tab right after the level would: the page loaded
  // afresh (without the replay) finds the result in IndexedDB.
  await page.goto(base + (hasLevelScreen ? '?scene=Scenes/LevelSelect&trace=/trace.jsonl' : '?level=1'));
  await firstFrame(page);
  const stored = await readPrefs(page);
  const keptRun = await readKeptRun(page, 1);
  check(status === 0, 'replay run ends with status 0', `status ${status}`);
  // Line for line; numbers may differ in their last digits only (the browser's libm is musl's,
  // the desktop's glibc's), everything else must be the same.
  const sameNumber = (a, b) => a === b || Math.abs(a - b) <= 1e-5 * Math.max(1, Math.abs(a), Math.abs(b));
  const sameLine = (a, b) => {
    if (a === b) return true;
    if (b === undefined) return false;
    const x = JSON.parse(a), y = JSON.parse(b);
    const keys = Object.keys(x);
    return keys.length === Object.keys(y).length && keys.every((k) =>
      typeof x[k] === 'number' && typeof y[k] === 'number' ? sameNumber(x[k], y[k]) : JSON.stringify(x[k]) === JSON.stringify(y[k]));
  };
  const firstDifference = native.findIndex((line, i) => !sameLine(line, browserLines[i]));
  const exactLines = native.filter((line, i) => line === browserLines[i]).length;
  console.log(`     ${exactLines} of ${native.length} trace lines byte-identical, the rest equal to 1e-5`);
  check(native.length > 20 && browserLines.length === native.length && firstDifference < 0,
    `replay trace equals the native headless run (${native.length} lines)`,
    `browser ${browserLines.length} lines, native ${native.length}; first difference at ${firstDifference}:\n       browser ${browserLines[firstDifference]}\n       native  ${native[firstDifference]}`);
  check(events(browserLines, 'goal').length === 1 && events(browserLines, 'show-game-over').length === 1,
    'replay reaches the goal and opens the result panel');
  const scores = stored && stored.LevelScoreSetting;
  check(typeof scores === 'string' && scores.startsWith(storedPrefix),
    'the stored result survives a reload at once (IndexedDB)', `LevelScoreSetting ${String(scores).slice(0, 40)}`);
  check(keptRun && keptRun.level === 1 && String(keptRun.result.score) === String(nativeScore) &&
    keptRun.frames.length > 0 && keptRun.poses.length > 0,
    'the best run kept beside it survives the reload too (IndexedDB)',
    keptRun ? `level ${keptRun.level}, score ${keptRun.result.score}, ${keptRun.frames.length} frames` : 'no run file');
  if (hasLevelScreen) {
    await sleep(500);
    // Level 1's button is the first on the screen: its lit stars are the stored result's.
    const stars = events(await traceOf(page), 'active').filter((e) => /^StarOn\d$/.test(e.object));
    const lit = stars.slice(0, 3).filter((e) => e.active).length;
    check(lit === nativeStars && nativeStars > 0, `the level screen shows the stored result after the reload (${lit} stars)`,
      JSON.stringify(stars.slice(0, 3)));
    await page.screenshot({ path: path.join(outDir, 'level-screen-540x960.png') });
  }
  console.log(`     (run ${(Date.now() - navigationStart) / 1000} s)`);
  await page.close();
}

// 2. Touch: a swipe on the canvas launches the ball, a tap then inverts gravity, a second finger
//    on the screen meanwhile is ignored.
{
  const page = await openPage(Portrait, { touch: true });
  await page.goto(base + '?level=1&trace=/trace.jsonl');
  await firstFrame(page);
  await sleep(300);
  const client = await page.target().createCDPSession();
  const touch = (type, points) => client.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
  await touch('touchStart', [[120, 560]]);
  for (let i = 1; i <= 10; i++) {
    await touch('touchMove', [[120 + i * 20, 560]]);
    await sleep(16);
  }
  await touch('touchEnd', []);
  const launches = await waitForEvent(page, 'launch', 5000);
  check(launches.length === 1 && launches[0].x > 0, 'a touch swipe to the right launches the ball', JSON.stringify(launches));
  await sleep(300);
  await touch('touchStart', [[270, 400]]);
  await sleep(30);
  await touch('touchEnd', []);
  const inversions = await waitForEvent(page, 'gravity-inverted', 5000);
  check(inversions.length === 1 && inversions[0].GravityCount === 1, 'a tap inverts gravity', JSON.stringify(inversions));
  // Two fingers: the second one does nothing, the first one's tap still counts once.
  await sleep(300);
  await touch('touchStart', [[270, 400]]);
  await touch('touchStart', [[270, 400], [100, 300]]);
  await touch('touchEnd', [[270, 400]]);
  await touch('touchEnd', []);
  await sleep(300);
  const afterTwo = events(await traceOf(page), 'gravity-inverted');
  check(afterTwo.length === 2, 'a second finger is ignored', `${afterTwo.length} inversions`);
  // The browser's back button is the back key: the level goes to the level screen, the page stays.
  const address = page.url();
  await page.goBack();
  await sleep(800);
  const scenes = events(await traceOf(page), 'scene').map((e) => e.name);
  check(page.url() === address && scenes[scenes.length - 1] === 'Scenes/LevelSelect',
    "the browser's back button is the back key and stays on the page", `${page.url()} ${JSON.stringify(scenes)}`);
  const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]);
  check(scrolled[0] === 0 && scrolled[1] === 0 && scrolled[2] === 1, 'the page neither scrolls nor zooms', JSON.stringify(scrolled));
  await page.close();
}

// 3. Hidden in the middle of the level for a few seconds: the same outcome and the same time.
{
  const page = await openPage(Portrait);
  // No frame limit: the replay plays at the display's pace, and a hidden page may run many
  // (frozen) frames of the simulated clock. Hidden just after the launch, before the goal.
  await page.goto(base + replayQuery(0));
  await firstFrame(page);
  await waitForEvent(page, 'launch', 60000);
  await setHidden(page, true);
  await sleep(3000);
  await setHidden(page, false);
  const panel = await waitForEvent(page, 'show-game-over', 120000);
  await sleep(1000); // the panel's entrance
  await page.screenshot({ path: path.join(outDir, 'result-540x960.png') });
  const lines = await traceOf(page);
  const stored = await readPrefs(page);
  const hiddenLines = events(lines, 'hidden');
  const shownLines = events(lines, 'shown');
  check(hiddenLines.length === 1 && shownLines.length === 1 && hiddenLines[0].step === shownLines[0].step,
    'hidden and shown once, no physics step between', JSON.stringify([hiddenLines, shownLines]));
  const saved = events(lines, 'prefs-save').some((e) => hiddenLines.length && e.frame === hiddenLines[0].frame);
  check(saved, 'the preferences were written out as the page was hidden');
  const timeText = events(lines, 'text').filter((e) => e.object === 'TimeText').pop();
  check(hiddenLines.length === 1 && events(lines, 'goal').length === 1 && hiddenLines[0].frame < events(lines, 'goal')[0].frame,
    'hidden after the launch and before the goal', JSON.stringify(hiddenLines));
  check(panel.length === 1 && timeText && timeText.text === nativeTime, `hidden mid-level: the same goal and time (${nativeTime})`,
    JSON.stringify(timeText));
  check(stored && String(stored.LevelScoreSetting).startsWith(storedPrefix), 'hidden mid-level: the same stored result',
    String(stored && stored.LevelScoreSetting).slice(0, 30));
  await page.close();
}

// 4. The first frame after navigation, a fresh page each time (median of three), and the
//    screenshots in both orientations.
{
  const times = [];
  for (let i = 0; i < 3; i++) {
    const page = await openPage(Portrait);
    await page.goto(base + '?level=1');
    await firstFrame(page);
    times.push(await page.evaluate(() => window.quillmere.firstFrameMs));
    await page.close();
  }
  times.sort((a, b) => a - b);
  console.log(`     first frame after navigation: ${times.map((t) => t.toFixed(0)).join(', ')} ms`);
  check(times[1] <= 1000, `first frame within 1.0 s of navigation (median ${times[1].toFixed(0)} ms)`);
  fs.writeFileSync(path.join(outDir, 'first-frame-ms.txt'), times.map((t) => t.toFixed(0)).join(' ') + '\n');

  for (const [name, viewport] of [['540x960', Portrait], ['960x540', Landscape]]) {
    for (const [what, query] of [...(hasMenu ? [['menu', '']] : []), ['level', '?level=1']]) {
      const page = await openPage(viewport);
      await page.goto(base + query);
      await firstFrame(page);
      await sleep(1200);
      const size = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        return [canvas.width, canvas.height, Math.round(canvas.getBoundingClientRect().width), Math.round(canvas.getBoundingClientRect().height)];
      });
      check(size[2] === viewport.width && size[3] === viewport.height && size[0] === viewport.width && size[1] === viewport.height,
        `${what} at ${name}: the canvas fills the page`, JSON.stringify(size));
      await page.screenshot({ path: path.join(outDir, `${what}-${name}.png`) });
      await page.close();
    }
  }
}

// 5. A browser that refuses storage (private mode): the game plays on in memory and says so once.
{
  const page = await openPage(Portrait);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('The user denied permission', 'SecurityError'); } });
  });
  await page.goto(base + '?level=1');
  await firstFrame(page);
  await sleep(300);
  const state = await page.evaluate(() => [window.quillmere.storage, document.getElementById('notice').style.display,
    document.getElementById('notice').textContent]);
  check(state[0] === 'memory' && state[1] === 'block' && /progress lasts until the tab is closed/.test(state[2]),
    'storage refused: the game runs in memory and tells the player', JSON.stringify(state));
  await page.close();
}

// 6. A high-density screen: the canvas draws at devicePixelRatio times its CSS size, and follows a
//    rotation of the screen. A busy machine's late frames may have lowered the drawing scale by
//    the time of the rotation (see 10): the rotated canvas is held to the scale of that moment.
{
  const page = await openPage({ ...Portrait, deviceScaleFactor: 2 });
  await page.goto(base + '?level=1');
  await firstFrame(page);
  await sleep(300);
  const canvasSize = () => page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height,
    window.quillmere.drawingScale]);
  const portrait = await canvasSize();
  check(portrait[0] === 1080 && portrait[1] === 1920, 'devicePixelRatio 2: the canvas has 1080 x 1920 pixels', JSON.stringify(portrait));
  await page.setViewport({ ...Landscape, deviceScaleFactor: 2 });
  await sleep(500);
  const landscape = await canvasSize();
  const scale = landscape[2];
  check(landscape[0] === Math.floor(960 * scale) && landscape[1] === Math.floor(540 * scale) && scale >= 1 && scale <= 2,
    `rotated to landscape: the canvas follows (${960 * scale} x ${540 * scale} at scale ${scale})`, JSON.stringify(landscape));
  await page.screenshot({ path: path.join(outDir, 'level-960x540-rotated-dpr2.png') });
  await page.close();
}

// 7. A full store (the origin's quota used up, as Chromium's DevTools set it): the write-out of a
//    result is refused (IndexedDB aborts the transaction), the player sees the game's notice, the
//    retries go on, and once there is room again a retry keeps the result. Then a sync that never
//    answers: given up after its time-out, told, and the next write-out goes through.
{
  const page = await openPage(Portrait, { expectedErrors: /preferences|browser's storage/ });
  await page.goto(base + replayQuery(0));
  await firstFrame(page);
  await page.evaluate(() => { window.quillmere.syncTimeoutMs = 1500; });
  const client = await page.target().createCDPSession();
  const origin = new URL(base).origin;
  await client.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  await waitForEvent(page, 'show-game-over', 120000);
  const failed = await waitFor(page, () => window.quillmere.syncFailures >= 2, 20000).then(() => true, () => false);
  await sleep(1200); // the panel's entrance
  await page.screenshot({ path: path.join(outDir, 'storage-full-540x960.png') });
  const notices = events(await traceOf(page), 'notice');
  const during = await page.evaluate(() => [window.quillmere.syncs, window.quillmere.syncFailures, window.quillmere.lastSyncProblem]);
  check(failed && /QuotaExceeded|Abort/.test(during[2]) && notices.length === 1 && notices[0].reason === 'write-failing',
    'storage full: the refused write-out shows the notice, and the retries go on', JSON.stringify([during, notices]));
  await client.send('Storage.overrideQuotaForOrigin', { origin }); // the usual quota again
  const recovered = await waitFor(page, (before) => window.quillmere.syncs > before, 20000, during[0]).then(() => true, () => false);
  await sleep(200);
  const closed = events(await traceOf(page), 'notice-closed');
  check(recovered && closed.length === 1, 'room again: the next write-out is kept and the notice goes', JSON.stringify(closed));

  // A sync that never answers (IndexedDB stalled): given up after its time-out, and not in the way
  // of the next one.
  await page.evaluate(() => {
    window.stalledReconcile = IDBFS.reconcile;
    IDBFS.reconcile = () => {};
  });
  const failuresBefore = await page.evaluate(() => window.quillmere.syncFailures);
  await setHidden(page, true); // hiding writes the preferences out
  await setHidden(page, false);
  const timedOut = await waitFor(page, (before) => window.quillmere.syncFailures > before, 10000, failuresBefore).then(() => true, () => false);
  await sleep(300);
  const noticesAfter = events(await traceOf(page), 'notice');
  check(timedOut && noticesAfter.length === 2, 'a sync without an answer is given up after its time-out and told',
    JSON.stringify(noticesAfter));
  const syncsBefore = await page.evaluate(() => { IDBFS.reconcile = window.stalledReconcile; return window.quillmere.syncs; });
  const resumed = await waitFor(page, (before) => window.quillmere.syncs > before, 10000, syncsBefore).then(() => true, () => false);
  check(resumed, 'after a sync given up, the retry is carried');

  await page.goto(base + '?level=1');
  await firstFrame(page);
  const stored = await readPrefs(page);
  check(stored && String(stored.LevelScoreSetting).startsWith(storedPrefix), 'the result kept by the retry survives a reload',
    String(stored && stored.LevelScoreSetting).slice(0, 30));
  await page.close();
}

// 8. The download on a slow connection: a bar that fills with the bytes of the whole, the files
//    served compressed as a real host would; then a file that does not arrive: a clear message, and
//    a retry that starts the game.
{
  const page = await openPage(Portrait);
  const encodings = {};
  page.on('response', (response) => {
    encodings[new URL(response.url()).pathname.slice(1)] = response.headers()['content-encoding'] || 'none';
  });
  const client = await page.target().createCDPSession();
  await client.send('Network.enable');
  // About 3 s for the compressed download.
  await client.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 400 * 1024, uploadThroughput: 64 * 1024 });
  await page.goto(base + '?level=1', { waitUntil: 'domcontentloaded' });
  const samples = [];
  let shot = false;
  const until = Date.now() + 60000;
  while (Date.now() < until && !(await page.evaluate(() => window.quillmere && window.quillmere.firstFrameMs !== null))) {
    // The first frame may come between the loop's test and this: the bar is gone with it.
    const sample = await page.evaluate(() => {
      const fill = document.getElementById('bar-fill');
      return fill && { ...window.quillmereLoading, width: parseFloat(fill.style.width) || 0 };
    });
    if (!sample) break;
    samples.push(sample);
    if (!shot && sample.loaded > 0.4 * sample.total) {
      shot = true;
      await page.screenshot({ path: path.join(outDir, 'loading-540x960.png') });
    }
    await sleep(100);
  }
  await client.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const siteBytes = ['index.js', 'index.wasm', 'index.data'].reduce((sum, name) => sum + fs.statSync(path.join(args.site, name)).size, 0);
  const rising = samples.every((sample, i) => i === 0 || (sample.loaded >= samples[i - 1].loaded && sample.width >= samples[i - 1].width));
  const between = samples.filter((sample) => sample.loaded > 0.1 * siteBytes && sample.loaded < 0.9 * siteBytes).length;
  const last = await page.evaluate(() => window.quillmereLoading); // as the game started
  console.log(`     ${samples.length} samples of the bar over ${(samples.length / 10).toFixed(1)} s; encodings ${JSON.stringify(encodings)}`);
  check(shot && rising && between >= 3 && samples.every((sample) => sample.total === siteBytes) && last.loaded === siteBytes,
    `the loading bar fills with the bytes of the whole (${siteBytes} bytes)`, JSON.stringify(samples.filter((_, i) => i % 5 === 0)));
  check(['index.js', 'index.wasm', 'index.data'].every((name) => encodings[name] === 'gzip'), 'the files are served compressed (gzip)',
    JSON.stringify(encodings));
  await page.close();
}
{
  const page = await openPage(Portrait, { expectedErrors: /Failed to load resource/ });
  let refuse = true;
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (refuse && request.url().endsWith('/index.wasm')) request.abort('connectionfailed');
    else request.continue();
  });
  await page.goto(base + '?level=1');
  await waitFor(page, () => document.getElementById('loading').classList.contains('failed'), 30000).catch(() => {});
  const shown = await page.evaluate(() => {
    const box = document.getElementById('load-error');
    return [getComputedStyle(box).display, box.textContent, getComputedStyle(document.getElementById('retry')).display];
  });
  await page.screenshot({ path: path.join(outDir, 'loading-failed-540x960.png') });
  check(shown[0] === 'block' && /could not be loaded/.test(shown[1]) && /Try again/.test(shown[1]) && shown[2] !== 'none',
    'a download that fails says so, with a button to try again', JSON.stringify(shown));
  refuse = false;
  await page.click('#retry');
  const started = await firstFrame(page, 30000).then(() => true, () => false);
  const loadState = await page.evaluate(() => window.quillmereLoading);
  check(started && loadState.failures === 1, 'the retry loads the game', JSON.stringify(loadState));
  await page.close();
}

// 9. Installable and offline: the manifest as a phone reads it, the service worker's cache of this
//    version of the site, and a second start with the network off.
{
  const page = await openPage(Portrait);
  await page.goto(base + '?level=1');
  await firstFrame(page);
  const cached = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const keys = (await caches.keys()).filter((key) => key.startsWith('quillmere-'));
    const files = keys.length ? (await (await caches.open(keys[0])).keys()).map((request) => new URL(request.url).pathname.slice(1)) : [];
    return { keys, files };
  });
  const worker = fs.readFileSync(path.join(args.site, 'sw.js'), 'utf8');
  const version = (worker.match(/const Version = '([0-9a-f]+)'/) || [])[1];
  check(cached.keys.length === 1 && cached.keys[0] === `quillmere-${version}` &&
    ['index.html', 'index.js', 'index.wasm', 'index.data'].every((name) => cached.files.includes(name)),
    `the service worker keeps the four files under this version (${version})`, JSON.stringify(cached));
  const client = await page.target().createCDPSession();
  const manifest = await client.send('Page.getAppManifest');
  const data = JSON.parse(manifest.data || '{}');
  const icons = await Promise.all((data.icons || []).map((icon) => page.evaluate(async (src) => {
    const image = new Image();
    image.src = src;
    await image.decode().catch(() => {});
    return `${image.naturalWidth}x${image.naturalHeight}`;
  }, icon.src)));
  const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
  // Every context of these tests is a private one, which Chromium never offers to install from.
  const blocking = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  check(manifest.errors.length === 0 && data.name === 'Quillmere' && data.display === 'fullscreen' &&
    data.orientation === 'portrait' && /^#[0-9a-f]{6}$/i.test(data.theme_color || '') &&
    icons.includes('192x192') && icons.includes('512x512') && blocking.length === 0,
    'the web app manifest: name, icons, portrait, full screen, theme colour; installable',
    JSON.stringify({ errors: manifest.errors, data, icons, blocking }));

  await page.setOfflineMode(true);
  const served = {};
  page.on('response', (response) => {
    served[new URL(response.url()).pathname.slice(1) || 'index.html'] = response.fromServiceWorker() ? 'service worker' : 'network';
  });
  const offline = await page.goto(base + '?level=1').then(() => firstFrame(page, 30000)).then(() => true, (e) => String(e));
  await sleep(300);
  const running = await page.evaluate(() => [navigator.onLine, window.quillmere.status]);
  check(offline === true && running[1] === null &&
    ['index.html', 'index.js', 'index.wasm', 'index.data'].every((name) => served[name] === 'service worker'),
    'a second start with the network off runs the game from the kept files', JSON.stringify({ offline, running, served }));

  // A new version of the site (here: the same files under another version): its worker keeps
  // them in a cache of its own and the old cache goes.
  await page.setOfflineMode(false);
  const workerFile = path.join(args.site, 'sw.js');
  const newVersion = `${version.slice(0, 8)}00000000`;
  fs.writeFileSync(workerFile, worker.replace(version, newVersion));
  let caches = [];
  try {
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const until = Date.now() + 30000;
    while (Date.now() < until) {
      caches = await page.evaluate(async () => (await caches.keys()).filter((key) => key.startsWith('quillmere-')));
      if (caches.length === 1 && caches[0] === `quillmere-${newVersion}`) break;
      await sleep(200);
    }
  } finally {
    fs.writeFileSync(workerFile, worker);
  }
  check(caches.length === 1 && caches[0] === `quillmere-${newVersion}`, 'an update replaces the cache with its own version',
    JSON.stringify(caches));
  await page.close();
}

// 10. A phone's pixel ratio: at devicePixelRatio 3 the game starts drawing at 2 and lowers its
//     drawing buffer while frames come late, so its frame rate stays within 10 % of the same page
//     at 1. Measured in turns (the game of the page not measured is paused), six rounds in
//     alternating order, which spreads the load of a shared machine over both.
{
  const open = async (ratio) => {
    const page = await openPage({ ...Portrait, deviceScaleFactor: ratio });
    await page.goto(base + '?level=1');
    await firstFrame(page);
    return { page };
  };
  const one = await open(1);
  const three = await open(3);
  const startScale = await three.page.evaluate(() => window.quillmere.drawingScale);
  // Settled: the same scale for 3 s (at most 20 s).
  let scales = [];
  for (let i = 0; i < 40; i++) {
    scales.push(await three.page.evaluate(() => window.quillmere.drawingScale));
    if (scales.length >= 7 && scales.slice(-7).every((x) => x === scales[scales.length - 1])) break;
    await sleep(500);
  }
  const framesPerSecond = (page) => page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const tick = (now) => {
      frames++;
      if (now - start < 1500) requestAnimationFrame(tick);
      else resolve((frames - 1) / ((now - start) / 1000));
    };
    requestAnimationFrame(tick);
  }));
  // The order alternates from round to round, so that a machine growing busier or quieter while
  // it measures weighs on both pages alike.
  const rates = { 1: [], 3: [] };
  for (let round = 0; round < 6; round++) {
    const turns = [[1, one, three], [3, three, one]];
    for (const [ratio, measured, other] of round % 2 ? turns.reverse() : turns) {
      await other.page.evaluate(() => Module.pauseMainLoop());
      await measured.page.evaluate(() => Module.resumeMainLoop());
      await sleep(400);
      rates[ratio].push(await framesPerSecond(measured.page));
    }
  }
  await one.page.evaluate(() => Module.resumeMainLoop());
  const mean = (list) => list.reduce((sum, x) => sum + x, 0) / list.length;
  // The page paused while the other one is measured still judges its frames, so a busy machine
  // may lower its scale again during the rounds: the canvas is held to the scale of this moment.
  const [width, height, settled] = await three.page.evaluate(() =>
    [document.getElementById('canvas').width, document.getElementById('canvas').height, window.quillmere.drawingScale]);
  const size = [width, height];
  await three.page.screenshot({ path: path.join(outDir, 'level-540x960-dpr3.png') });
  console.log(`     devicePixelRatio 3: drawing scale ${startScale} -> ${settled} (${size.join(' x ')}); ` +
    `frames a second ${rates[3].map((r) => r.toFixed(1)).join(', ')} against ${rates[1].map((r) => r.toFixed(1)).join(', ')} at 1`);
  check(startScale === 2 && settled >= 1 && settled <= 2 && size[0] === Math.floor(540 * settled) && size[0] >= 540,
    'devicePixelRatio 3: the drawing buffer starts at scale 2 and never drops below the page\'s pixels', JSON.stringify({ startScale, scales, settled, size }));
  check(mean(rates[3]) >= 0.9 * mean(rates[1]), 'devicePixelRatio 3: the frame rate within 10 % of devicePixelRatio 1',
    JSON.stringify(rates));
  await one.page.close();
  await three.page.close();
}

// 11. The safe area: with the insets of a phone with a notch and a home bar (Chromium's DevTools),
//     the canvas keeps inside them, and so does every control and label the game lays out, on a
//     level and on the main menu, in portrait and in landscape.
{
  const Phone = { portrait: { top: 47, bottom: 34, left: 0, right: 0 }, landscape: { top: 0, bottom: 21, left: 47, right: 47 } };
  for (const [what, query, viewport, insets] of [
    ['level', '?level=1', Portrait, Phone.portrait], ['level', '?level=1', Landscape, Phone.landscape],
    ...(hasMenu ? [['menu', '', Portrait, Phone.portrait], ['menu', '', Landscape, Phone.landscape]] : [])]) {
    const page = await openPage(viewport);
    const client = await page.target().createCDPSession();
    await client.send('Emulation.setSafeAreaInsetsOverride', { insets: {
      top: insets.top, topMax: insets.top, bottom: insets.bottom, bottomMax: insets.bottom,
      left: insets.left, leftMax: insets.left, right: insets.right, rightMax: insets.right } });
    await page.goto(base + query);
    await firstFrame(page);
    await sleep(1500);
    const laid = await page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      const controls = JSON.parse(UTF8ToString(Module._quillmere_control_rects()));
      return { canvas: [box.left, box.top, box.right, box.bottom], controls: controls.map((c) => ({ ...c,
        rect: [box.left + c.rect[0] * box.width, box.top + c.rect[1] * box.height, box.left + c.rect[2] * box.width, box.top + c.rect[3] * box.height] })) };
    });
    const safe = [insets.left, insets.top, viewport.width - insets.right, viewport.height - insets.bottom];
    const inside = (r) => r[0] >= safe[0] - 0.5 && r[1] >= safe[1] - 0.5 && r[2] <= safe[2] + 0.5 && r[3] <= safe[3] + 0.5;
    const outside = laid.controls.filter((c) => !inside(c.rect));
    const name = `${viewport.width}x${viewport.height}`;
    await page.screenshot({ path: path.join(outDir, `${what}-${name}-safe-area.png`) });
    check(laid.canvas.every((v, i) => Math.abs(v - safe[i]) < 0.5) && laid.controls.some((c) => c.kind === 'button') && outside.length === 0,
      `${what} at ${name} with a notch's insets: the canvas and all ${laid.controls.length} controls and labels inside the safe area`,
      JSON.stringify({ canvas: laid.canvas, safe, outside }));
    await page.close();
  }
}

// 12. Back without a touch in between keeps the player in the game through every screen: the
//     trap is put back after each press. On the main menu the page says how to leave, and the
//     next press leaves.
{
  const page = await openPage(Portrait);
  await page.goto(base + '?level=1&trace=/trace.jsonl');
  const address = page.url();
  await firstFrame(page);
  await sleep(300);
  await page.mouse.click(270, 900); // a gesture, which arms the trap (handled a moment later)
  await waitFor(page, () => Boolean(history.state && history.state.quillmereBack), 5000).catch(() => {});
  const screens = [];
  const trapped = [];
  let scene = null;
  for (let press = 0; press < 6 && scene !== 'Scenes/MainMenu'; press++) {
    await page.goBack();
    await sleep(700);
    scene = events(await traceOf(page), 'scene').map((e) => e.name).pop();
    screens.push(scene);
    trapped.push(await page.evaluate(() => Boolean(history.state && history.state.quillmereBack)));
  }
  check(page.url() === address && scene === 'Scenes/MainMenu' && trapped.every(Boolean),
    `back after back, no touch between: every screen in turn, the page kept (${screens.join(' > ')})`,
    JSON.stringify({ url: page.url(), screens, trapped }));
  if (scene === 'Scenes/MainMenu') {
    await page.goBack();
    await sleep(700);
    const told = await page.evaluate(() => [window.quillmere.mayLeave, document.getElementById('notice').textContent,
      getComputedStyle(document.getElementById('notice')).display]);
    await page.screenshot({ path: path.join(outDir, 'menu-540x960-leave.png') });
    const stayed = page.url() === address;
    check(stayed && told[0] === true && /To leave Quillmere, press back once more/.test(told[1]) && told[2] === 'block',
      'back on the main menu: the page stays and says how to leave', JSON.stringify(told));
    await page.goBack();
    await sleep(500);
    check(page.url() !== address, 'the next back press leaves the page', page.url());
  }
  await page.close();
}

// 13. A private window: its progress ends with it, and the page says so where the browser lets it
//     tell (here a store far smaller than a disk's, as older Chromium and Safari give one). A usual
//     window gets no such notice.
for (const [what, quota, told] of [['a private window', 100 * 1048576, true], ['a usual window', 10 * 1073741824, false]]) {
  const page = await openPage(Portrait);
  await page.evaluateOnNewDocument((bytes) => {
    navigator.storage.estimate = () => Promise.resolve({ quota: bytes, usage: 0 });
  }, quota);
  await page.goto(base + '?level=1');
  await firstFrame(page);
  await sleep(300);
  const shown = await page.evaluate(() => [window.quillmere.privateWindow, document.getElementById('notice').textContent]);
  if (told) await page.screenshot({ path: path.join(outDir, 'level-540x960-private.png') });
  check(shown[0] === told && /private window/.test(shown[1]) === told, `${what}: ${told ? 'the notice that progress ends with it' : 'no private-window notice'}`,
    JSON.stringify(shown));
  await page.close();
}

// 14. A screen that shows nothing new is not drawn: on the main, stage and level screens at rest,
//     on the result panel at rest and while the page is hidden, no WebGL call draws or clears (a
//     canvas is presented only after one), though requestAnimationFrame still runs the game's
//     frame. The context's drawing calls and requestAnimationFrame are wrapped before the game
//     starts; a screen settles 3 s first (as the desktop's measure waits), then 5 s are counted.
//     The hidden page is counted from the moment it is hidden, in the middle of a replay, which
//     draws every frame while shown.
function installDrawCounter() {
  const counts = (window.quillmereDraws = { calls: 0, byCall: {}, frames: 0, drawingFrames: 0 });
  const DrawCalls = ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements',
    'clear', 'clearBufferfv', 'clearBufferiv', 'clearBufferuiv', 'clearBufferfi', 'blitFramebuffer'];
  let frame = null; // the animation frame whose callbacks are running: { time, drew }
  for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    for (const name of DrawCalls) {
      const call = context && context.prototype[name];
      if (typeof call !== 'function') continue;
      context.prototype[name] = function (...params) {
        counts.calls++;
        counts.byCall[name] = (counts.byCall[name] || 0) + 1;
        if (frame) frame.drew = true;
        return call.apply(this, params);
      };
    }
  }
  // Every callback of one animation frame gets that frame's time: a frame counts once, as drawing
  // when any of its callbacks drew (the game's loop and the page's frame watcher are two).
  const request = window.requestAnimationFrame.bind(window);
  let last = { time: null, drew: false };
  window.requestAnimationFrame = (callback) => request((time) => {
    if (last.time !== time) {
      last = { time, drew: false };
      counts.frames++;
    }
    frame = last;
    const drewBefore = frame.drew;
    try {
      return callback(time);
    } finally {
      if (!drewBefore && frame.drew) counts.drawingFrames++;
      frame = null;
    }
  });
}
// What the counter saw over `ms` of the page's clock, and the frames the game's loop ran meanwhile
// (a game that stopped would draw nothing too).
const drawsOver = (page, ms) => page.evaluate((span) => new Promise((resolve) => {
  const counts = window.quillmereDraws;
  const gameFrames = () => Browser.mainLoop.currentFrameNumber;
  const start = { ...counts, byCall: { ...counts.byCall }, at: performance.now(), gameFrames: gameFrames() };
  setTimeout(() => {
    const byCall = {};
    for (const [name, n] of Object.entries(counts.byCall)) {
      if (n > (start.byCall[name] || 0)) byCall[name] = n - (start.byCall[name] || 0);
    }
    resolve({ seconds: (performance.now() - start.at) / 1000, calls: counts.calls - start.calls,
      frames: counts.frames - start.frames, drawingFrames: counts.drawingFrames - start.drawingFrames, byCall,
      gameFrames: gameFrames() - start.gameFrames, running: window.quillmere.status === null });
  }, span);
}), ms);
{
  const Settle = 3000;
  const Counted = 5000;
  const restCases = [
    ...(hasMenu ? [{ what: 'main menu at rest', query: '', settle: Settle, reach: () => {} },
      { what: 'stage screen at rest', query: '?scene=Scenes/StageSelect', settle: Settle, reach: () => {} }] : []),
    ...(hasLevelScreen ? [{ what: 'level screen at rest', query: '?scene=Scenes/LevelSelect', settle: Settle, reach: () => {} }] : []),
    // A replay draws every frame unless told to leave out what shows nothing new, as a player's
    // run does. The ball rolls on behind the panel until about frame 720; by 900 it rests.
    { what: "Level 1's result panel at rest after its reference replay", query: `${replayQuery(0)}&leave-out-unchanged`,
      settle: Settle, reach: async (page) => {
        await waitForEvent(page, 'show-game-over', 120000);
        await waitFor(page, () => Browser.mainLoop.currentFrameNumber >= 900, 120000);
      } },
    { what: "the page hidden in the middle of Level 1's reference replay", query: replayQuery(0), settle: 0, hidden: true,
      reach: (page) => waitForEvent(page, 'launch', 60000) },
  ];
  const figures = [];
  for (const { what, query, settle, hidden, reach } of restCases) {
    const page = await openPage(Portrait);
    await page.evaluateOnNewDocument(installDrawCounter);
    await page.goto(base + query);
    await firstFrame(page);
    await reach(page);
    // The counter must see the game's draws where there are some: the replay while shown.
    const shown = hidden ? await drawsOver(page, 1000) : null;
    if (hidden) await setHidden(page, true);
    await sleep(settle);
    const rest = await drawsOver(page, Counted);
    const again = hidden ? (await setHidden(page, false), await drawsOver(page, 1000)) : null;
    const line = `${what}: ${rest.calls} WebGL draws and clears over ${rest.seconds.toFixed(1)} s, ` +
      `${rest.drawingFrames} of ${rest.frames} animation frames drawing, ${rest.gameFrames} frames of the game's loop` +
      (hidden ? ` (shown: ${shown.calls} calls in ${shown.drawingFrames} of ${shown.frames} frames a second before, ` +
        `${again.drawingFrames} of ${again.frames} the second after)` : '');
    console.log(`     ${line}`);
    figures.push(line);
    check(rest.calls === 0 && rest.drawingFrames === 0 && rest.running && rest.gameFrames >= 5 * rest.seconds &&
      (!hidden || (shown.drawingFrames > 0 && again.drawingFrames > 0)),
      `${what}: nothing drawn while the game's loop runs on`, JSON.stringify({ rest, shown, again }));
    await page.close();
  }
  fs.writeFileSync(path.join(outDir, 'draws-at-rest.txt'), figures.join('\n') + '\n');
}

check(consoleErrors.length === 0, 'no console error on any page', consoleErrors.join('\n       '));
await browser.close();
console.log(`${results.length - failures} of ${results.length} checks passed; screenshots in ${outDir}`);
process.exit(failures ? 1 : 0);
