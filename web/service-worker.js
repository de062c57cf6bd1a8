// Keeps the game playable offline. Each build caches its files under its own name, so a new build
// replaces the old one whole: it is fetched beside the old, takes over at the next start, and the
// old build's cache is deleted then. A page never mixes the files of two builds.
'use strict';
const BUILD = '@BUILD_ID@';
const CACHE = 'street-level-' + BUILD;
const FILES = [
  './', 'index.html', 'web_page.js', 'street-level.js', 'street-level.wasm', 'street-level.data',
  'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon.svg',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('street-level-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself is matched without its query (?autoplay=1 is the same page).
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: request.mode === 'navigate' })
      .then((hit) => hit || fetch(request))));
});
