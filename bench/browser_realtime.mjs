// Not a test: measures how fast the game's clock runs against the wall clock in headless
// Chromium at a phone's viewport (390 × 844 at device scale 3: a 1170 × 2532 canvas, drawn by
// software WebGL here). Prints one line: wall seconds, game seconds, their ratio.
//   scripts/web-build && node bench/browser_realtime.mjs [SECONDS]
import { serve } from '../web/serve.mjs';
import { GamePage, launchBrowser } from '../web/test/game_page.mjs';
import { phone, site } from './web_probe.mjs';

const seconds = Number(process.argv[2] ?? 10);
const server = await serve(site);
const browser = await launchBrowser(phone);
try {
  const game = await GamePage.open(browser.context, server.url, '/tmp');
  await game.waitForLoad();
  const before = await game.state();
  const start = Date.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const after = await game.state();
  const wall = (Date.now() - start) / 1000;
  const played = after.gameTime - before.gameTime;
  console.log(`wall ${wall.toFixed(2)} s, game ${played.toFixed(2)} s, ratio ${(played / wall).toFixed(3)}`);
} finally {
  await browser.close();
  server.close();
}
