// Serves the web build's folder on 127.0.0.1, and nowhere else.
//   node serve.mjs FOLDER [PORT]   (PORT 0 takes any free one)
// The browser test starts the same server on a free port through serve().

import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kHost = '127.0.0.1';
// A browser runs the .wasm file only when it is served as WebAssembly.
const kContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// The copies the build writes beside each file (web/compress_site.cmake), best first.
const kEncodings = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

async function fileFor(root, urlPath) {
  const relative = decodeURIComponent(urlPath.split('?')[0]);
  const file = path.join(root, relative.endsWith('/') ? relative + 'index.html' : relative);
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  const info = await stat(file).catch(() => null);
  return info?.isFile() ? file : null;
}

// The codings an Accept-Encoding header allows: those it names without q=0 (and * for any).
function acceptedEncodings(header = '') {
  const accepted = new Set();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const quality = parameters.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name && !(quality && Number(quality[1]) === 0)) accepted.add(name);
  }
  return accepted;
}

// The file as it is best sent: a compressed copy the browser accepts, else the file itself.
// A copy older than its file was made of other bytes (the file changed by hand since the
// build) and is never sent. `varies` says whether the answer depends on Accept-Encoding.
async function variantFor(file, acceptEncoding) {
  const accepted = acceptedEncodings(acceptEncoding);
  const original = await stat(file);
  let varies = false;
  for (const { name, suffix } of kEncodings) {
    const info = await stat(file + suffix).catch(() => null);
    if (!info?.isFile() || info.mtimeMs < original.mtimeMs) continue;
    varies = true;
    if (accepted.has(name) || accepted.has('*')) {
      return { path: file + suffix, encoding: name, info, varies };
    }
  }
  return { path: file, encoding: null, info: original, varies };
}

// A validator that changes with the bytes sent: size and time of the copy, and its coding.
function entityTag({ info, encoding }) {
  return `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
}

async function answer(root, request, response, onAnswer) {
  const file = await fileFor(root, request.url).catch(() => null);
  if (!file) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    onAnswer?.({ path: request.url, status: 404, encoding: null, bytes: 0 });
    return;
  }
  const accepted = request.headers['accept-encoding'] ?? '';
  const variant = await variantFor(file, accepted);
  const tag = entityTag(variant);
  const headers = {
    'Content-Type': kContentTypes[path.extname(file)] ?? 'application/octet-stream',
    ETag: tag,
    'Last-Modified': variant.info.mtime.toUTCString(),
    // Kept, but checked with the server before each use, so that a rebuilt game never meets
    // the old one's files in the browser's cache; an unchanged file costs a 304 and no bytes.
    'Cache-Control': 'no-cache',
  };
  if (variant.varies) headers.Vary = 'Accept-Encoding';
  if (variant.encoding) headers['Content-Encoding'] = variant.encoding;
  const unchanged = request.headers['if-none-match']
    ? request.headers['if-none-match'].split(',').some((asked) => asked.trim() === tag)
    : request.headers['if-modified-since'] &&
      Math.floor(variant.info.mtimeMs / 1000) <= Date.parse(request.headers['if-modified-since']) / 1000;
  const relative = request.url.split('?')[0];
  if (unchanged) {
    response.writeHead(304, headers).end();
    onAnswer?.({ path: relative, status: 304, encoding: variant.encoding, bytes: 0, accepted });
    return;
  }
  headers['Content-Length'] = variant.info.size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(variant.path).pipe(response);
  onAnswer?.({ path: relative, status: 200, encoding: variant.encoding, bytes: variant.info.size,
    accepted });
}

// Resolves to { url, close } once the server listens. `onAnswer`, where given, hears of each
// answer: { path, status, encoding, bytes, accepted } (bytes of the body sent; the request's
// Accept-Encoding).
export function serve(folder, port = 0, { onAnswer } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) =>
    answer(root, request, response, onAnswer));
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, kHost, () => {
      resolve({
        url: `http://${kHost}:${server.address().port}/`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port = '8080'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port)).then(
    ({ url }) => console.log(`Room Code is served at ${url} (Ctrl+C stops it)`),
    (error) => {
      console.error(`serve.mjs: cannot serve on ${kHost}:${port}: ${error.message}`);
      process.exit(1);
    },
  );
}
