// The web build in headless Chromium, played as a person would: by mouse, touch, keys and the
// motion sensor, with the progress kept across a reload. Serves build-web/wasm/site/ on a
// free port and saves screenshots to build-web/screenshots/; touches the room where the
// room's layout table, written out by the native build, says its targets are.

import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test as nodeTest } from 'node:test';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { serve } from '../serve.mjs';
import { GamePage, launchBrowser } from './game_page.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(repository, 'build-web/wasm/site');
const shots = path.join(repository, 'build-web/screenshots');
const roomLayout = JSON.parse(
  readFileSync(path.join(repository, 'build-web/host/room-layout.json'), 'utf8'));

// Design coordinates of what the player touches.
const kPlay = [240, 320];
const kDoor = roomLayout.door.centre;
const kStairs = roomLayout.stairs.centre;
const kKeypadIcon = roomLayout.keypadIcon.centre;
const kKeys = roomLayout.keys.map((key) => key.centre);  // by digit
const kHintButton = roomLayout.hintButton.centre;

// The middle of level N's cell on its page of level select (three columns, fifteen cells).
function cell(level) {
  const index = (level - 1) % 15;
  return [80 + 150 * (index % 3), 640 - 120 * Math.floor(index / 3)];
}

// Each test plays a browser of its own on a fresh profile, and much of its time the page waits
// on the game's clock: on two cores, two at a time took 290 s where one at a time took 410 s.
const kBrowsersAtOnce = 2;
const pageTests = [];
function test(name, play) {
  pageTests.push({ name, play });
}

let server;
before(async () => {
  server = await serve(site);
});
after(() => server?.close());

// Plays the page in a browser of its own. `url` is the site's address (the shared server's by
// default), `query` what follows it, and `prepare` readies the browser's context before the
// page is opened.
async function withGame(contextOptions, play, { url = server.url, query = '', prepare } = {}) {
  const browser = await launchBrowser(contextOptions);
  try {
    // Every file the page asks for, from its first request on.
    const requested = [];
    browser.context.on('request', (request) => requested.push(new URL(request.url()).pathname));
    await prepare?.(browser.context);
    const game = await GamePage.open(browser.context, url + query, shots);
    game.requested = requested;
    await play(game);
    assert.deepEqual(game.errors, [], 'the page reported errors');
  } finally {
    await browser.close();
  }
}

test('levels 1 and 2 played by mouse keep their progress over a reload', async () => {
  // A phone's shape, not the design's: x and y are stretched by different scales.
  await withGame({ viewport: { width: 540, height: 960 } }, async (game) => {
    await game.waitForLoad();
    await game.screenshot('01-main-menu');
    await game.tap(...kPlay);
    await game.waitForScreen('LevelScene');
    const cellsAtFirst = [];
    for (let level = 1; level <= 6; ++level) cellsAtFirst.push(await game.picture(...cell(level)));
    await game.screenshot('02-level-select-new');

    await game.tap(...cell(1));
    await game.waitForScreen('Level1');
    await game.screenshot('03-level1');
    await game.tap(...kDoor);
    await game.waitGameSeconds(1);
    await game.tapUntilLeaving(...kStairs, 'Level1');

    await game.waitForScreen('Level2');
    await game.tap(...kKeypadIcon);
    await game.waitGameSeconds(1);
    for (const digit of '025') {
      await game.tap(...kKeys[digit]);
      await game.waitGameSeconds(0.2);
    }
    await game.screenshot('04-level2-typing');
    await game.tap(...kKeys[0]);
    await game.waitGameSeconds(1.2);
    await game.tapUntilLeaving(...kStairs, 'Level2');
    await game.waitForScreen('Level3');
    await game.screenshot('05-level3');
    await game.waitForStoredProgress('roomcode-store 1\nBestLevel 3\n');

    await game.page.reload();
    await game.waitForLoad();
    await game.tap(...kPlay);
    await game.waitForScreen('LevelScene');
    await game.screenshot('06-level-select-after-reload');
    for (let level = 1; level <= 6; ++level) {
      const unlockedMeanwhile = level === 2 || level === 3;
      const unchanged = (await game.picture(...cell(level))).equals(cellsAtFirst[level - 1]);
      assert.equal(unchanged, !unlockedMeanwhile, `level ${level}'s cell`);
    }
    await game.tap(...cell(4));
    await game.waitGameSeconds(1.5);
    assert.equal((await game.state()).screen, 'LevelScene', 'level 4 is still locked');
    await game.tap(...cell(3));
    await game.waitForScreen('Level3');
  });
});

// A page on a touch screen at the scale of the design's pictures.
const kTouchPage = { viewport: { width: 540, height: 960 }, hasTouch: true };

async function touchThroughLevel2(game) {
  await game.touch(...kKeypadIcon);
  await game.waitGameSeconds(1);
  for (const digit of '0250') {
    await game.touch(...kKeys[digit]);
    await game.waitGameSeconds(0.2);
  }
  await game.waitGameSeconds(1);
  await game.tapUntilLeaving(...kStairs, 'Level2', { by: 'touch' });
  await game.waitForScreen('Level3');
}

test('a tab left behind finishing a level never takes back what another tab reached', async () => {
  await withGame(kTouchPage, async (ahead) => {
    await ahead.waitForLoad();
    const behind = await GamePage.open(ahead.page.context(), server.url, shots, { newTab: true });
    await behind.waitForLoad();

    await ahead.page.bringToFront();
    await touchThroughLevel1(ahead);
    await touchThroughLevel2(ahead);
    await ahead.waitForStoredProgress('roomcode-store 1\nBestLevel 3\n');

    // It read its progress before the other tab got anywhere.
    await behind.page.bringToFront();
    await touchThroughLevel1(behind);
    await behind.waitUntilProgressCopied();
    assert.equal(await behind.storedProgress(), 'roomcode-store 1\nBestLevel 3\n');

    await behind.page.reload();
    await behind.waitForLoad();
    await behind.touch(...kPlay);
    await behind.waitForScreen('LevelScene');
    await behind.touch(...cell(3));
    await behind.waitForScreen('Level3');
    assert.deepEqual(behind.errors, [], 'the second tab reported errors');
  });
});

// Replaces whatever the browser keeps of the progress folder with `records` (path: a file's
// text, its size in bytes, or 'folder'), in the form the page's storage keeps them.
function storeProgressRecords(game, records) {
  return game.page.evaluate((records) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/progress');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      const files = transaction.objectStore('FILE_DATA');
      files.clear();
      for (const [path, record] of Object.entries(records)) {
        const contents = typeof record === 'string' ? new TextEncoder().encode(record)
          : new Uint8Array(record).fill(0x78);
        const kept = record === 'folder'
          ? { timestamp: new Date(), mode: 0o40755 }
          : { timestamp: new Date(), mode: 0o100644, contents };
        files.put(kept, path);
      }
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }), records);
}

function storedProgressPaths(game) {
  return game.page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/progress');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onerror = () => reject(keys.error);
      keys.onsuccess = () => {
        db.close();
        resolve(keys.result.sort());
      };
    };
  }));
}

test("a save keeps the stored best level where it is higher, and the rest as the tab has it", async () => {
  const header = 'roomcode-store 1\n';
  const cases = [
    { stored: 'BestLevel 5\nSound 1\n', saved: 'Sound 0\n', kept: 'BestLevel 5\nSound 0\n' },
    { stored: 'BestLevel 5\n', saved: 'BestLevel 2\nVibration 0\n',
      kept: 'BestLevel 5\nVibration 0\n' },
    { stored: 'BestLevel 5\n', saved: 'BestLevel 7\n', kept: 'BestLevel 7\n' },
    { stored: 'Sound 1\n', saved: 'BestLevel 2\n', kept: 'BestLevel 2\n' },
    { stored: 'BestLevel 9', saved: 'BestLevel 2\n', kept: 'BestLevel 2\n' },  // not a save's
  ];
  await withGame(kTouchPage, async (game) => {
    await game.waitForLoad();
    for (const { stored, saved, kept } of cases) {
      await storeProgressRecords(game, { '/progress/store.txt': header + stored });
      // As the game's store saves: the file in the tab's folder, then the copy.
      await game.page.evaluate((text) => {
        FS.writeFile('/progress/store.txt', text);
        persistProgressFolder();
      }, header + saved);
      await game.waitUntilProgressCopied();
      assert.equal(await game.storedProgress(), header + kept, `${stored} saved over by ${saved}`);
    }
  });
});

test('a stored progress file no start can read is kept aside, and the next save is kept', async () => {
  const aside = '/progress/store.txt.damaged-';
  const cases = [
    { records: { '/progress/store.txt': 70 * 1024 }, problem: 'is larger than 65536 bytes',
      keptAside: [''] },
    { records: { '/progress/store.txt': 'folder', '/progress/store.txt/inside': 10 },
      problem: 'is a folder, not a regular file', keptAside: ['', '/inside'] },
  ];
  await withGame(kTouchPage, async (game) => {
    const warnings = [];
    game.page.on('console', (message) => {
      if (message.type() === 'warning') warnings.push(message.text());
    });
    await game.waitForLoad();
    for (const { records, problem, keptAside } of cases) {
      warnings.length = 0;
      await storeProgressRecords(game, records);
      await game.page.reload();
      await game.waitForLoad();
      await touchThroughLevel1(game);
      await game.waitForStoredProgress('roomcode-store 1\nBestLevel 2\n');

      const paths = await storedProgressPaths(game);
      const stamp = paths.find((path) => path.startsWith(aside))?.slice(aside.length, aside.length + 15);
      assert.match(stamp ?? '', /^\d{8}-\d{6}$/, `kept aside: ${paths}`);
      assert.deepEqual(paths.filter((path) => path.startsWith(aside)),
        keptAside.map((inside) => aside + stamp + inside), problem);
      const said = warnings.filter((text) => text.startsWith('roomcode: progress file'));
      assert.deepEqual(said, [`roomcode: progress file /progress/store.txt ${problem}; ` +
        `kept it as ${aside}${stamp}; starting with no progress`]);
    }
  });
});

test('on a dense touch screen a touch is the finger, a pinch no zoom; Escape, Backspace the back key', async () => {
  const viewport = { width: 360, height: 640 };
  const phone = { viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
  await withGame(phone, async (game) => {
    await game.waitForLoad();
    const canvas = await game.page.evaluate(() => {
      const element = document.getElementById('canvas');
      return { width: element.width, height: element.height };
    });
    assert.deepEqual(canvas, { width: 1080, height: 1920 }, 'one canvas pixel per screen pixel');
    // The page may be zoomed, but a pinch on the game is the game's: the page stays as it was,
    // and the next touch lands where it did.
    await game.pinch(240, 560, 60, 300);
    await game.waitGameSeconds(0.3);
    const view = await game.page.evaluate(
      () => ({ scale: visualViewport.scale, left: visualViewport.offsetLeft, top: visualViewport.offsetTop }));
    assert.deepEqual(view, { scale: 1, left: 0, top: 0 }, 'the pinch zoomed the page');
    assert.equal((await game.state()).screen, 'MainMenuScene');
    for (const backKey of ['Escape', 'Backspace']) {
      await game.touch(...kPlay);
      await game.waitForScreen('LevelScene');
      await game.page.keyboard.press(backKey);
      await game.waitForScreen('MainMenuScene');
    }
    await game.touch(...kPlay);
    await game.waitForScreen('LevelScene');
    await game.screenshot('07-level-select-touch');
  });
});

// 390 × 844 CSS pixels at 3 device pixels each: letterboxed at 0.8125 CSS pixels per design
// unit, 2.4375 device pixels, so the page needs the 3× set and downloads nothing else.
const kDenseViewport = { width: 390, height: 844 };
const kDensePhone = { viewport: kDenseViewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// The menu's PLAY, white on the green button (design units).
const kPlayLabel = [220, 309, 303, 337];

// From the main menu by touch into level 1, through its door and up its stairs to level 2.
async function touchThroughLevel1(game) {
  await game.touch(...kPlay);
  await game.waitForScreen('LevelScene');
  await game.touch(...cell(1));
  await game.waitForScreen('Level1');
  await game.touch(...kDoor);
  await game.waitGameSeconds(1);
  await game.tapUntilLeaving(...kStairs, 'Level1', { by: 'touch' });
  await game.waitForScreen('Level2');
}

// Records in `decodedAtStart` the pictures the browser had decoded when the game started
// (web/pictures.js), as main() is called.
function recordPicturesDecodedAtStart() {
  globalThis.decodedAtStart = null;
  let module = null;
  const watchMain = (value) => {
    let main = null;
    const get = () => main && function (...args) {
      decodedAtStart = value.roomcodePictures.decodedAhead();
      return main.apply(this, args);
    };
    Object.defineProperty(value, '_main', { configurable: true, get, set: (f) => { main = f; } });
  };
  // Each script of the page says `var Module`, given the same object again.
  const set = (value) => {
    if (value === module) return;
    module = value;
    watchMain(value);
  };
  Object.defineProperty(globalThis, 'Module', { configurable: true, get: () => module, set });
}

test('a phone at device scale 3 downloads the 3x assets alone and draws from them', async () => {
  let scaledUp = 0;
  await withGame(kDensePhone, async (game) => {
    await game.waitForLoad();
    await game.page.waitForFunction(() => packages['assets-1x-rooms'] === 'here');
    assert.deepEqual([...new Set(game.requested.filter((file) => file.startsWith('/assets-')))].sort(),
      ['/assets-1x-rooms.data', '/assets-1x-rooms.js', '/assets-1x-screens.data',
        '/assets-1x-screens.js', '/assets-1x.data', '/assets-1x.js']);
    scaledUp = await game.edgeWidth(...kPlayLabel);
  }, { query: '?density=1' });
  await withGame(kDensePhone, async (game) => {
    await game.waitForLoad();
    assert.equal(await game.page.evaluate(() => Module.assetDensity), 3);
    // The service worker keeps the same package for offline play: it fetches it once more.
    const packages = new Set(game.requested.filter((file) => /^\/assets-\dx\.(data|js)$/.test(file)));
    assert.deepEqual([...packages].sort(), ['/assets-3x.data', '/assets-3x.js']);
    // The start package's data is asked for beside its script, not once the script has run;
    // the splash's background and the scenery of this tall phone are decoded by the browser
    // before the game starts.
    const { data, script, decoded } = await game.page.evaluate(() => {
      const timing = (file) => performance.getEntriesByType('resource')
        .find((entry) => new URL(entry.name).pathname === file);
      return { data: timing('/assets-3x.data').startTime,
        script: timing('/assets-3x.js').responseEnd, decoded: decodedAtStart };
    });
    assert.ok(data < script, `the data asked for at ${data} ms, its script there at ${script} ms`);
    for (const picture of ['lvlbg.jpg', 'lvlbg.scenery.jpg']) {
      assert.ok(decoded.includes(`/assets@3x/Image/${picture}`), `${picture}: ${decoded}`);
    }
    // The page's decoder hands the game each pixel as ARGB8888 lies in memory: the colours a
    // canvas reads from the same file, red and blue swapped.
    const copied = await game.page.evaluate(async (path) => {
      const answer = await Module.roomcodePictures.decode(path);
      const bitmap = await createImageBitmap(new Blob([FS.readFile(path)]),
        { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      canvas.drawImage(bitmap, 0, 0);
      const rgba = canvas.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const bgra = new Uint8Array(answer.pixels);
      let differing = 0;
      for (let at = 0; at < rgba.length; at += 4) {
        if (bgra[at] !== rgba[at + 2] || bgra[at + 1] !== rgba[at + 1] ||
            bgra[at + 2] !== rgba[at] || bgra[at + 3] !== rgba[at + 3]) ++differing;
      }
      return { size: [answer.width, answer.height], bytes: bgra.length, differing };
    }, '/assets@3x/Image/lvlbg.jpg');
    assert.deepEqual(copied, { size: [1440, 2400], bytes: 4 * 1440 * 2400, differing: 0 });
    const canvas = await game.page.evaluate(() => {
      const element = document.getElementById('canvas');
      return { width: element.width, height: element.height };
    });
    assert.deepEqual(canvas, { width: 1170, height: 2532 }, 'one canvas pixel per screen pixel');
    await game.screenshot('10-main-menu-3x');
    // 2532 device pixels: 1950 of design at 2.4375 each, 291 above and below of its scenery.
    const seen = await outsideOfTheDesign(game,
      { rows: [[0, 291], [2241, 2532]], design: [0, 291, 1170, 2241] });
    assert.equal(seen.bars, 0, `no bar above or below the menu: ${JSON.stringify(seen)}`);
    const sharp = await game.edgeWidth(...kPlayLabel);
    assert.ok(sharp < 0.65 * scaledUp,
      `PLAY's edges are ${sharp} px wide from the 3x set, ${scaledUp} px from the 1x set`);
    await touchThroughLevel1(game);
    await game.touch(...kHintButton);
    await game.waitGameSeconds(1);
    await game.screenshot('11-level2-hint-3x');
  }, { prepare: (context) => context.addInitScript(recordPicturesDecodedAtStart) });
});

// A phone with a notch and a gesture bar: 120 and 34 CSS pixels of the 844 are covered. The
// design fits the 690 between them (0.8125 CSS pixels per unit, 650 tall), from y = 140.
test('a phone page keeps the design clear of the notch and the gesture bar', async () => {
  const insets = async (context) => {
    const devtools = await context.newCDPSession(context.pages()[0] ?? (await context.newPage()));
    await devtools.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 120, bottom: 34 } });
  };
  await withGame(kDensePhone, async (game) => {
    await game.waitForLoad();
    assert.deepEqual(await game.page.evaluate(() => Module.safeInsets), [120, 0, 34, 0]);
    await game.screenshot('15-main-menu-notch');
    const seen = await outsideOfTheDesign(game,
      { rows: [[0, 420], [2370, 2532]], design: [0, 420, 1170, 2370] });
    assert.equal(seen.bars, 0, `scenery under the notch and the gesture bar: ${JSON.stringify(seen)}`);
    // PLAY spans design y 278 … 362, so CSS y 496 … 564 here; without the insets it would lie
    // at 453 … 521, and a touch at 555 would miss it.
    await game.page.touchscreen.tap(195, 555);
    await game.waitForScreen('LevelScene');
  }, { prepare: insets });
});

test('while loading, a bar counts the bytes of the data and the WebAssembly, asked for once it shows', async () => {
  const files = ['index.wasm', 'assets-3x.data'];
  const sizes = files.map((file) => statSync(path.join(site, file)).size);
  let devtools;
  // A slow phone network (400 kB/s), so that the page is seen half loaded.
  const slowNetwork = async (context) => {
    // When the page's first frame began, before its own scripts' callbacks in it.
    await context.addInitScript(() => requestAnimationFrame(() => {
      globalThis.firstFrameAt = performance.now();
    }));
    devtools = await context.newCDPSession(context.pages()[0] ?? (await context.newPage()));
    await devtools.send('Network.enable');
    await devtools.send('Network.emulateNetworkConditions', {
      offline: false, latency: 20, downloadThroughput: 400_000, uploadThroughput: 400_000,
    });
  };
  await withGame(kDensePhone, async (game) => {
    const { page } = game;
    const bar = page.getByRole('progressbar', { name: 'Loading' });
    const halfLoaded = await page.waitForFunction(() => {
      const element = document.getElementById('loading-bar');
      const [loaded, total] = ['aria-valuenow', 'aria-valuemax'].map((name) =>
        Number(element.getAttribute(name)));
      return loaded > 0.3 * total && loaded < 0.7 * total && [loaded, total];
    }, null, { polling: 50 });
    await game.screenshot('00-loading-phone');
    assert.ok(await bar.isVisible());
    assert.equal((await halfLoaded.jsonValue())[1], sizes[0] + sizes[1],
      'the bar counts against the sizes of the data and the WebAssembly');
    await devtools.send('Network.emulateNetworkConditions', {
      offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
    });
    await game.waitForLoad();
    await page.waitForFunction(() => document.getElementById('loading').hidden);
    // Hidden now, so found by its id: a hidden element has no role.
    const counted = await page.locator('#loading-bar').evaluate((element) =>
      [element.getAttribute('aria-valuenow'), element.getAttribute('aria-valuemax')].map(Number));
    const total = sizes[0] + sizes[1];
    assert.deepEqual(counted, [total, total], 'all the bytes of the data and the WebAssembly');
    const { firstFrameAt, askedAt } = await page.evaluate((names) => ({
      firstFrameAt: globalThis.firstFrameAt,
      askedAt: names.map((name) => performance.getEntriesByName(new URL(name, location.href).href)
        .map((entry) => entry.startTime)),
    }), files);
    files.forEach((file, index) => {
      assert.equal(askedAt[index].length, 1, `${file} asked for once`);
      assert.ok(askedAt[index][0] > firstFrameAt,
        `${file} asked for at ${askedAt[index][0]} ms, after the loading screen's first frame at ${firstFrameAt} ms`);
    });
    await game.screenshot('00-main-menu-phone');
  }, { prepare: slowNetwork });
});

test("a phone plays by touch, and its browser's back is the back key, leaving from the menu", async () => {
  await withGame(kDensePhone, async (game) => {
    await game.waitForLoad();
    await touchThroughLevel1(game);
    await game.screenshot('14-level2-phone');
    const steps = [
      [() => game.back(), 'LevelScene'],
      [() => game.back(), 'MainMenuScene'],
    ];
    for (const [step, screen] of steps) {
      await step();
      await game.waitForScreen(screen);
    }

    // The last room, the study's tenth, leads to the coming-soon screen.
    await game.reachLevel(40);
    await game.touch(...kPlay);
    await game.waitForScreen('LevelScene');
    await game.touch(...cell(40));
    await game.waitForScreen('Level40');
    await game.touch(...kKeypadIcon);
    await game.waitGameSeconds(1);
    for (const digit of '384') {
      await game.touch(...kKeys[digit]);
      await game.waitGameSeconds(0.2);
    }
    await game.waitGameSeconds(1.2);
    await game.tapUntilLeaving(...kStairs, 'Level40', { by: 'touch' });
    await game.waitForScreen('ComingScene');
    await game.screenshot('12-coming-soon-phone');
    for (const screen of ['LevelScene', 'MainMenuScene']) {
      await game.back();
      await game.waitForScreen(screen);
    }
    await game.back();
    await game.page.waitForURL('about:blank');
  });
});

test('installable: a valid manifest, and after one load the game plays offline', async () => {
  await withGame(kDensePhone, async (game) => {
    await game.waitForLoad();
    const manifest = await game.page.evaluate(async () => {
      const text = await (await fetch(document.querySelector('link[rel=manifest]').href)).text();
      const fields = JSON.parse(text);
      for (const icon of fields.icons) {
        const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
        icon.drawn = `${bitmap.width}x${bitmap.height}`;
      }
      return fields;
    });
    assert.equal(manifest.name, 'Room Code');
    assert.ok(manifest.short_name.length <= 12, manifest.short_name);
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    assert.match(manifest.theme_color, /^#[0-9A-F]{6}$/i);
    assert.match(manifest.background_color, /^#[0-9A-F]{6}$/i);
    for (const icon of manifest.icons) assert.equal(icon.drawn, icon.sizes, icon.src);
    const iconKinds = manifest.icons.map((icon) => `${icon.sizes} ${icon.purpose}`).sort();
    assert.deepEqual(iconKinds, ['192x192 any', '512x512 any', '512x512 maskable']);

    // The progress reached online is kept through the reloads and the loss of the network.
    await game.reachLevel(16);
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    assert.ok(game.page.context().serviceWorkers().some((worker) => worker.url().endsWith('/sw.js')));
    // The worker keeps the page's own packages, and only those.
    await game.waitUntilKeptForOffline((kept) => {
      const files = Object.values(kept).flat();
      return ['/assets-3x.data', '/assets-3x-screens.data', '/assets-3x-rooms.data', '/index.wasm']
        .every((file) => files.includes(file)) && !files.some((file) => /^\/assets-[12]x/.test(file));
    }, 'the page, its code and the 3x packages alone');

    await game.page.context().setOffline(true);
    await game.page.reload();
    await game.waitForLoad();
    await game.screenshot('13-main-menu-offline');
    await game.touch(...kPlay);
    await game.waitForScreen('LevelScene');
    await game.touch(...cell(16));
    await game.waitForScreen('Level16');
  });
});

test('a first visit fetches each file once, compressed, and the worker keeps it all', async () => {
  const answers = [];
  const counting = await serve(site, 0, { onAnswer: (answer) => answers.push(answer) });
  try {
    await withGame(kDensePhone, async (game) => {
      await game.waitForLoad();
      await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await game.waitUntilKeptForOffline((kept) =>
        ['/assets-3x.data', '/assets-3x-screens.data', '/assets-3x-rooms.data'].every((file) => Object.values(kept).flat().includes(file)), 'the 3x packages');
    }, { url: counting.url });
  } finally {
    await counting.close();
  }
  const bodies = new Map();
  for (const answer of answers) {
    if (answer.status !== 200) continue;
    assert.ok(!bodies.has(answer.path), `${answer.path} was sent twice`);
    bodies.set(answer.path, answer);
  }
  // Chromium asks for brotli only for some requests over plain HTTP: gzip for the others.
  for (const file of ['/', '/index.js', '/index.wasm', '/assets-3x.js', '/assets-3x.data',
    '/assets-3x-screens.data', '/assets-3x-rooms.data', '/sw.js']) {
    const { encoding, accepted } = bodies.get(file) ?? {};
    assert.equal(encoding, /\bbr\b/.test(accepted) ? 'br' : 'gzip', `${file} (${accepted})`);
  }
});

test("a room asked for before its pictures have come waits under the page's loading bar", async () => {
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await withGame(kDensePhone, async (game) => {
    await game.waitForLoad();
    await game.touch(...kPlay);
    await game.waitForScreen('LevelScene');
    await game.touch(...cell(1));
    await game.page.waitForFunction(() => Module.gameState.awaitingFiles);
    assert.equal((await game.state()).screen, 'LevelScene', 'the level select stays');
    assert.ok(await game.page.locator('#loading').isVisible(), 'the bar shows');
    release();
    await game.waitForScreen('Level1');
    assert.ok(await game.page.locator('#loading').isHidden());
    await game.screenshot('16-level1-after-its-package');
  }, {
    prepare: (context) => context.route('**/assets-3x-rooms.data', async (route) => {
      await held;
      await route.continue();
    }),
  });
});

// The page starts on the splash's files alone; the menu's come while the splash shows. The
// menu's background, not there when the page started, is decoded in the worker once its
// package has come, rather than on the main thread when the menu takes it.
test('the menu the splash hands over to before its pictures have come waits under the bar, then shows', async () => {
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await withGame(kDensePhone, async (game) => {
    await game.page.waitForFunction(() => Module.gameState?.awaitingFiles);
    assert.equal((await game.state()).screen, 'SplashScene', 'the splash stays');
    assert.ok(await game.page.locator('#loading').isVisible(), 'the bar shows');
    assert.equal(await game.page.evaluate(() => packages['assets-3x-rooms']), undefined,
      "the rooms' package waits for the menu's");
    release();
    await game.waitForLoad();
    assert.ok(await game.page.locator('#loading').isHidden());
    const background = await game.page.evaluate(
      () => FS.stat('/assets@3x/Image/mainbg.jpg').size);
    assert.ok((await game.page.evaluate(() => decodedInWorker)).includes(background),
      "the menu's background went to the worker");
    await game.screenshot('17-main-menu-after-its-package');
    // A button built without its picture would have no size, and no touch would find it.
    await game.touch(...kPlay);
    await game.waitForScreen('LevelScene');
  }, {
    prepare: async (context) => {
      // The size of each file handed to a worker (the page's only worker is the decoder's).
      await context.addInitScript(() => {
        globalThis.decodedInWorker = [];
        const post = Worker.prototype.postMessage;
        Worker.prototype.postMessage = function (message, ...rest) {
          if (message?.bytes) decodedInWorker.push(message.bytes.length);
          return post.call(this, message, ...rest);
        };
      });
      await context.route('**/assets-3x-screens.data', async (route) => {
        await held;
        await route.continue();
      });
    },
  });
});

test('leaving the page and coming back restores it from the back/forward cache, playing on', async () => {
  // Playwright turns the cache off unless told otherwise.
  const withCache = { ...kDensePhone, ignoreDefaultArgs: ['--disable-back-forward-cache'] };
  await withGame(withCache, async (game) => {
    await game.page.addInitScript(() => {
      addEventListener('pageshow', (event) => {
        if (event.persisted) globalThis.restoredFromCache = true;
      });
    });
    await game.page.reload();
    await game.waitForLoad();
    // A blank page: a file of the site that names no icon of its own (a picture) would have the
    // browser ask for /favicon.ico, whose 404 comes whenever the browser finds the time.
    await game.page.goto('about:blank');
    await game.page.goBack({ waitUntil: 'commit' });
    // A page loaded afresh has no such mark, and never gets one.
    await game.page.waitForFunction(() => globalThis.restoredFromCache, null, { timeout: 10_000 });
    const before = (await game.state()).gameTime;
    await game.waitGameSeconds(0.5);
    assert.ok((await game.state()).gameTime > before, 'the game runs on');
    await game.touch(...kPlay);
    await game.waitForScreen('LevelScene');
  });
});

// A request to the page's server as a browser of its own preferences makes it.
function fetchRaw(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the server sends the best coding a browser accepts, and 304 for what it holds', async () => {
  const original = readFileSync(path.join(site, 'index.wasm'));
  const unpack = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (body) => body };
  const cases = [
    ['gzip, deflate, br', 'br'],
    ['gzip;q=1.0, br;q=0', 'gzip'],
    ['identity', undefined],
    ['*', 'br'],
    [undefined, undefined],
  ];
  const tags = new Set();
  for (const [accepted, coding] of cases) {
    const asked = accepted === undefined ? {} : { 'Accept-Encoding': accepted };
    const { status, headers, body } = await fetchRaw(server.url + 'index.wasm', asked);
    assert.equal(status, 200, accepted);
    assert.equal(headers['content-encoding'], coding, accepted);
    assert.equal(headers.vary, 'Accept-Encoding', accepted);
    assert.equal(headers['content-type'], 'application/wasm', accepted);
    assert.equal(Number(headers['content-length']), body.length, accepted);
    assert.ok(unpack[coding](body).equals(original), `${accepted}: the same bytes unpacked`);
    assert.doesNotMatch(headers['cache-control'], /no-store/);
    tags.add(headers.etag);
    const again = await fetchRaw(server.url + 'index.wasm', { ...asked, 'If-None-Match': headers.etag });
    assert.equal(again.status, 304, `${accepted}: unchanged`);
    assert.equal(again.body.length, 0);
  }
  assert.equal(tags.size, 3, 'each coding its own validator');
});

test('a new build replaces the kept one, and the progress survives the update', async () => {
  // A copy of the site, so that the test can build a "new" one: another service worker.
  const copy = await mkdtemp(path.join(os.tmpdir(), 'roomcode-site-'));
  await cp(site, copy, { recursive: true });
  const copyServer = await serve(copy);
  try {
    await withGame(kDensePhone, async (game) => {
      await game.waitForLoad();
      await game.reachLevel(5);
      const isOneBuild = (kept) => Object.keys(kept).length === 1 &&
        Object.values(kept)[0].includes('/assets-3x.data');
      const [oldBuild] = Object.keys(await game.waitUntilKeptForOffline(isOneBuild, 'one build'));
      assert.match(oldBuild, /^roomcode-[0-9a-f]{16}$/);

      const worker = path.join(copy, 'sw.js');
      await writeFile(worker, (await readFile(worker, 'utf8')).replaceAll(oldBuild, 'roomcode-next'));
      await game.page.reload();
      await game.waitForLoad();
      const kept = await game.waitUntilKeptForOffline(
        (files) => isOneBuild(files) && files['roomcode-next'], 'the new build alone');
      assert.ok(kept['roomcode-next'].includes('/index.wasm'));

      await game.page.context().setOffline(true);
      await game.page.reload();
      await game.waitForLoad();
      assert.equal(await game.storedProgress(), 'roomcode-store 1\nBestLevel 5\n');
      await game.touch(...kPlay);
      await game.waitForScreen('LevelScene');
      await game.touch(...cell(5));
      await game.waitForScreen('Level5');
    }, { url: copyServer.url });
  } finally {
    await copyServer.close();
    await rm(copy, { recursive: true, force: true });
  }
});

test('where motion needs asking, the first touch asks; refused, a quiet note says so', async () => {
  for (const answer of ['granted', 'denied']) {
    // A phone's browser that asks the player before a page may hear the motion sensor.
    const askingBrowser = (context) => context.addInitScript((given) => {
      window.motionAsked = 0;
      DeviceMotionEvent.requestPermission = () => {
        window.motionAsked += 1;
        return Promise.resolve(given);
      };
    }, answer);
    await withGame(kDensePhone, async (game) => {
      await game.waitForLoad();
      const note = game.page.locator('#motion-note');
      assert.equal(await note.isVisible(), false, 'no note before the first touch');
      await game.touch(...kPlay);
      // The note shows for a few seconds only, so it is looked for as soon as the answer came.
      await game.page.waitForFunction(() => window.motionAsked === 1);
      assert.equal(await note.isVisible(), answer === 'denied', `${answer}: the note`);
      await game.waitForScreen('LevelScene');
      await game.touch(...cell(1));
      await game.waitForScreen('Level1');
      assert.equal(await game.page.evaluate(() => window.motionAsked), 1, `${answer}: asked once`);
    }, { prepare: askingBrowser });
  }
});

// The coloured pixels of each half once most balls lie on the given side, or after eight game
// seconds: a ball that bounced back off the wall, or one the others hold up, takes a while.
async function ballsSettledOn(game, side) {
  const other = side === 'left' ? 'right' : 'left';
  let halves;
  for (let waited = 0; waited < 8; waited += 0.5) {
    await game.waitGameSeconds(0.5);
    halves = await game.colouredPixelsByHalf();
    if (halves[side] > 3 * halves[other]) break;
  }
  return halves;
}

test('a tilt level rolls its balls to the lowered side: motion sensor, arrow key', async () => {
  await withGame({ viewport: { width: 480, height: 800 } }, async (game) => {
    await game.waitForLoad();
    await game.reachLevel(16);
    await game.tap(...kPlay);
    await game.waitForScreen('LevelScene');
    await game.tap(...cell(16));
    await game.waitForScreen('Level16');

    // The right side lowered: the push that holds the device up leans to the left.
    await game.page.evaluate(() => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: -0.7 * 9.80665, y: 0, z: 0.7 * 9.80665 }, interval: 16,
    })));
    const rightLowered = await ballsSettledOn(game, 'right');
    await game.screenshot('08-level16-tilted-right');

    await game.page.keyboard.down('ArrowLeft');
    const leftLowered = await ballsSettledOn(game, 'left');
    await game.screenshot('09-level16-tilted-left');
    await game.page.keyboard.up('ArrowLeft');

    // Most balls lie on the lowered side; the other holds a few and the room's coloured props.
    const counts = JSON.stringify({ rightLowered, leftLowered });
    assert.ok(rightLowered.right > 3 * rightLowered.left, counts);
    assert.ok(leftLowered.left > 3 * leftLowered.right, counts);
  });
});

test('sound starts with the first touch, as browsers require', async () => {
  await withGame({ viewport: { width: 480, height: 800 } }, async (game) => {
    await game.waitForLoad();
    // SDL's audio plays through the page's one audio context. Headless Chromium lets any page
    // play, so the context is held back here as a desktop browser holds it until the player
    // has done something on the page; the game must start it on the first touch.
    const audio = () => game.page.evaluate(() => globalThis.Module?.SDL2?.audioContext?.state ?? 'none');
    await game.page.evaluate(() => globalThis.Module.SDL2.audioContext.suspend());
    assert.equal(await audio(), 'suspended');
    await game.tap(...kPlay);
    await game.waitForScreen('LevelScene');
    assert.equal(await audio(), 'running');
    // Left quiet, the page's audio sleeps, so that no callback mixes silence; a touch wakes it
    // for the sound it brings.
    await game.page.waitForFunction(
      () => globalThis.Module.SDL2.audioContext.state === 'suspended', null, { timeout: 10_000 });
    await game.tap(...cell(1));
    await game.page.waitForFunction(
      () => globalThis.Module.SDL2.audioContext.state === 'running', null, { timeout: 5_000 });
  });
});

// Of the screenshot's lines of pixels outside the design (rows above and below it, or columns
// beside it, given as [from, to) in device pixels), how many are bars: all of one dark colour;
// and the mean luminance of the outside and of the design.
async function outsideOfTheDesign(game, { rows = [], columns = [], design }) {
  const png = (await game.page.screenshot()).toString('base64');
  return game.page.evaluate(async ({ data, rows, columns, design }) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const { width, height } = bitmap;
    const rgba = context.getImageData(0, 0, width, height).data;
    const at = (x, y) => (y * width + x) * 4;
    const luminance = (i) => 0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2];
    let bars = 0;
    let lines = 0;
    let outside = 0;
    let outsidePixels = 0;
    const line = (points) => {
      const first = points[0];
      const dark = Math.max(rgba[first], rgba[first + 1], rgba[first + 2]) <= 40;
      const uniform = points.every((i) =>
        rgba[i] === rgba[first] && rgba[i + 1] === rgba[first + 1] && rgba[i + 2] === rgba[first + 2]);
      if (dark && uniform) ++bars;
      ++lines;
      for (const i of points) outside += luminance(i);
      outsidePixels += points.length;
    };
    for (const [from, to] of rows) {
      for (let y = from; y < to; ++y) line(Array.from({ length: width }, (_, x) => at(x, y)));
    }
    for (const [from, to] of columns) {
      for (let x = from; x < to; ++x) line(Array.from({ length: height }, (_, y) => at(x, y)));
    }
    let inside = 0;
    for (let y = design[1]; y < design[3]; ++y) {
      for (let x = design[0]; x < design[2]; ++x) inside += luminance(at(x, y));
    }
    const designPixels = (design[2] - design[0]) * (design[3] - design[1]);
    return { bars, lines, outside: outside / outsidePixels, design: inside / designPixels };
  }, { data: png, rows, columns, design });
}

test('a landscape page shows the whole menu amid its dimmed scenery, and PLAY still plays', async () => {
  await withGame({ viewport: { width: 1280, height: 800 } }, async (game) => {
    await game.waitForLoad();
    await game.screenshot('10-landscape-menu');
    // The design keeps its shape: 480 × 800 at a scale of 1, centred, 400 pixels of the menu's
    // scenery each side, dimmed: no bar.
    const seen = await outsideOfTheDesign(game,
      { columns: [[0, 400], [880, 1280]], design: [400, 0, 880, 800] });
    assert.equal(seen.bars, 0, JSON.stringify(seen));
    assert.ok(seen.outside < 0.7 * seen.design && seen.outside > 0.2 * seen.design,
      JSON.stringify(seen));
    // PLAY's centre, (240, 320) in design units, where the letterboxed design puts it.
    await game.page.mouse.move(400 + 240, 800 - 320);
    await game.page.mouse.down();
    await game.waitGameSeconds(0.1);
    await game.page.mouse.up();
    await game.waitForScreen('LevelScene');
  });
});

test('a browser that prefers Japanese gets the game in Japanese, its own package alone, offline too', async () => {
  await withGame({ viewport: { width: 480, height: 800 }, locale: 'ja-JP' }, async (game) => {
    assert.equal(await game.page.evaluate(() => navigator.languages[0]), 'ja-JP');
    await game.waitForLoad();
    // The page's own note is written in English; the game writes it in its language.
    const note = await game.page.locator('#motion-note').textContent();
    assert.match(note, /[\u3040-\u30ff\u4e00-\u9fff]/, note);
    assert.doesNotMatch(note, /motion sensor/, note);
    const kJapanese = ['/assets-1x-ja.data', '/assets-1x-ja.js'];
    await game.waitUntilKeptForOffline((kept) => kJapanese.every((file) => Object.values(kept).flat().includes(file)),
      "the Japanese package");
    const languagePackages = () =>
      [...new Set(game.requested.filter((file) => /^\/assets-\dx-(?!rooms|screens)/.test(file)))].sort();
    assert.deepEqual(languagePackages(), kJapanese, 'no other language is fetched');
    await game.screenshot('15-main-menu-ja');

    await game.page.context().setOffline(true);
    await game.page.reload();
    await game.waitForLoad();
    await game.page.waitForFunction(() => packages['assets-1x-ja'] === 'here');
    assert.deepEqual(languagePackages(), kJapanese);
  });
});

describe('the page in Chromium', { concurrency: kBrowsersAtOnce }, () => {
  for (const { name, play } of pageTests) nodeTest(name, play);
});
