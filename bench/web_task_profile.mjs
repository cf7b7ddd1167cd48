// Not a test: what the built page's long main-thread tasks spend their time on, from its start
// until a second into the main menu, on emulated 4G with the CPU slowed four times, as
// `node bench/web_load.mjs tasks` measures them. Records a trace through the DevTools protocol
// (the tasks and the JavaScript profiler's samples, on one clock) and prints, for each task over
// LONGEST ms (150 by default), when it ran, how long, its call tree down to the calls that took
// a twenty-fifth of it (inclusive milliseconds) and the browser's own work in it. Function names
// of the WebAssembly need a page linked with --profiling-funcs (bench/README.md says how);
// tracing slows the page by a third or more.
//   scripts/web-build && SITE=folder node bench/web_task_profile.mjs [LONGEST]
import { serve } from '../web/serve.mjs';
import { networks, phone, site } from './web_probe.mjs';
import { launchBrowser } from '../web/test/game_page.mjs';

const k4g = networks['4g'];
const kTimeoutMs = 180_000;
const kShownShare = 0.04;
// Trace events of script running, which the call tree shows.
const kScriptEvents = new Set(['FunctionCall', 'EvaluateScript', 'v8.execute', 'V8.Execute',
  'TimerFire', 'FireAnimationFrame', 'v8.callFunction', 'RunMicrotasks', 'EventDispatch']);
const longest = Number(process.argv[2] ?? 150);
const kCategories = ['devtools.timeline', 'disabled-by-default-devtools.timeline',
  'disabled-by-default-v8.cpu_profiler', 'v8.execute'].join(',');

async function readStream(devtools, handle) {
  let text = '';
  for (;;) {
    const chunk = await devtools.send('IO.read', { handle, size: 1 << 20 });
    text += chunk.base64Encoded ? Buffer.from(chunk.data, 'base64').toString() : chunk.data;
    if (chunk.eof) break;
  }
  await devtools.send('IO.close', { handle });
  return JSON.parse(text);
}

// The renderer's main thread: the one whose tasks run the page's scripts.
function mainThread(events) {
  const named = events.find((event) => event.name === 'thread_name' &&
    event.args?.name === 'CrRendererMain' &&
    events.some((other) => other.pid === event.pid && other.tid === event.tid &&
      other.name === 'FunctionCall'));
  return { pid: named.pid, tid: named.tid };
}

// Every sample of the profiler on that thread: when (trace microseconds) and its stack, leaf
// first, as function names.
function samplesOf(events, thread) {
  const nodes = new Map();
  const samples = [];
  const profiles = new Map();  // profile id to the time of its last sample
  for (const event of events) {
    if (event.pid !== thread.pid) continue;
    // A worker's profile is in the same process, on a thread of its own.
    if (event.name === 'Profile' && event.tid === thread.tid) {
      profiles.set(event.id, event.args.data.startTime);
    }
    if (event.name !== 'ProfileChunk' || !profiles.has(event.id)) continue;
    const data = event.args.data;
    for (const node of data.cpuProfile?.nodes ?? []) {
      const frame = node.callFrame;
      const where = frame.url?.split('/').pop() || 'anonymous';
      nodes.set(node.id, { parent: node.parent, name: frame.functionName || `(${where})` });
    }
    let at = profiles.get(event.id) ?? 0;
    (data.cpuProfile?.samples ?? []).forEach((id, index) => {
      at += data.timeDeltas[index];
      samples.push({ at, id });
    });
    profiles.set(event.id, at);
  }
  const stackOf = (id) => {
    const stack = [];
    for (let node = nodes.get(id); node; node = nodes.get(node.parent)) stack.push(node.name);
    return stack;
  };
  return samples.map(({ at, id }) => ({ at, stack: stackOf(id) }));
}

// A function's name without its parameters and the standard library's inner namespace.
function shortName(name) {
  const open = name.indexOf('(', 1);
  return (open > 0 ? name.slice(0, open) : name).replaceAll('std::__2::', 'std::');
}

// The task's call tree, each call that took kShownShare of the task or more, with its
// inclusive milliseconds; a call with one shown child of the same time is printed with it.
// What the browser itself did in the task (its trace events, such as layout, paint or a
// WebGL call's wait), by name: the time the profiler leaves to "(program)".
function browserWork(task, events, thread) {
  const inside = new Map();
  for (const event of events) {
    if (event.pid !== thread.pid || event.tid !== thread.tid || event.ph !== 'X' ||
      event === task || event.ts < task.ts || event.ts + event.dur > task.ts + task.dur ||
      kScriptEvents.has(event.name)) continue;
    inside.set(event.name, (inside.get(event.name) ?? 0) + event.dur);
  }
  return [...inside.entries()].filter(([, micros]) => micros >= task.dur * kShownShare)
    .sort((a, b) => b[1] - a[1])
    .map(([name, micros]) => `${name} ${(micros / 1000).toFixed(0)} ms`).join(', ');
}

function report(task, samples, navigationStart, events, thread) {
  const inside = samples.filter(({ at }) => at >= task.ts && at < task.ts + task.dur);
  const step = inside.length > 1 ? (inside.at(-1).at - inside[0].at) / (inside.length - 1) : 0;
  const root = { micros: 0, children: new Map() };
  for (const { stack } of inside) {
    let node = root;
    for (const name of stack.slice().reverse()) {
      if (name === '(root)') continue;
      const short = shortName(name);
      if (!node.children.has(short)) node.children.set(short, { micros: 0, children: new Map() });
      node = node.children.get(short);
      node.micros += step;
    }
  }
  console.log(`task at ${((task.ts - navigationStart) / 1000).toFixed(0)} ms: ` +
    `${(task.dur / 1000).toFixed(0)} ms`);
  const least = task.dur * kShownShare;
  const print = (node, depth, chain) => {
    const shown = [...node.children.entries()].filter(([, child]) => child.micros >= least)
      .sort((a, b) => b[1].micros - a[1].micros);
    for (const [name, child] of shown) {
      const grand = [...child.children.values()].filter((next) => next.micros >= least);
      const names = [...chain, name];
      if (grand.length === 1 && Math.abs(grand[0].micros - child.micros) < least) {
        print(child, depth, names);
        continue;
      }
      const label = names.length > 2 ? `${names[0]} > ... > ${names.at(-1)}` : names.join(' > ');
      console.log(`${' '.repeat(2 * depth + 2)}${(child.micros / 1000).toFixed(0)} ms ${label}`);
      print(child, depth + 1, []);
    }
  };
  print(root, 0, []);
  const work = browserWork(task, events, thread);
  if (work) console.log(`  the browser's own: ${work}`);
}

const server = await serve(site, 0, {});
const browser = await launchBrowser(phone);
try {
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  const devtools = await page.context().newCDPSession(page);
  await devtools.send('Network.enable');
  await devtools.send('Network.emulateNetworkConditions', k4g);
  await devtools.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await devtools.send('Tracing.start', { categories: kCategories, transferMode: 'ReturnAsStream' });
  await page.goto(server.url);
  await page.waitForFunction(() => globalThis.Module?.gameState?.screen === 'MainMenuScene', null,
    { timeout: kTimeoutMs, polling: 100 });
  await new Promise((done) => setTimeout(done, 1000));
  const complete = new Promise((done) => devtools.once('Tracing.tracingComplete', done));
  await devtools.send('Tracing.end');
  const { stream } = await complete;
  const { traceEvents: events } = await readStream(devtools, stream);
  const thread = mainThread(events);
  const tasks = events.filter((event) => event.pid === thread.pid && event.tid === thread.tid &&
    event.name === 'RunTask' && event.dur >= longest * 1000);
  const navigationStart = Math.min(...events.filter((event) => event.pid === thread.pid &&
    event.tid === thread.tid && event.ts > 0).map((event) => event.ts));
  const samples = samplesOf(events, thread);
  for (const task of tasks) report(task, samples, navigationStart, events, thread);
  if (tasks.length === 0) console.log(`no task over ${longest} ms`);
} finally {
  await browser.close();
  await server.close();
}
