// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Files the page reads and writes. Where the browser offers the File System Access API
// (Chromium), a save goes into a file the user picked, through a writable that replaces the
// file only when it is closed, so a failed save leaves the old file as it was; elsewhere the
// bytes are downloaded under their name.

export const kCanPickFiles =
  typeof window.showSaveFilePicker === 'function' && typeof window.showDirectoryPicker === 'function';

// The user's choice was to cancel, not a failure.
function Cancelled(error) {
  return error instanceof DOMException && error.name === 'AbortError';
}

// A file to save into, picked by the user, or null when the picker was cancelled.
export async function PickSaveFile(suggestedName, extension) {
  const options = { suggestedName };
  if (extension) options.types = [{ accept: { 'application/octet-stream': [extension] } }];
  try {
    return await window.showSaveFilePicker(options);
  } catch (error) {
    if (Cancelled(error)) return null;
    throw error;
  }
}

// A folder to write into, or null when the picker was cancelled.
export async function PickFolder() {
  try {
    return await window.showDirectoryPicker({ mode: 'readwrite' });
  } catch (error) {
    if (Cancelled(error)) return null;
    throw error;
  }
}

export async function WriteFile(handle, bytes) {
  const writable = await handle.createWritable();
  try {
    await writable.write(bytes);
  } catch (error) {
    await writable.abort();
    throw error;
  }
  await writable.close();
}

export async function WriteInFolder(folder, name, bytes) {
  await WriteFile(await folder.getFileHandle(name, { create: true }), bytes);
}

export function Download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click has been handled.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
