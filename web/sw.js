// web/sw.js: the service worker that lets the page load and play with no
// network after one visit. The build (tools/web-site.mjs) writes the list of
// the site's files and a version made from their contents in place of the two
// lines marked below, so that a new build installs a new cache and drops the old.
'use strict';

const VERSION = 'development';  // written by the build
const FILES = ['./'];           // written by the build
const CACHE = `tavrena-${VERSION}`;

self.addEventListener('install', event => {
  // Past the browser's HTTP cache, so that the new version's files are the ones kept.
  const requests = FILES.map(file => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith('tavrena-') && name !== CACHE).map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files come from the cache (a folder's address as index.html);
// anything else goes to the network as usual.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(async cache => {
    const url = new URL(request.url);
    const key = url.pathname.endsWith('/') ? new URL('./', location.href).href : url.origin + url.pathname;
    return (await cache.match(key)) ?? fetch(request);
  }));
});
