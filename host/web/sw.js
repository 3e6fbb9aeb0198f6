// The site for offline play: every file of this build in one cache named after the build, filled
// when the service worker installs; a new build (another VERSION) installs beside it, takes over at
// once and drops the older caches. Pages are answered from the cache, and what it does not hold
// from the network (kept for next time). The build writes VERSION and FILES (host/web/site.py).
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const PREFIX = 'reef-site-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The query (fresh=1, seed=N, ...) is the page's own; the folder is its index.
  const key = url.pathname.endsWith('/') ? new URL('index.html', url).href : url.origin + url.pathname;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key).then((hit) => hit || fetch(request).then((response) => {
    if (response.ok && response.type === 'basic') cache.put(key, response.clone());
    return response;
  }))));
});
