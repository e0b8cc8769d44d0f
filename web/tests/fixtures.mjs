// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Test data, made here: level files of the 2048-byte layout with their titles, bytes of no
// layout, and DAT files and listings made by the native datpack, which is what the page's
// results are compared with.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const kFenlowSize = 2048;
const kFenlowTitle = 2016;

export function FenlowLevel(title) {
  const bytes = new Uint8Array(kFenlowSize);
  bytes.set(Buffer.from(title, 'latin1'), kFenlowTitle);
  return bytes;
}

// Bytes of no recognised layout: the first is 1, so no level test can pass.
export function Noise(size, seed) {
  const bytes = new Uint8Array(size);
  let state = seed >>> 0;
  for (let i = 0; i < size; ++i) {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  if (size > 0) bytes[0] = 1;
  return bytes;
}

// Words compress; a pack of them has sections of every kind of token.
export function Text(size) {
  const words = ['mill ', 'race ', 'eel ', 'traps ', 'causeway ', 'lantern ', 'hill '];
  let text = '';
  for (let i = 0; text.length < size; ++i) text += words[(i * 7 + (i >> 3)) % words.length];
  return new Uint8Array(Buffer.from(text.slice(0, size), 'latin1'));
}

export class TWorkDir {
  constructor() {
    this.path = mkdtempSync(join(tmpdir(), 'dat-web-'));
  }
  File(name, bytes) {
    const path = join(this.path, name);
    writeFileSync(path, bytes);
    return path;
  }
  Remove() {
    rmSync(this.path, { recursive: true, force: true });
  }
}

function Datpack(args) {
  const datpack = process.env.DATPACK;
  if (!datpack) throw new Error('DATPACK names no datpack to compare with');
  return execFileSync(datpack, ['--threads', '1', ...args]);
}

// The DAT file datpack makes of these files, in order.
export function PackOf(dir, paths) {
  const out = join(dir.path, `expected-${Math.random().toString(36).slice(2)}.dat`);
  Datpack(['create', out, ...paths]);
  const bytes = new Uint8Array(readFileSync(out));
  rmSync(out);
  return bytes;
}

// datpack prints its list as UTF-8, a title's bytes read as Latin-1, as the page shows them.
export function ListOf(path) {
  return Datpack(['list', path]).toString('utf8').split('\n').filter((line) => line !== '');
}
