// What the page probes share: the site they measure, the phone they play it on and the
// networks they emulate (the DevTools protocol's Network.emulateNetworkConditions).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
// SITE=folder measures another build's page (an older one, to compare).
export const site = process.env.SITE ?? path.join(repository, 'build-web/wasm/site');
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true,
  isMobile: true };
export const networks = {
  '4g': { offline: false, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8, latency: 150 },
  '3g': { offline: false, downloadThroughput: 0.4e6 / 8, uploadThroughput: 0.4e6 / 8, latency: 400 },
};
