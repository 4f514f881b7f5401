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
async function openPage(viewport, { touch = false } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('close', () => context.close().catch(() => {}));
  await page.setViewport({ ...viewport, hasTouch: touch });
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(`${page.url()}: ${message.text()}`);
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
  // The page goes to the background (another tab in front, as a phone switching apps).
  const hide = (hidden) => page.evaluate((isHidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => isHidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (isHidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  await sleep(3000);
  await hide(false);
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
//    rotation of the screen.
{
  const page = await openPage({ ...Portrait, deviceScaleFactor: 2 });
  await page.goto(base + '?level=1');
  await firstFrame(page);
  await sleep(300);
  const canvasSize = () => page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const portrait = await canvasSize();
  check(portrait[0] === 1080 && portrait[1] === 1920, 'devicePixelRatio 2: the canvas has 1080 x 1920 pixels', JSON.stringify(portrait));
  await page.setViewport({ ...Landscape, deviceScaleFactor: 2 });
  await sleep(500);
  const landscape = await canvasSize();
  check(landscape[0] === 1920 && landscape[1] === 1080, 'rotated to landscape: the canvas follows (1920 x 1080)', JSON.stringify(landscape));
  await page.screenshot({ path: path.join(outDir, 'level-960x540-rotated-dpr2.png') });
  await page.close();
}

check(consoleErrors.length === 0, 'no console error on any page', consoleErrors.join('\n       '));
await browser.close();
console.log(`${results.length - failures} of ${results.length} checks passed; screenshots in ${outDir}`);
process.exit(failures ? 1 : 0);
