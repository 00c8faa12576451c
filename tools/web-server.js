#!/usr/bin/env node
// tools/web-server.js [DIR] [PORT]: serves the browser build (build/web by
// default) on 127.0.0.1, port 8027 by default (0: any free port), and prints the
// address to open. A developer's server: files only, read-only, nothing outside DIR.
// Browsers compile .wasm as it streams in only when it comes as application/wasm,
// and load modules only when they come as JavaScript, hence the table of types.
'use strict';

const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

const root = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build', 'web'));
const port = Number(process.argv[3] ?? 8027);

if (!fs.existsSync(path.join(root, 'index.html'))) {
  console.error(`web-server: no index.html in ${root}; build the page first (cmake --preset web && cmake --build build/web)`);
  process.exit(2);
}

const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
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
    }
    fs.readFile(file, (readError, body) => {
      if (readError) {
        response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
        return;
      }
      const type = TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-cache' });
      response.end(request.method === 'HEAD' ? undefined : body);
    });
  });
});

server.listen(port, '127.0.0.1', () => {
  console.log(`Tavrena: http://127.0.0.1:${server.address().port}/`);
});
