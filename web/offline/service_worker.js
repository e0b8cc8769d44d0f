// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The site's service worker: it keeps every file of the site in a cache of its own build, so
// that once loaded the page opens, edits and saves with the network gone. The build fills in
// the version (a digest of the site's files) and the list of files; a new build is a new
// service worker, which fills a new cache and then removes the old ones.
const kVersion = '@DAT_SITE_VERSION@';
const kCachePrefix = 'datmanager-';
const kCache = kCachePrefix + kVersion;
// The site's files, separated by spaces (their names have none), as the build fills them in.
const kFiles = ['./', ...'@DAT_SITE_FILES@'.split(' ')];

self.addEventListener('install', (event) => {
  // All or nothing: a file that fails to load leaves the old cache in use.
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys
      .filter((key) => key.startsWith(kCachePrefix) && key !== kCache)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache (the page, also when it is opened with a query, as an
// installed application's launch may open it); anything else from the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const cached = await cache.match(request, { ignoreSearch: true })
      ?? (request.mode === 'navigate' ? await cache.match('./') : undefined);
    return cached ?? fetch(request);
  }));
});
