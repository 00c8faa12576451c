#!/usr/bin/env node
// tools/web-site.mjs SOURCE_WEB BUILD SITE: assembles the static site the page
// is, in a folder of its own: the page's files from SOURCE_WEB (web/), the
// engine the browser build made in BUILD (tavrena.js, tavrena.wasm), and the
// pinned npm files it loads from BUILD/vendor; nothing else of the build. It
// writes the service worker's list of files and a version made from their
// contents, so that a new build replaces the cache of the old one.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [sourceWeb, build, site] = process.argv.slice(2).map(arg => path.resolve(arg));
if (!site) {
  console.error('usage: web-site.mjs SOURCE_WEB BUILD SITE');
  process.exit(2);
}

// What the site holds: [from, to inside the site].
const PAGE = /\.(html|js|css|svg|webmanifest)$/;
const files = [];
for (const name of fs.readdirSync(sourceWeb).sort()) {
  if (PAGE.test(name)) files.push([path.join(sourceWeb, name), name]);
}
for (const name of ['tavrena.js', 'tavrena.wasm']) files.push([path.join(build, name), name]);
const vendor = path.join(build, 'vendor');
const chessground = path.join(vendor, 'chessground');
for (const name of fs.readdirSync(chessground).sort()) {
  if (name.endsWith('.js') && !name.endsWith('.min.js')) files.push([path.join(chessground, name), `vendor/chessground/${name}`]);
}
for (const name of ['chessground.base.css', 'chessground.brown.css', 'chessground.cburnett.css']) {
  files.push([path.join(chessground, 'assets', name), `vendor/chessground/assets/${name}`]);
}
files.push([path.join(chessground, 'LICENSE'), 'vendor/chessground/LICENSE']);
files.push([path.join(vendor, 'chess.js', 'chess.js'), 'vendor/chess.js/chess.js']);
files.push([path.join(vendor, 'chess.js', 'LICENSE'), 'vendor/chess.js/LICENSE']);

fs.rmSync(site, { recursive: true, force: true });
const hash = crypto.createHash('sha256');
for (const [from, to] of files) {
  const target = path.join(site, to);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  fs.copyFileSync(from, target);
  if (to !== 'sw.js') hash.update(to).update(fs.readFileSync(from));
}

// The service worker: its cache list (the page's address for index.html) and version.
const cached = ['./', ...files.map(([, to]) => to).filter(to => to !== 'sw.js' && to !== 'index.html' && !to.endsWith('LICENSE'))];
const version = hash.digest('hex').slice(0, 16);
const worker = fs.readFileSync(path.join(sourceWeb, 'sw.js'), 'utf8')
  .replace(/^const VERSION = .*$/m, `const VERSION = '${version}';`)
  .replace(/^const FILES = .*$/m, `const FILES = ${JSON.stringify(cached)};`);
fs.writeFileSync(path.join(site, 'sw.js'), worker);
console.log(`web-site: ${files.length} files in ${site}, version ${version}`);
