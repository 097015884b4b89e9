// The browser build's test (make web-test):
//   1. every stored level solution wins in the browser build under node (headless player);
//   2. the per-frame state hashes of three solutions equal the native player's;
//   3. headless Chromium loads the page, plays the tutorial with mouse events through the page to
//      its win, takes a screenshot that differs from the native player's only where text is
//      drawn, reloads, and finds the level stored.
// Ends with one line "N passed, M failed"; the exit status is 1 when anything failed.
//
//   node tools/web/web_test.js --web build-web --native build/pinstring [--jobs N] [--only node|hash|browser]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const png = require('./png.js');

const SOURCE = path.resolve(__dirname, '../..');
const LEVELS = path.join(SOURCE, 'content/scenes/levels');
const WIN_LINE = 'LevelComplete-----------';
const HASH_LEVELS = ['triangle', 'house', 'dinosaur'];
const VIEW = { width: 540, height: 960 };

const args = { web: 'build-web', native: 'build/pinstring', jobs: 2, only: '' };
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
args.jobs = Math.max(1, Number(args.jobs) || 2);
const WEB_JS = path.resolve(args.web, 'pinstring.js');
const NATIVE = path.resolve(args.native);

let passed = 0, failed = 0;
function report(ok, name, detail) {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// Runs a program; resolves with its exit code and output.
function run(cmd, argv, options = {}) {
  return new Promise((resolve) => {
    const child = spawn(cmd, argv, { cwd: options.cwd, env: { ...process.env, ...(options.env || {}) } });
    let out = '', err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', (e) => resolve({ code: -1, out, err: err + e.message }));
    child.on('close', (code) => resolve({ code, out, err }));
  });
}

function webPlayer(argv) {
  return run('node', ['--no-experimental-fetch', WEB_JS, ...argv], { cwd: path.dirname(WEB_JS) });
}

function nativePlayer(argv) {
  return run(NATIVE, argv, { env: { SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
}

async function pool(items, jobs, work) {
  const results = new Array(items.length);
  let next = 0;
  async function worker() {
    while (next < items.length) {
      const i = next++;
      results[i] = await work(items[i], i);
    }
  }
  await Promise.all(Array.from({ length: Math.min(jobs, items.length) }, worker));
  return results;
}

function tail(text, lines = 6) {
  return text.trim().split('\n').slice(-lines).join(' | ');
}

// 1. The stored solutions, in the browser build under node. Each run's data folder is its own
// (the page's file system starts empty under node).
async function testSolutions() {
  // Every level's, and the sandbox board's beside them.
  const levels = fs.readdirSync(LEVELS).filter((f) => f.endsWith('.solution')).map((f) => `levels/${f.slice(0, -9)}`).sort();
  if (levels.length === 0) return report(false, 'solutions under node', 'no stored solutions found');
  if (fs.existsSync(path.join(SOURCE, 'content/scenes/sandbox.solution'))) levels.push('sandbox');
  const results = await pool(levels, args.jobs, (scene) =>
    webPlayer(['--headless', '--window', '45x80', '--scene', scene, '--script', `/content/scenes/${scene}.solution`]));
  const lost = [];
  results.forEach((r, i) => { if (r.code !== 0) lost.push(`${levels[i]} (exit ${r.code}: ${tail(r.err, 2)})`); });
  report(lost.length === 0, `${levels.length} stored solutions win under node`, lost.join('; '));
}

// The simulated ads plugin has no thread in the browser build: it answers at once. An
// interstitial closes itself on the game's clock, a rewarded video when tapped away.
async function testAdsInline() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pinstring-ads-'));
  try {
    const script = path.join(tmp, 'ads.script');
    fs.writeFileSync(script, [
      'wait 6', 'ad-request interstitial', 'ad-wait 60', 'wait 4',
      'expect-log SimulatedAdsPlugin: interstitial closed',
      'ad-request video', 'ad-wait 60', 'ad-close', 'wait 1',
      'expect-log SimulatedAdsPlugin: rewarded video closed', '',
    ].join('\n'));
    const r = await webPlayer(['--headless', '--window', '45x80', '--ads', 'always', '--script', '/host' + script]);
    report(r.code === 0, 'simulated adverts show and close without a plugin thread', r.code === 0 ? '' : `exit ${r.code}: ${tail(r.err, 3)}`);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

// 2. Frame hashes, browser build against the native player, on fresh data folders.
async function testHashes() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pinstring-hash-'));
  try {
    for (const level of HASH_LEVELS) {
      const common = ['--headless', '--window', '45x80', '--hash', '--scene', `levels/${level}`];
      const dataDir = path.join(tmp, level);
      const [native, web] = await Promise.all([
        nativePlayer([...common, '--data-dir', dataDir, '--script', path.join(LEVELS, `${level}.solution`)]),
        webPlayer([...common, '--script', `/content/scenes/levels/${level}.solution`]),
      ]);
      const hashes = (text) => text.split('\n').filter((l) => l.startsWith('hash '));
      const a = hashes(native.out), b = hashes(web.out);
      let detail = '';
      if (native.code !== 0 || web.code !== 0) detail = `exit codes native ${native.code}, web ${web.code}`;
      else if (a.length === 0) detail = 'the native player printed no hashes';
      else if (a.length !== b.length) detail = `${a.length} native frames, ${b.length} web frames`;
      else {
        const first = a.findIndex((line, i) => line !== b[i]);
        if (first >= 0) detail = `first difference at frame ${first + 1}: native "${a[first]}", web "${b[first]}"`;
      }
      report(!detail, `frame hashes of ${level} equal the native player's (${a.length} frames)`, detail);
    }
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

// A stored solution is a finger's: the rope's handle heads half a unit above a finger that
// pressed on it, and right under a mouse. The same drag with a mouse: every point after the
// press half a unit higher.
const FINGER_LIFT = 0.5;
function mouseSolution(text) {
  const lines = text.split('\n').map((line) => {
    const m = /^(move|release) (\S+) (\S+)$/.exec(line);
    return m ? `${m[1]} ${m[2]} ${(Number(m[3]) + FINGER_LIFT).toFixed(4)}` : line;
  });
  return ['pointer mouse', ...lines].join('\n');
}

// The native reference for the page: the tutorial played with a mouse on a fresh data folder at
// the page's size, as the desktop platform, then "Next" tapped (which stores the level). Its
// input is recorded in screen pixels; the frame after the win is shot and dumped.
async function nativeTutorial(dir) {
  const script = path.join(dir, 'tutorial.script');
  const solution = path.join(dir, 'triangle_mouse.solution');
  fs.writeFileSync(solution, mouseSolution(fs.readFileSync(path.join(LEVELS, 'triangle.solution'), 'utf8')));
  fs.writeFileSync(script, [
    'wait 5',
    `include ${solution}`,
    'wait 3',
    `screenshot ${path.join(dir, 'native.png')}`,
    `dump ${path.join(dir, 'shot.json')}`,
    'tap LevelUI/LevelCanvas/Skip',
    'wait 4',
    `dump ${path.join(dir, 'native.json')}`,
    '',
  ].join('\n'));
  const r = await nativePlayer(['--headless', '--platform', 'desktop', '--window', `${VIEW.width}x${VIEW.height}`,
    '--data-dir', path.join(dir, 'data'), '--script', script, '--record', path.join(dir, 'input.txt')]);
  if (r.code !== 0) throw new Error(`the native tutorial run failed (exit ${r.code}): ${tail(r.err)}`);
  const lines = fs.readFileSync(path.join(dir, 'input.txt'), 'utf8').trim().split('\n').slice(1).map((l) => JSON.parse(l));
  return {
    events: lines.filter((e) => e.event === 'down' || e.event === 'move' || e.event === 'up'),
    endFrame: lines.find((e) => e.event === 'end').frame,
    shotFrame: JSON.parse(fs.readFileSync(path.join(dir, 'shot.json'), 'utf8')).frame,
    shot: png.read(fs.readFileSync(path.join(dir, 'native.png'))),
    dump: JSON.parse(fs.readFileSync(path.join(dir, 'native.json'), 'utf8')),
  };
}

// Compares two screenshots: they may differ only in text glyphs (the browser build draws text
// without the native build's shaping library). Differing pixels are grouped into clusters (a few
// pixels' gap joins them); a glyph's cluster is no taller than a line of text. A taller one (a
// shape, a rope, a star drawn elsewhere) is a real difference.
const MAX_TEXT_HEIGHT = 0.06;  // of the screen height: the largest text on the end screen
function compareShots(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`;
  const w = a.width, h = a.height;
  const diff = new Uint8Array(w * h);
  let differing = 0;
  for (let p = 0; p < w * h; p++) {
    const i = p * 4;
    const d = Math.max(Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]), Math.abs(a.data[i + 2] - b.data[i + 2]));
    if (d > 24) { diff[p] = 1; differing++; }
  }
  const seen = new Uint8Array(w * h);
  const gap = 3;
  const clusters = [];
  for (let start = 0; start < w * h; start++) {
    if (!diff[start] || seen[start]) continue;
    let x0 = w, x1 = 0, y0 = h, y1 = 0;
    const stack = [start];
    seen[start] = 1;
    while (stack.length) {
      const p = stack.pop();
      const x = p % w, y = (p - x) / w;
      x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
      for (let dy = -gap; dy <= gap; dy++) {
        for (let dx = -gap; dx <= gap; dx++) {
          const nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const q = ny * w + nx;
          if (diff[q] && !seen[q]) { seen[q] = 1; stack.push(q); }
        }
      }
    }
    clusters.push({ x0, x1, y0, y1 });
  }
  const tooBig = clusters.filter((c) => c.y1 - c.y0 + 1 > MAX_TEXT_HEIGHT * h);
  if (tooBig.length) {
    const c = tooBig[0];
    return `${tooBig.length} differing areas taller than text, the first ${c.x1 - c.x0 + 1}x${c.y1 - c.y0 + 1} at (${c.x0}, ${c.y0}); ${differing} pixels differ in all`;
  }
  if (differing > 0.03 * w * h) return `${differing} pixels differ (more than 3%)`;
  return '';
}

// 3. The page in headless Chromium.
async function testBrowser() {
  let chromium;
  try {
    ({ chromium } = require('playwright-core'));
  } catch (e) {
    return report(false, 'browser', 'playwright-core is not installed (make web-test installs it)');
  }
  const { listen } = require('./serve.js');
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pinstring-browser-'));
  const { server, url } = await listen(path.dirname(WEB_JS), 0);
  let context;
  try {
    const ref = await nativeTutorial(tmp);
    const native = ref.dump.preferences || {};
    context = await chromium.launchPersistentContext(path.join(tmp, 'profile'), {
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      viewport: VIEW,
      deviceScaleFactor: 1,
      hasTouch: true,
      args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
    const page = context.pages()[0] || await context.newPage();
    // The game's clock when the win line is logged (the page prints the log to the console).
    await page.addInitScript((line) => {
      const log = console.log.bind(console);
      console.log = (...a) => {
        if (window.__winTime === undefined && String(a[0]).includes(line)) window.__winTime = Module._pinstring_time();
        log(...a);
      };
    }, WIN_LINE);
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push('page error: ' + e.message));
    const started = async () => {
      await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun && Module._pinstring_time() > 0, null, { timeout: 60000 });
    };
    const until = (seconds) => page.waitForFunction((s) => Module._pinstring_time() >= s, seconds, { timeout: 120000, polling: 'raf' });

    await page.goto(url + 'index.html?log=1');
    await started();
    const canvas = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const c = document.getElementById('canvas');
      return { left: r.left, top: r.top, width: r.width, height: r.height, pw: c.width, ph: c.height };
    });
    report(canvas.top === 0 && canvas.height === VIEW.height && canvas.width === VIEW.width && canvas.pw === VIEW.width,
      'the page fills a portrait window', JSON.stringify(canvas));

    const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    const audioBefore = await audioState();

    // The recorded input, each event sent when the page's game clock reaches its frame's time;
    // the screenshot at the frame the native one was taken.
    // The end screen's input and shot keep their distance to the win: a page slowed by a busy
    // machine may win a little later on the game's clock than the native run.
    const winEntry = (ref.dump.log || []).find((l) => String(l.text).includes(WIN_LINE));
    const nativeWin = winEntry ? winEntry.frame / 60 : 0;
    let offset = 0, offsetKnown = false;
    const timeOf = async (frame) => {
      if (frame / 60 <= nativeWin || !winEntry) return frame / 60;
      if (!offsetKnown) {
        await page.waitForFunction(() => window.__winTime !== undefined, null, { timeout: 60000 }).catch(() => {});
        const t = await page.evaluate(() => window.__winTime);
        offset = t === undefined ? 0 : Math.max(0, t - nativeWin);
        offsetKnown = true;
      }
      return frame / 60 + offset;
    };
    const toPage = (e) => [canvas.left + e.x * canvas.width / canvas.pw, canvas.top + (canvas.ph - e.y) * canvas.height / canvas.ph];
    const shotFile = path.join(tmp, 'browser.png');
    let shot = false;
    const takeShot = async () => {
      shot = true;
      await until(await timeOf(ref.shotFrame));
      const winLogged = log.some((l) => l.includes(WIN_LINE));
      report(winLogged, 'the tutorial is won with mouse events through the page', winLogged ? '' : tail(log.join('\n')));
      await page.screenshot({ path: shotFile, clip: { x: canvas.left, y: canvas.top, width: canvas.width, height: canvas.height } });
      if (process.env.PINSTRING_WEB_SHOTS) {
        fs.copyFileSync(shotFile, path.join(process.env.PINSTRING_WEB_SHOTS, 'browser.png'));
        fs.copyFileSync(path.join(tmp, 'native.png'), path.join(process.env.PINSTRING_WEB_SHOTS, 'native.png'));
      }
      const browserShot = png.read(fs.readFileSync(shotFile));
      const diff = compareShots(ref.shot, browserShot);
      report(!diff, 'the page shows what the native player shows, but for text glyphs', diff);
      // The comparison itself must see a change the size of a star.
      const changed = { ...browserShot, data: Buffer.from(browserShot.data) };
      for (let y = 150; y < 230; y++) for (let x = 140; x < 220; x++) changed.data[(y * changed.width + x) * 4] ^= 0x80;
      report(compareShots(ref.shot, changed) !== '', 'the screenshot comparison notices a changed shape');
    };
    let audioChecked = false;
    // The end screen's "Next" is tapped with a finger: the page takes touch as well as the mouse.
    const tapped = ref.events.filter((e) => e.frame > ref.shotFrame);
    const touchTap = tapped.length && tapped[tapped.length - 1].event === 'up' ? tapped[tapped.length - 1] : null;
    for (const e of ref.events) {
      if (!shot && e.frame > ref.shotFrame) await takeShot();
      if (touchTap && e.frame > ref.shotFrame) {
        await until(await timeOf(touchTap.frame - 1));
        const [x, y] = toPage(touchTap);
        await page.touchscreen.tap(x, y);
        break;
      }
      if (!audioChecked && e.event !== 'down') {
        audioChecked = true;
        const after = await audioState();
        // A desktop browser holds sound back until the first gesture (headless Chromium does
        // not): the game's audio context must be running once the player has pressed.
        report(after === 'running', 'sound plays after the first press', `before the press ${audioBefore}, after ${after}`);
      }
      await until(await timeOf(e.frame - 1));
      const [x, y] = toPage(e);
      if (e.event === 'down') { await page.mouse.move(x, y); await page.mouse.down(); }
      else if (e.event === 'move') await page.mouse.move(x, y);
      else await page.mouse.up();
    }
    if (!shot) await takeShot();
    await until(await timeOf(ref.endFrame));

    // Progress survives a reload: the preferences come back from the browser's storage.
    await page.evaluate(() => Module.whenSaved());
    await page.reload();
    await started();
    const stored = await page.evaluate(() => {
      try { return JSON.parse(Module.FS.readFile('/save/preferences.json', { encoding: 'utf8' })); } catch (e) { return null; }
    });
    const values = stored && stored.values ? stored.values : {};
    const levelKeys = Object.keys(native).filter((k) => /^Level/.test(k));
    const missing = levelKeys.filter((k) => !values[k] || JSON.stringify(values[k].value) !== JSON.stringify(native[k]));
    report(stored && levelKeys.length > 0 && missing.length === 0, 'a finger taps "Next", and after a reload the won level is stored',
      !stored ? 'no preferences file after the reload' : levelKeys.length === 0 ? 'the native run stored no level' :
        missing.length ? `missing or different: ${missing.join(', ')} (stored ${JSON.stringify(values)})` : '');

    // The back key does not offer to quit: a page has nothing to quit to.
    const reloadedAt = log.length;
    await until(6);
    await page.keyboard.press('Escape');
    const pressAt = await page.evaluate(() => Module._pinstring_time());
    await until(pressAt + 1);
    const since = log.slice(reloadedAt);
    // Past every screen's own handler, to where the menu would offer to quit.
    const pressed = since.some((l) => l.includes('===processBackButton'));
    const quitOffered = since.some((l) => l.includes('===quit'));
    report(pressed && !quitOffered, 'the back key offers no quit in the page',
      !pressed ? 'the key press did not reach the game' : quitOffered ? 'the quit prompt was asked for' : '');

    // A wide window shows the portrait game in the middle, at the window's full height.
    await page.setViewportSize({ width: 1280, height: 720 });
    await page.waitForFunction(() => document.getElementById('canvas').width === 405, null, { timeout: 10000 }).catch(() => {});
    const wide = await page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, pw: c.width, ph: c.height };
    });
    if (process.env.PINSTRING_WEB_SHOTS) await page.screenshot({ path: path.join(process.env.PINSTRING_WEB_SHOTS, 'wide.png') });
    report(wide.width === 405 && wide.height === 720 && wide.left === (1280 - 405) / 2 && wide.pw === 405 && wide.ph === 720,
      'a wide window letterboxes the game', JSON.stringify(wide));

    // On a slow line the bar shows the content coming in, and goes once the game runs.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 4 << 20, uploadThroughput: 1 << 20 });
    await page.goto(url + 'index.html');
    const midway = await page.waitForFunction(() => {
      const f = parseFloat(document.getElementById('fill').style.width);
      return f > 10 && f < 90 && getComputedStyle(document.getElementById('loading')).display !== 'none' ? f : false;
    }, null, { timeout: 60000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
    await started();
    const hidden = await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display === 'none');
    report(midway !== null && hidden, 'a loading bar fills while the content downloads',
      midway === null ? 'the bar was never seen part way' : hidden ? '' : 'the bar stays once the game runs');

    // Web requests go through the browser: the connectivity ping, pointed at a host the test
    // answers for, counts as online while it is answered and as offline once it is refused.
    // The page is given the ping host and a script that dumps the services' state twice.
    const pings = [];
    let answer = true;
    await context.route('https://ping.pinstring.test/**', (route) => {
      pings.push(route.request().url());
      if (!answer) return route.abort('connectionrefused');
      return route.fulfill({ status: 200, body: 'ok', headers: { 'Access-Control-Allow-Origin': '*' } });
    });
    await context.route(url + 'index.html?net=1', async (route) => {
      const response = await route.fetch();
      const setUp = `<script>
        Module.arguments.push('--script', '/tmp/net.script');
        Module.onRuntimeInitialized = function () {
          Module.FS.writeFile('/content/config.json', JSON.stringify({ pingHost: 'ping.pinstring.test', switchStateHost: '', interstitialIntervalSeconds: 90 }));
          Module.FS.writeFile('/tmp/net.script', 'wait 3\\ndump /tmp/net_a.json\\nwait 6\\ndump /tmp/net_b.json\\nwait 100000\\n');
        };
      </script>`;
      const body = (await response.text()).replace('<script async src="pinstring.js">', setUp + '<script async src="pinstring.js">');
      await route.fulfill({ response, body });
    });
    await page.goto(url + 'index.html?net=1');
    await started();
    const readDump = (file) => page.waitForFunction((f) => Module.FS.analyzePath(f).exists && Module.FS.readFile(f, { encoding: 'utf8' }), file, { timeout: 60000 })
      .then((h) => h.jsonValue()).then((t) => JSON.parse(t).services || {});
    const first = await readDump('/tmp/net_a.json');
    answer = false;
    const second = await readDump('/tmp/net_b.json');
    report(pings.length >= 2 && first.connected === true && second.connected === false,
      'web requests go through the browser: answered pings count as online, refused ones as offline',
      `${pings.length} pings, connected ${first.connected} then ${second.connected}`);
  } catch (e) {
    report(false, 'browser', e.stack || String(e));
  } finally {
    if (context) await context.close().catch(() => {});
    server.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

(async () => {
  if (!fs.existsSync(WEB_JS)) report(false, 'browser build', `${WEB_JS} is missing: run make web`);
  else {
    if (!args.only || args.only === 'node') await testSolutions();
    if (!args.only || args.only === 'node') await testAdsInline();
    if (!args.only || args.only === 'hash') await testHashes();
    if (!args.only || args.only === 'browser') await testBrowser();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
