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

async function fileFor(root, urlPath) {
  const relative = decodeURIComponent(urlPath.split('?')[0]);
  const file = path.join(root, relative.endsWith('/') ? relative + 'index.html' : relative);
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  const info = await stat(file).catch(() => null);
  return info?.isFile() ? { file, size: info.size } : null;
}

async function answer(root, request, response) {
  const found = await fileFor(root, request.url).catch(() => null);
  if (!found) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const { file, size } = found;
  response.writeHead(200, {
    'Content-Type': kContentTypes[path.extname(file)] ?? 'application/octet-stream',
    // The page's loading bar counts the bytes against it.
    'Content-Length': size,
    // A rebuilt game must not meet the old one's files in the browser's cache.
    'Cache-Control': 'no-store',
  });
  createReadStream(file).pipe(response);
}

// Resolves to { url, close } once the server listens.
export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => answer(root, request, response));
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
