// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Files the operating system opens with the installed application ("Open with", a double
// click on a .dat file): the browser hands them to the page through its launch queue, each
// with a handle that Save can write back to. `open(file, handle)` opens one; of several files
// launched at once the first is opened, as the window takes one file.
export function ListenForLaunches(open) {
  if (!('launchQueue' in window)) return;
  window.launchQueue.setConsumer(async (params) => {
    const [handle] = params.files ?? [];
    if (!handle || handle.kind !== 'file') return;
    open(await handle.getFile(), handle);
  });
}
