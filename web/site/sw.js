// Keeps the whole site in the browser's cache so it opens without a network
// after the first visit. Every request goes to the server first, so a newer
// site is taken as soon as the server has it; only when the server cannot be
// reached does the cached copy answer.
'use strict';

const kCache = 'soraz-site-v1';
const kFiles = [
  './',
  'index.html',
  'style.css',
  'main.js',
  'dom.js',
  'messages.js',
  'layouts.js',
  'entry.js',
  'map.js',
  'storage.js',
  'files.js',
  'output.js',
  'checks.js',
  'listening.js',
  'practice.js',
  'archive.js',
  'views.js',
  'colours.js',
  'soraz.js',
  'soraz-core.js',
  'soraz-core.wasm',
  'manifest.webmanifest',
  'icon-192.png',
  'icon-512.png',
];

// The practice's samples, as the site lists them, so that any of them can
// be read offline; a site without them installs all the same.
function cacheSamples(cache) {
  return fetch('samples/samples.json')
    .then((r) => (r.ok ? r.json() : []))
    .then((names) =>
      cache.addAll(['samples/samples.json'].concat(names.map((n) => 'samples/' + encodeURIComponent(n)))),
    )
    .catch(() => {});
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(kCache)
      .then((cache) => cache.addAll(kFiles).then(() => cacheSamples(cache)))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((n) => n.startsWith('soraz-site-') && n !== kCache).map((n) => caches.delete(n))),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok && response.type === 'basic') {
          const copy = response.clone();
          caches.open(kCache).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() =>
        caches
          .match(request, { ignoreSearch: true })
          .then((hit) => hit || (request.mode === 'navigate' ? caches.match('index.html') : undefined))
          .then((hit) => hit || Response.error()),
      ),
  );
});
