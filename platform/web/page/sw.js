// The page's service worker: the site's files kept for a start without the network. One cache a
// version of the site (the build writes the version below, a digest of the files): a new version
// is fetched whole into a cache of its own while the old one still serves, then takes over and
// the old cache is deleted, so a start never mixes the files of two versions.
'use strict';
const Version = '/*version*/';
const CacheName = 'quillmere-' + Version;
const Files = ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const Scope = new URL(self.registration.scope).pathname;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CacheName)
      // Past any HTTP cache: the files of this version, not older copies.
      .then((cache) => cache.addAll(Files.map((name) => new Request(name, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((key) => key.startsWith('quillmere-') && key !== CacheName).map((key) => caches.delete(key))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.pathname.startsWith(Scope)) return;
  // The page at any address of the scope (?level=2 and the like) is index.html.
  const name = request.mode === 'navigate' ? 'index.html' : url.pathname.slice(Scope.length);
  if (!Files.includes(name)) return; // anything else goes to the network as usual
  event.respondWith(
    caches.open(CacheName)
      .then((cache) => cache.match(name))
      .then((kept) => kept || fetch(request)));
});
