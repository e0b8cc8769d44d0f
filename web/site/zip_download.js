// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Several files as one download: a zip holding each under its name, for browsers that cannot
// write into a folder, where one download per file would ask the user once for each.
import { zipSync } from './fflate.js';
import { Download } from './file_access.js';

// `entries` are {name, bytes}. Stored as they are: the sections are mostly level files of a
// few kilobytes, and storing keeps a large pack's zip quick to make.
export function DownloadZip(name, entries) {
  const files = {};
  for (const { name: entry, bytes } of entries) files[entry] = [bytes, { level: 0 }];
  Download(name, zipSync(files));
}
