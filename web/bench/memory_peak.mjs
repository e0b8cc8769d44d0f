// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// How much of the page's module memory an open and a save of a pack take, per byte: the
// figures that web/pack_limits.h derives the largest pack the page holds from. For each kind
// of the benchmarks' data (random bytes, which nothing compresses, level-like bytes and
// zeros), a pack of one section of MIB MiB (default 64) is made with datpack, then opened and
// saved by a fresh module under Node.js; its memory only grows, so its size afterwards is the
// peak.
//   DATPACK=build/cli/datpack MIB=64 node web/bench/memory_peak.mjs
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { TWorkDir } from '../tests/fixtures.mjs';

const kMiB = Number(process.env.MIB ?? 64);
const datpack = process.env.DATPACK;
const corpusFile = join(datpack, '..', '..', 'bench', 'corpus_file');
const site = fileURLToPath(new URL('../../build-web/site/', import.meta.url));

// The module is built for the browser's and Node.js's CommonJS ways of finding its .wasm; as
// an ES module under Node.js it is handed the .wasm and the names it looks for.
globalThis.__dirname = site;
globalThis.require = createRequire(import.meta.url);
const { default: DatCore } = await import(join(site, 'dat_core.mjs'));
const wasmBinary = readFileSync(join(site, 'dat_core.wasm'));

const dir = new TWorkDir();
try {
  for (const kind of ['random', 'levels', 'zeros']) {
    const content = join(dir.path, `${kind}.bin`);
    const pack = join(dir.path, `${kind}.dat`);
    execFileSync(corpusFile, [kind, String(kMiB), content]);
    execFileSync(datpack, ['--threads', '1', 'create', pack, content]);
    const file = new Uint8Array(readFileSync(pack));

    const core = await DatCore({ wasmBinary });
    const start = core.HEAPU8.length;
    const document = new core.DatDocument();
    document.openBytes('pack.dat', file);
    let held = 0;
    for (let row = 0; row < document.count(); ++row) held += document.bytes(row).length;
    const opened = core.HEAPU8.length;
    document.saveToBytes();
    const saved = core.HEAPU8.length;
    console.log(`${kind.padEnd(7)} file ${file.length} bytes, sections ${held}: ` +
      `open ${((opened - start) / (file.length + held)).toFixed(2)} x (file + sections), ` +
      `save ${((saved - start) / held).toFixed(2)} x sections, memory after ${saved} bytes`);
  }
} finally {
  dir.Remove();
}
