// The web build in headless Chromium, played as a person would: by mouse, touch, keys and the
// motion sensor, with the progress kept across a reload. Serves build-web/wasm/site/ on a
// free port and saves screenshots to build-web/screenshots/; touches the room where the
// room's layout table, written out by the native build, says its targets are.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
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

let server;
before(async () => {
  server = await serve(site);
});
after(() => server?.close());

async function withGame(contextOptions, play, query = '') {
  const browser = await launchBrowser(contextOptions);
  try {
    // Every file the page asks for, from its first request on.
    const requested = [];
    browser.context.on('request', (request) => requested.push(new URL(request.url()).pathname));
    const game = await GamePage.open(browser.context, server.url + query, shots);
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

test('on a dense touch screen a touch is the finger; Escape, Backspace the back key', async () => {
  const viewport = { width: 360, height: 640 };
  const phone = { viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
  await withGame(phone, async (game) => {
    await game.waitForLoad();
    const canvas = await game.page.evaluate(() => {
      const element = document.getElementById('canvas');
      return { width: element.width, height: element.height };
    });
    assert.deepEqual(canvas, { width: 1080, height: 1920 }, 'one canvas pixel per screen pixel');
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

test('a phone at device scale 3 downloads the 3x assets alone and draws from them', async () => {
  let scaledUp = 0;
  await withGame(kDensePhone, async (game) => {
    await game.waitForLoad();
    assert.deepEqual(game.requested.filter((file) => file.startsWith('/assets-')).sort(),
      ['/assets-1x.data', '/assets-1x.js']);
    scaledUp = await game.edgeWidth(...kPlayLabel);
  }, '?density=1');
  await withGame(kDensePhone, async (game) => {
    await game.waitForLoad();
    assert.equal(await game.page.evaluate(() => Module.assetDensity), 3);
    const packages = game.requested.filter((file) => /^\/assets-\dx\.(data|js)$/.test(file));
    assert.deepEqual(packages.sort(), ['/assets-3x.data', '/assets-3x.js']);
    const canvas = await game.page.evaluate(() => {
      const element = document.getElementById('canvas');
      return { width: element.width, height: element.height };
    });
    assert.deepEqual(canvas, { width: 1170, height: 2532 }, 'one canvas pixel per screen pixel');
    await game.screenshot('10-main-menu-3x');
    const sharp = await game.edgeWidth(...kPlayLabel);
    assert.ok(sharp < 0.65 * scaledUp,
      `PLAY's edges are ${sharp} px wide from the 3x set, ${scaledUp} px from the 1x set`);
    await game.touch(...kPlay);
    await game.waitForScreen('LevelScene');
    await game.touch(...cell(1));
    await game.waitForScreen('Level1');
    await game.touch(...kDoor);
    await game.waitGameSeconds(1);
    // The stairs take a touch once the door has slid open.
    for (let attempt = 0; attempt < 8 && (await game.state()).screen === 'Level1'; ++attempt) {
      await game.touch(...kStairs);
      await game.waitGameSeconds(0.5);
    }
    await game.waitForScreen('Level2');
    await game.touch(...kHintButton);
    await game.waitGameSeconds(1);
    await game.screenshot('11-level2-hint-3x');
  });
});

test("on a phone the browser's back is the back key, and on the menu it leaves", async () => {
  await withGame(kDensePhone, async (game) => {
    await game.waitForLoad();
    await game.reachLevel(30);
    const steps = [
      [() => game.touch(...kPlay), 'LevelScene'],
      [() => game.touch(...cell(30)), 'Level30'],
      [() => game.back(), 'LevelScene'],
      [() => game.back(), 'MainMenuScene'],
      [() => game.touch(...kPlay), 'LevelScene'],
      [() => game.touch(...cell(30)), 'Level30'],
    ];
    for (const [step, screen] of steps) {
      await step();
      await game.waitForScreen(screen);
    }
    await game.touch(...kKeypadIcon);
    await game.waitGameSeconds(1);
    for (const digit of '728') {
      await game.touch(...kKeys[digit]);
      await game.waitGameSeconds(0.2);
    }
    await game.waitGameSeconds(1.2);
    for (let attempt = 0; attempt < 8 && (await game.state()).screen === 'Level30'; ++attempt) {
      await game.touch(...kStairs);
      await game.waitGameSeconds(0.5);
    }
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
    await game.waitGameSeconds(3);
    const rightLowered = await game.colouredPixelsByHalf();
    await game.screenshot('08-level16-tilted-right');

    await game.page.keyboard.down('ArrowLeft');
    await game.waitGameSeconds(3);
    const leftLowered = await game.colouredPixelsByHalf();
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
  });
});

test('a landscape page shows the whole menu between bars, and PLAY still plays', async () => {
  await withGame({ viewport: { width: 1280, height: 800 } }, async (game) => {
    await game.waitForLoad();
    await game.screenshot('10-landscape-menu');
    // The design keeps its shape: 480 × 800 at a scale of 1, centred, 400 pixels of bar each side.
    const pixels = await game.page.evaluate(async (data) => {
      const png = await (await fetch(`data:image/png;base64,${data}`)).blob();
      const bitmap = await createImageBitmap(png);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3));
      return { leftBar: at(100, 400), rightBar: at(1180, 400), design: at(640, 100) };
    }, (await game.page.screenshot()).toString('base64'));
    assert.deepEqual(pixels.leftBar, [30, 24, 22], JSON.stringify(pixels));
    assert.deepEqual(pixels.rightBar, [30, 24, 22], JSON.stringify(pixels));
    assert.notDeepEqual(pixels.design, [30, 24, 22], JSON.stringify(pixels));
    // PLAY's centre, (240, 320) in design units, where the letterboxed design puts it.
    await game.page.mouse.move(400 + 240, 800 - 320);
    await game.page.mouse.down();
    await game.waitGameSeconds(0.1);
    await game.page.mouse.up();
    await game.waitForScreen('LevelScene');
  });
});
