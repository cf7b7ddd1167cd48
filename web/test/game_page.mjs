// Drives the game's page in headless Chromium the way a player would: taps and keys at design
// coordinates (480 × 800, origin bottom left, y up), waits measured on the game's own clock.
//
//   launchBrowser   Debian's Chromium on a fresh profile, so nothing is stored yet
//   GamePage        taps, keys, waits, the stored progress, screenshots, the balls' side

import { accessSync, constants } from 'node:fs';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const kDesignWidth = 480;
const kDesignHeight = 800;
const kShapeTolerance = 0.10;  // engine/view.h
// The first load compiles the game, which takes a slow machine a while.
const kLoadTimeoutMs = 90_000;
const kScreenTimeoutMs = 30_000;
const kTapHoldSeconds = 0.05;

function findOnPath(names) {
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error('no chromium on PATH: run scripts/setup-web');
}

export async function launchBrowser(contextOptions) {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'roomcode-browser-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium will not start its sandbox as root, which is who CI runs as.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findOnPath(['chromium', 'chromium-browser']),
    args,
    ...contextOptions,
  });
  return {
    context,
    profile,  // the profile's folder, which the browser's command line names
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

export class GamePage {
  constructor(page, shotsFolder, errors) {
    this.page = page;
    this.shotsFolder = shotsFolder;
    this.errors = errors;  // what the page threw or logged as an error
  }

  // In the context's first tab, or in a new one beside the tabs open with `newTab`.
  static async open(context, url, shotsFolder, { newTab = false } = {}) {
    const page = (newTab ? null : context.pages()[0]) ?? (await context.newPage());
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    // A file the page asks for and does not get is logged as an error, not thrown.
    page.on('console', (message) => {
      if (message.type() !== 'error') return;
      const { url } = message.location();
      errors.push(`console: ${message.text()}${url ? ` (${url})` : ''}`);
    });
    await page.goto(url);
    await mkdir(shotsFolder, { recursive: true });
    return new GamePage(page, shotsFolder, errors);
  }

  // The page's own coordinates of a design point, as the game's view places its design: the
  // canvas covers the page and the design is stretched over it where the page is about the
  // design's shape, else scaled to fit between bars.
  pagePoint(x, y) {
    const { width, height } = this.page.viewportSize();
    const exactFit =
        Math.abs(width / height / (kDesignWidth / kDesignHeight) - 1) <= kShapeTolerance;
    const fit = Math.min(width / kDesignWidth, height / kDesignHeight);
    const scaleX = exactFit ? width / kDesignWidth : fit;
    const scaleY = exactFit ? height / kDesignHeight : fit;
    const left = (width - kDesignWidth * scaleX) / 2;
    const top = (height - kDesignHeight * scaleY) / 2;
    return { x: left + x * scaleX, y: top + (kDesignHeight - y) * scaleY };
  }

  pageRect(centreX, centreY, designWidth, designHeight) {
    const topLeft = this.pagePoint(centreX - designWidth / 2, centreY + designHeight / 2);
    const bottomRight = this.pagePoint(centreX + designWidth / 2, centreY - designHeight / 2);
    return { x: topLeft.x, y: topLeft.y, width: bottomRight.x - topLeft.x,
      height: bottomRight.y - topLeft.y };
  }

  async tap(x, y) {
    const point = this.pagePoint(x, y);
    await this.page.mouse.move(point.x, point.y);
    await this.page.mouse.down();
    await this.waitGameSeconds(kTapHoldSeconds);
    await this.page.mouse.up();
  }

  async touch(x, y) {
    const point = this.pagePoint(x, y);
    await this.page.touchscreen.tap(point.x, point.y);
  }

  // Two fingers put down either side of a design point, `from` design units apart across, and
  // drawn to `to` apart in a few moves, as a touch screen reports a pinch.
  async pinch(x, y, from, to) {
    const devtools = await this.page.context().newCDPSession(this.page);
    const kMoves = 8;
    const fingers = (apart) => [-1, 1].map((side, id) => ({
      ...this.pagePoint(x + (side * apart) / 2, y), id,
    }));
    await devtools.send('Input.dispatchTouchEvent',
      { type: 'touchStart', touchPoints: fingers(from) });
    for (let move = 1; move <= kMoves; ++move) {
      await devtools.send('Input.dispatchTouchEvent',
        { type: 'touchMove', touchPoints: fingers(from + ((to - from) * move) / kMoves) });
    }
    await devtools.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await devtools.detach();
  }

  // The browser's own back, as its button or a phone's back gesture gives it.
  async back() {
    await this.page.goBack({ waitUntil: 'commit' });
  }

  // Stands in for a player who has got as far as the level, as the game itself would save it.
  async reachLevel(level) {
    const progress = `roomcode-store 1\nBestLevel ${level}\n`;
    await this.page.evaluate((text) => {
      FS.writeFile('/progress/store.txt', text);
      persistProgressFolder();
    }, progress);
    await this.waitForStoredProgress(progress);
    await this.page.reload();
    await this.waitForLoad();
  }

  // What main.cpp publishes: the screen that takes input ('' during a fade) and the game time.
  state() {
    return this.page.evaluate(() => globalThis.Module?.gameState ?? null);
  }

  async waitForScreen(screen, timeout = kScreenTimeoutMs) {
    await this.page.waitForFunction((name) => globalThis.Module?.gameState?.screen === name,
      screen, { timeout });
  }

  waitForLoad() {
    return this.waitForScreen('MainMenuScene', kLoadTimeoutMs);
  }

  async waitGameSeconds(seconds) {
    const { gameTime } = await this.state();
    await this.page.waitForFunction((until) => globalThis.Module.gameState.gameTime >= until,
      gameTime + seconds, { timeout: kScreenTimeoutMs });
  }

  // Taps (or touches) again while the screen stays, for a target that answers only once an
  // animation has ended (the stairs behind an opening door).
  async tapUntilLeaving(x, y, screen, { by = 'tap', attempts = 8 } = {}) {
    for (let attempt = 0; attempt < attempts; ++attempt) {
      await this[by](x, y);
      await this.waitGameSeconds(0.5);
      if ((await this.state()).screen !== screen) return;
    }
    throw new Error(`tapping (${x}, ${y}) never took the game out of ${screen}`);
  }

  // The progress file as the browser keeps it: IndexedDB, one database per mounted folder.
  storedProgress() {
    return this.page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('/progress');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          resolve(null);
          return;
        }
        const files = db.transaction('FILE_DATA').objectStore('FILE_DATA');
        const read = files.get('/progress/store.txt');
        read.onerror = () => reject(read.error);
        read.onsuccess = () => {
          db.close();
          resolve(read.result ? new TextDecoder().decode(read.result.contents) : null);
        };
      };
    }));
  }

  // This tab's own copy of the progress file, which the game saves to.
  localProgress() {
    return this.page.evaluate(() => FS.readFile('/progress/store.txt', { encoding: 'utf8' }));
  }

  // Until what the browser keeps is what this tab saved last (after a save of its own, the
  // copy has been made).
  async waitUntilProgressCopied() {
    for (let attempt = 0; attempt < 50; ++attempt) {
      if ((await this.storedProgress()) === (await this.localProgress())) return;
      await this.waitGameSeconds(0.1);
    }
    throw new Error(`this tab's progress ${JSON.stringify(await this.localProgress())} never ` +
      `matched the stored ${JSON.stringify(await this.storedProgress())}`);
  }

  async waitForStoredProgress(expected) {
    for (let attempt = 0; attempt < 50; ++attempt) {
      if ((await this.storedProgress()) === expected) return;
      await this.waitGameSeconds(0.1);
    }
    // Cut short: a damaged record may be long.
    throw new Error(`the stored progress never became ${JSON.stringify(expected)}: ` +
      JSON.stringify(await this.storedProgress())?.slice(0, 200));
  }

  // What the service worker keeps for offline play: each cache's name and the paths in it.
  keptForOffline() {
    return this.page.evaluate(async () => {
      const kept = {};
      for (const name of await caches.keys()) {
        const requests = await (await caches.open(name)).keys();
        kept[name] = requests.map((request) => new URL(request.url).pathname).sort();
      }
      return kept;
    });
  }

  async waitUntilKeptForOffline(isDone, what) {
    for (let attempt = 0; attempt < 100; ++attempt) {
      const kept = await this.keptForOffline();
      if (isDone(kept)) return kept;
      await this.page.waitForTimeout(200);
    }
    throw new Error(`the service worker never kept ${what}: ` +
      JSON.stringify(await this.keptForOffline()));
  }

  screenshot(name) {
    return this.page.screenshot({ path: path.join(this.shotsFolder, `${name}.png`) });
  }

  // How wide the edges in a design rectangle are, in device pixels: the pixels between ink and
  // ground (neither within 10 % of either's luminance) per crossing of the halfway luminance
  // along rows and columns, as the native test measures them (tests/program/).
  async edgeWidth(minX, minY, maxX, maxY) {
    const scale = await this.page.evaluate(() => window.devicePixelRatio);
    const topLeft = this.pagePoint(minX, maxY);
    const bottomRight = this.pagePoint(maxX, minY);
    const box = [topLeft.x, topLeft.y, bottomRight.x, bottomRight.y].map((v) =>
      Math.floor(v * scale));
    const png = (await this.page.screenshot()).toString('base64');
    return this.page.evaluate(async ({ data, box: [x0, y0, x1, y1] }) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const { data: rgba } = context.getImageData(x0, y0, x1 - x0, y1 - y0);
      const width = x1 - x0;
      const height = y1 - y0;
      const luminance = (x, y) => {
        const i = (y * width + x) * 4;
        return 0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2];
      };
      let darkest = 255;
      let lightest = 0;
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          darkest = Math.min(darkest, luminance(x, y));
          lightest = Math.max(lightest, luminance(x, y));
        }
      }
      const range = lightest - darkest;
      const halfway = darkest + range / 2;
      let between = 0;
      let crossings = 0;
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          const l = luminance(x, y);
          if (l > darkest + 0.1 * range && l < lightest - 0.1 * range) ++between;
          if (x > 0 && (luminance(x - 1, y) < halfway) !== (l < halfway)) ++crossings;
          if (y > 0 && (luminance(x, y - 1) < halfway) !== (l < halfway)) ++crossings;
        }
      }
      return crossings === 0 ? 0 : between / crossings;
    }, { data: png, box });
  }

  // A design square's pixels as PNG bytes: equal bytes, equal pixels.
  picture(centreX, centreY, side = 100) {
    return this.page.screenshot({ clip: this.pageRect(centreX, centreY, side, side) });
  }

  // How many strongly coloured pixels (the balls are pure reds, greens and blues) each half of
  // the screen shows.
  async colouredPixelsByHalf() {
    const png = (await this.page.screenshot()).toString('base64');
    return this.page.evaluate(async (data) => {
      const png = await (await fetch(`data:image/png;base64,${data}`)).blob();
      const bitmap = await createImageBitmap(png);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const { data: rgba, width } = context.getImageData(0, 0, bitmap.width, bitmap.height);
      const halves = { left: 0, right: 0 };
      for (let i = 0; i < rgba.length; i += 4) {
        const [r, g, b] = [rgba[i], rgba[i + 1], rgba[i + 2]];
        if (Math.max(r, g, b) - Math.min(r, g, b) < 150) continue;
        halves[(i / 4) % width < width / 2 ? 'left' : 'right'] += 1;
      }
      return halves;
    }, png);
  }
}
