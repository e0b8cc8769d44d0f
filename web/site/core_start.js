// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Starts the worker that holds the window's behaviour and the document (core_worker.js),
// beside the page. The one-file page has its own version of this module, which starts the
// worker from its inlined script, as a browser starts none from a file:// address.
export function StartCore() {
  return new Worker(new URL('./core_worker.js', import.meta.url), { type: 'module' });
}
