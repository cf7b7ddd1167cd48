// Not a test: the built page's Lighthouse scores (npm `lighthouse`, bench/'s own dependency), as
// its mobile audit gives them, on Debian's Chromium. Prints one line per score, as bench/run does:
//   NAME VALUE UNIT GOAL PASS|MISS
//   scripts/web-build && (cd bench && npm ci) && node bench/web_lighthouse.mjs [runs]   (1 by default)
import { execFile, execFileSync } from 'node:child_process';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { serve } from '../web/serve.mjs';
import { repository, site } from './web_probe.mjs';

const lighthouse = path.join(repository, 'bench/node_modules/.bin/lighthouse');
const goals = { performance: 95, accessibility: 100, 'best-practices': 100, seo: 100 };

function chromium() {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'],
    { encoding: 'utf8' }).trim();
}

async function audit(url) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'roomcode-lighthouse-'));
  try {
    const report = path.join(folder, 'report.json');
    // Chromium will not start its sandbox as root, which is who CI runs as.
    const flags = ['--headless', '--disable-gpu', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];
    // Asynchronously: the page's server answers from this same process meanwhile.
    await promisify(execFile)(lighthouse, [url, '--quiet', '--output=json',
      `--output-path=${report}`, `--only-categories=${Object.keys(goals).join(',')}`,
      `--chrome-flags=${flags.join(' ')}`], { env: { ...process.env, CHROME_PATH: chromium() } });
    return JSON.parse(await readFile(report, 'utf8'));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

const runs = Number(process.argv[2] ?? 1);
const server = await serve(site, 0);
try {
  for (let run = 0; run < runs; ++run) {
    const { categories } = await audit(server.url);
    for (const [name, goal] of Object.entries(goals)) {
      const score = Math.round(categories[name].score * 100);
      console.log(`web_lighthouse_${name.replace('-', '_')} ${score} points >=${goal} ` +
        `${score >= goal ? 'PASS' : 'MISS'}`);
    }
  }
} finally {
  await server.close();
}
