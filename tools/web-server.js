#!/usr/bin/env node
// tools/web-server.js [DIR] [PORT]: serves the page's site (build/web/site by
// default, as the web build writes it) on 127.0.0.1, port 8027 by default (0:
// any free port), and prints the address to open. Files only, read-only,
// nothing outside DIR. Browsers compile .wasm as it streams in only when it
// comes as application/wasm, and load modules only when they come as
// JavaScript, hence the table of types. Text and the engine are sent
// compressed (brotli or gzip, as the browser accepts); every answer carries an
// ETag and "no-cache", so a browser keeps its copy and asks each time whether
// it is still the one (a 304 answer when it is): the file names carry no
// version, and a new build must reach every browser at once.
'use strict';

const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const crypto = require('crypto');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};
const COMPRESSIBLE = /^(text\/|application\/(wasm|json|manifest\+json)|image\/svg)/;

const root = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build', 'web', 'site'));
const port = Number(process.argv[3] ?? 8027);

if (!fs.existsSync(root)) {
  console.error(`web-server: no folder ${root}; build the page first (cmake --workflow --preset web)`);
  process.exit(2);
}

// Each file's body, its compressed forms and its tag, while its size and time stay.
const cache = new Map();
function load(file, stats) {
  const known = cache.get(file);
  if (known && known.mtimeMs === stats.mtimeMs && known.size === stats.size) return known;
  const body = fs.readFileSync(file);
  const type = TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
  const entry = { mtimeMs: stats.mtimeMs, size: stats.size, body, type,
                  etag: `"${crypto.createHash('sha1').update(body).digest('base64url')}"`, encoded: {} };
  if (COMPRESSIBLE.test(type) && body.length > 512) {
    entry.encoded.br = zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } });
    entry.encoded.gzip = zlib.gzipSync(body, { level: 9 });
  }
  cache.set(file, entry);
  return entry;
}

const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  let file;
  try {
    file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (file !== root && !file.startsWith(root + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  fs.stat(file, (error, stats) => {
    if (!error && stats.isDirectory()) {
      file = path.join(file, 'index.html');
      try {
        stats = fs.statSync(file);
      } catch (statError) {
        error = statError;
      }
    }
    if (error || !stats.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
      return;
    }
    const entry = load(file, stats);
    const headers = { 'Content-Type': entry.type, 'Cache-Control': 'no-cache', ETag: entry.etag, Vary: 'Accept-Encoding' };
    if (request.headers['if-none-match'] === entry.etag) {
      response.writeHead(304, headers).end();
      return;
    }
    const accepted = String(request.headers['accept-encoding'] ?? '');
    const encoding = ['br', 'gzip'].find(name => entry.encoded[name] && new RegExp(`\\b${name}\\b`).test(accepted));
    const body = encoding ? entry.encoded[encoding] : entry.body;
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
});

server.listen(port, '127.0.0.1', () => {
  console.log(`Tavrena: http://127.0.0.1:${server.address().port}/`);
});
