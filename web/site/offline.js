// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Makes the site work offline: registers the service worker that caches it (sw.js, made by the
// build). The one-file page, opened from a file, has nothing to register and needs nothing.
export function KeepOffline() {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  // The page works as well without it, only not offline: a refusal is not the user's concern.
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
