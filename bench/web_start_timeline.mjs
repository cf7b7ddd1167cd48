// Not a test: where the start of the built page goes, on a first visit and on reloads once its
// service worker keeps it, in headless Chromium at a phone's viewport (the 3x package) on
// emulated 4G. Prints, per visit, when each file the first frame needs came (milliseconds from
// the navigation: asked, answered) and when the start's steps ran: the WebAssembly's
// instantiation, the starting package unpacked, each picture the browser decoded ahead
// (createImageBitmap, then its pixels copied out), main(), its WebGL context, the game's first
// animation frame, the main thread's long tasks, and the first frame.
//   scripts/web-build && node bench/web_start_timeline.mjs [reloads]   (3 by default)
import { serve } from '../web/serve.mjs';
import { networks, phone, site } from './web_probe.mjs';
import { launchBrowser } from '../web/test/game_page.mjs';

const k4g = networks['4g'];
const kTimeoutMs = 120_000;

// From the page's first script on: marks around the browser calls the start makes, and the
// first frame (the loading screen goes).
function watchStart() {
  const marks = [];
  globalThis.roomcodeStart = { marks, firstFrame: null };
  const mark = (name) => marks.push([name, Math.round(performance.now())]);
  const around = (owner, method, name) => {
    const original = owner[method];
    owner[method] = function (...args) {
      mark(`${name}+`);
      const result = original.apply(this, args);
      if (!(result instanceof Promise)) {
        mark(`${name}-`);
        return result;
      }
      return result.then((value) => {
        mark(`${name}-`);
        return value;
      });
    };
  };
  around(WebAssembly, 'instantiate', 'instantiate');
  around(globalThis, 'createImageBitmap', 'decode');
  around(OffscreenCanvasRenderingContext2D.prototype, 'getImageData', 'pixels');
  if (globalThis.VideoFrame) around(VideoFrame.prototype, 'copyTo', 'pixels');
  around(HTMLCanvasElement.prototype, 'getContext', 'context');
  // The main thread's tasks over 50 ms, marked where they began with their length.
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      marks.push([`long(${Math.round(entry.duration)})`, Math.round(entry.startTime)]);
    }
  }).observe({ type: 'longtask', buffered: true });
  // The first animation frame the game asks for after main().
  const requestFrame = globalThis.requestAnimationFrame;
  globalThis.requestAnimationFrame = function (callback) {
    if (!marks.some(([name]) => name === 'main-')) return requestFrame.call(this, callback);
    return requestFrame.call(this, (time) => {
      if (!marks.some(([name]) => name === 'frame+')) mark('frame+');
      return callback(time);
    });
  };
  // Each script of the page says `var Module`, given the same object again.
  let module = null;
  const watchModule = (value) => {
    let main = null, drop = null;
    Object.defineProperty(value, '_main', { configurable: true, set: (f) => { main = f; },
      get: () => main && function (...args) {
        mark('main+');
        try { return main.apply(this, args); } finally { mark('main-'); }
      } });
    Object.defineProperty(value, 'removeRunDependency', { configurable: true,
      set: (f) => { drop = f; },
      get: () => {
        const f = drop;
        return f && function (id) {
          // The page's own watchers pass the same call on: it is marked once.
          if (/assets-\dx\.data$/.test(id) && !marks.some(([name]) => name === 'unpacked')) {
            mark('unpacked');
          }
          return f.call(this, id);
        };
      } });
  };
  Object.defineProperty(globalThis, 'Module', { configurable: true, get: () => module,
    set: (value) => {
      if (value === module) return;
      module = value;
      watchModule(value);
    } });
  document.addEventListener('DOMContentLoaded', () => {
    const loading = document.getElementById('loading');
    new MutationObserver(() => {
      if (loading.hidden && roomcodeStart.firstFrame === null) {
        roomcodeStart.firstFrame = performance.now();
      }
    }).observe(loading, { attributes: true });
  });
}

async function report(page, label) {
  await page.waitForFunction(() => roomcodeStart.firstFrame !== null, null,
    { timeout: kTimeoutMs, polling: 50 });
  const { firstFrame, marks, files } = await page.evaluate(() => ({
    ...roomcodeStart,
    files: performance.getEntriesByType('resource')
      .filter((entry) => entry.startTime < roomcodeStart.firstFrame)
      .map((entry) => `${entry.name.split('/').pop()} ${Math.round(entry.startTime)}-` +
        `${Math.round(entry.responseEnd)}`),
  }));
  console.log(`${label}: first frame ${Math.round(firstFrame)} ms`);
  console.log(`  files: ${files.join(', ')}`);
  marks.sort((a, b) => a[1] - b[1]);
  console.log(`  steps: ${marks.map(([name, at]) => `${name}${at}`).join(' ')}`);
}

const reloads = Number(process.argv[2] ?? 3);
const server = await serve(site, 0, {});
const browser = await launchBrowser(phone);
try {
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  await page.addInitScript(watchStart);
  const devtools = await page.context().newCDPSession(page);
  await devtools.send('Network.enable');
  await devtools.send('Network.emulateNetworkConditions', k4g);
  await page.goto(server.url);
  await report(page, 'first visit');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: kTimeoutMs });
  await new Promise((done) => setTimeout(done, 3000));
  for (let reload = 1; reload <= reloads; ++reload) {
    await page.reload();
    await report(page, `reload ${reload}`);
  }
} finally {
  await browser.close();
  await server.close();
}
