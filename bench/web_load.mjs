// Not a test: how the built page loads on a phone's network, in headless Chromium at a phone's
// viewport (390 × 844 at device scale 3, so the 3x package), the network (and, for the longest
// task, the CPU) slowed through the DevTools protocol. Prints one line per figure, as bench/run does:
//   NAME VALUE UNIT GOAL PASS|MISS
//   scripts/web-build && node bench/web_load.mjs [bytes|visits|tasks|idle ...]   (all by default)
import { readFile } from 'node:fs/promises';
import { serve } from '../web/serve.mjs';
import { networks, phone, site } from './web_probe.mjs';
import { launchBrowser } from '../web/test/game_page.mjs';

// Bytes per second and milliseconds of round trip, as the DevTools protocol takes them.
const kCpuSlowdown = 4;
const kLoadTimeoutMs = 180_000;
// The menu left alone for 20 s: over its first seconds the browser still compiles the game's
// hottest functions again with its optimising tier, on a thread of its own, which is the
// start's cost and not the menu's (gone 10 s in).
const kIdleSeconds = 20;
const kSecondVisits = 5;

function figure(name, value, unit, goal, digits = 2) {
  const verdict = value <= goal ? 'PASS' : 'MISS';
  console.log(`${name} ${value.toFixed(digits)} ${unit} <=${goal} ${verdict}`);
}

// Records, from the page's first script on, when the loading screen goes (the game's first
// frame) and the longest task the main thread ran.
function watchLoad() {
  globalThis.roomcodeLoad = { firstFrame: null, longestTask: 0, longestAfterFirstFrame: 0 };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      roomcodeLoad.longestTask = Math.max(roomcodeLoad.longestTask, entry.duration);
      if (roomcodeLoad.firstFrame !== null && entry.startTime > roomcodeLoad.firstFrame) {
        roomcodeLoad.longestAfterFirstFrame =
          Math.max(roomcodeLoad.longestAfterFirstFrame, entry.duration);
      }
    }
  }).observe({ type: 'longtask', buffered: true });
  document.addEventListener('DOMContentLoaded', () => {
    const loading = document.getElementById('loading');
    new MutationObserver(() => {
      if (loading.hidden && roomcodeLoad.firstFrame === null) {
        roomcodeLoad.firstFrame = performance.now();
      }
    }).observe(loading, { attributes: true });
  });
}

async function slowDown(page, network, cpuSlowdown) {
  const devtools = await page.context().newCDPSession(page);
  await devtools.send('Network.enable');
  await devtools.send('Network.emulateNetworkConditions', network);
  await devtools.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
  return devtools;
}

async function firstFrame(page) {
  await page.waitForFunction(() => roomcodeLoad.firstFrame !== null, null,
    { timeout: kLoadTimeoutMs, polling: 100 });
  return page.evaluate(() => ({ ...roomcodeLoad }));
}

// A first visit on `network`: the first frame's time and the bytes that came before it, then
// the same page opened again once its service worker keeps it (the median of kSecondVisits).
async function firstAndSecondVisit(server, name, network) {
  const browser = await launchBrowser(phone);
  try {
    const page = browser.context.pages()[0] ?? (await browser.context.newPage());
    await page.addInitScript(watchLoad);
    const devtools = await slowDown(page, network, 1);
    let received = 0;
    devtools.on('Network.loadingFinished', (event) => { received += event.encodedDataLength; });
    await page.goto(server.url);
    const first = await firstFrame(page);
    figure(`web_first_frame_${name}`, first.firstFrame / 1000, 's', name === '4g' ? 4 : 15);
    figure(`web_bytes_before_first_frame_${name}`, received / 1e6, 'MB', 1.2);
    if (name !== '4g') return;
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
      { timeout: kLoadTimeoutMs });
    await server.settled();
    // The median of a few, as one reload on a busy machine swings by a third.
    const seconds = [];
    for (let reload = 0; reload < kSecondVisits; ++reload) {
      await page.reload();
      seconds.push((await firstFrame(page)).firstFrame / 1000);
    }
    seconds.sort((a, b) => a - b);
    figure('web_second_visit_4g', seconds[Math.floor(seconds.length / 2)], 's', 0.4);
  } finally {
    await browser.close();
  }
}

// The longest task of the main thread from the page's start to a second after its first frame,
// on 4G with the CPU slowed as a mid-range phone's.
async function longestTask(server) {
  const browser = await launchBrowser(phone);
  try {
    const page = browser.context.pages()[0] ?? (await browser.context.newPage());
    await page.addInitScript(watchLoad);
    await slowDown(page, networks['4g'], kCpuSlowdown);
    await page.goto(server.url);
    await firstFrame(page);
    await new Promise((done) => setTimeout(done, 1000));
    const { longestTask: longest } = await page.evaluate(() => roomcodeLoad);
    figure(`web_longest_task_4g_cpu${kCpuSlowdown}`, longest, 'ms', 200, 0);
    // From the splash's first frame until a second into the main menu: the menu's pictures
    // come in a package of their own meanwhile.
    await page.waitForFunction(() => Module.gameState?.screen === 'MainMenuScene', null,
      { timeout: kLoadTimeoutMs, polling: 100 });
    await new Promise((done) => setTimeout(done, 1000));
    const { longestAfterFirstFrame } = await page.evaluate(() => roomcodeLoad);
    figure(`web_longest_task_to_menu_4g_cpu${kCpuSlowdown}`, longestAfterFirstFrame, 'ms', 200, 0);
  } finally {
    await browser.close();
  }
}

// Every byte a first visit costs at full speed, its service worker's included, once the
// server has heard nothing for a while.
async function allBytes(server) {
  const browser = await launchBrowser(phone);
  try {
    const page = browser.context.pages()[0] ?? (await browser.context.newPage());
    await page.addInitScript(watchLoad);
    server.sent = 0;
    await page.goto(server.url);
    await firstFrame(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
      { timeout: kLoadTimeoutMs });
    await server.settled();
    figure('web_bytes_first_visit', server.sent / 1e6, 'MB', 2.5);
  } finally {
    await browser.close();
  }
}

// The processes of this browser (whose command line names `profile`) and all they started.
async function browserProcesses(profile) {
  const { readdir } = await import('node:fs/promises');
  const parents = new Map();
  const commands = new Map();
  for (const pid of await readdir('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    const stat = await readFile(`/proc/${pid}/stat`, 'utf8').catch(() => null);
    if (!stat) continue;
    parents.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    commands.set(pid, await readFile(`/proc/${pid}/cmdline`, 'utf8').catch(() => ''));
  }
  const ours = (pid) => {
    for (let at = pid; at && at !== '0' && at !== '1'; at = parents.get(at)) {
      if (commands.get(at)?.includes(profile)) return true;
    }
    return false;
  };
  return [...commands.keys()].filter((pid) => ours(pid))
    .map((pid) => ({ pid, renderer: commands.get(pid).includes('--type=renderer') }));
}

// The CPU seconds (user and system, from /proc: Linux) of each renderer process of a browser.
async function rendererSeconds(profile) {
  const seconds = new Map();
  for (const { pid, renderer } of await browserProcesses(profile)) {
    if (!renderer) continue;
    const stat = await readFile(`/proc/${pid}/stat`, 'utf8').catch(() => null);
    if (!stat) continue;
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    seconds.set(pid, (Number(fields[11]) + Number(fields[12])) / 100);  // utime, stime; USER_HZ
  }
  return seconds;
}

// What the renderers that lived through both readings spent between them.
function spent(before, after) {
  let total = 0;
  for (const [pid, seconds] of after) {
    if (before.has(pid)) total += seconds - before.get(pid);
  }
  return total;
}

// The main menu left alone: the share of a core the renderer spends on it.
async function idleMenu(server) {
  const browser = await launchBrowser(phone);
  try {
    const page = browser.context.pages()[0] ?? (await browser.context.newPage());
    await page.addInitScript(watchLoad);
    await page.goto(server.url);
    await firstFrame(page);
    await page.waitForFunction(() => globalThis.Module?.gameState?.screen === 'MainMenuScene',
      null, { timeout: kLoadTimeoutMs });
    await server.settled();
    const devtools = await page.context().newCDPSession(page);
    await devtools.send('Performance.enable');
    const metric = async (name) =>
      (await devtools.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const [cpuBefore, tasksBefore] =
      [await rendererSeconds(browser.profile), await metric('TaskDuration')];
    await new Promise((done) => setTimeout(done, kIdleSeconds * 1000));
    const [cpuAfter, tasksAfter] =
      [await rendererSeconds(browser.profile), await metric('TaskDuration')];
    figure('web_idle_menu_renderer', (100 * spent(cpuBefore, cpuAfter)) / kIdleSeconds, '%core', 1);
    figure('web_idle_menu_main_thread', (100 * (tasksAfter - tasksBefore)) / kIdleSeconds, '%core', 1);
  } finally {
    await browser.close();
  }
}

// The server counts the bytes it sends; settled() waits for it to answer nothing for 2 s.
async function countingServer() {
  let last = Date.now();
  const counted = { sent: 0 };
  const server = await serve(site, 0, {
    onAnswer: ({ bytes }) => {
      counted.sent += bytes;
      last = Date.now();
    },
  });
  return Object.assign(counted, server, {
    settled: async () => {
      while (Date.now() - last < 2000) await new Promise((done) => setTimeout(done, 200));
    },
  });
}

const measures = {
  bytes: allBytes,
  visits: async (server) => {
    for (const [name, network] of Object.entries(networks)) {
      await firstAndSecondVisit(server, name, network);
    }
  },
  tasks: longestTask,
  idle: idleMenu,
};
const server = await countingServer();
try {
  for (const name of process.argv.length > 2 ? process.argv.slice(2) : Object.keys(measures)) {
    if (!measures[name]) throw new Error(`no such measure: ${name} (${Object.keys(measures)})`);
    await measures[name](server);
  }
} finally {
  await server.close();
}
