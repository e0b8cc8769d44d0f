// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Open and save of a pack of MIB MiB (default 1: 512 level-like sections of 2 KiB) in headless
// Chromium,
// against the native datpack on one thread. The page's figures are the document's commands
// alone (openBytes, then saveToBytes), timed inside the page; datpack's are whole runs of
// `datpack test` (open: every section decoded) and `datpack replace` of row 1 with its own
// bytes (open, then save: every section compressed, read back and written), process start
// and disk included. Each is run RUNS times (default 7) and the fastest run counts. The page
// fetches the pack from its own site, where a copy lies while the benchmark runs.
//   DATPACK=build/cli/datpack [MIB=10] node web/bench/open_save.mjs
import { execFileSync } from 'node:child_process';
import { copyFileSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Launch } from '../tests/browser.mjs';
import { TWorkDir } from '../tests/fixtures.mjs';
import { Serve } from '../serve.mjs';

const kRuns = Number(process.env.RUNS ?? 7);
const kMiB = Number(process.env.MIB ?? 1);
const kSections = 512 * kMiB;
// Files a datpack command line takes at a time, well inside the system's limit on arguments.
const kFilesPerRun = 1000;
const kSectionSize = 2048;
const datpack = process.env.DATPACK;
const corpusFile = join(datpack, '..', '..', 'bench', 'corpus_file');
const site = fileURLToPath(new URL('../../build-web/site/', import.meta.url));

function Fastest(run) {
  let best = Infinity;
  for (let i = 0; i < kRuns; ++i) {
    const start = process.hrtime.bigint();
    run();
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
  }
  return best;
}

const dir = new TWorkDir();
const servedPack = join(site, 'bench-pack.dat');
try {
  // The benchmarks' own level-like data, cut into sections.
  const corpus = join(dir.path, 'levels');
  execFileSync(corpusFile, ['levels', String(kMiB), corpus]);
  const bytes = readFileSync(corpus);
  const paths = [];
  for (let i = 0; i < kSections; ++i) {
    paths.push(dir.File(`${String(i).padStart(6, '0')}.lvl`, bytes.subarray(i * kSectionSize, (i + 1) * kSectionSize)));
  }
  const pack = join(dir.path, 'pack.dat');
  execFileSync(datpack, ['--threads', '1', 'create', pack, ...paths.slice(0, kFilesPerRun)]);
  for (let i = kFilesPerRun; i < paths.length; i += kFilesPerRun) {
    execFileSync(datpack, ['--threads', '1', '--quiet', 'add', pack, ...paths.slice(i, i + kFilesPerRun)]);
  }
  const packBytes = readFileSync(pack);
  copyFileSync(pack, servedPack);

  const nativeOpen = Fastest(() => execFileSync(datpack, ['--threads', '1', 'test', pack]));
  const nativeOpenSave = Fastest(() =>
    execFileSync(datpack, ['--threads', '1', '--quiet', 'replace', pack, '1', paths[0]]));

  const { server, url } = await Serve(site);
  const chromium = await Launch();
  const page = await chromium.browser.newPage();
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]');
  const web = await page.evaluate(async (runs) => {
    const { default: DatCore } = await import('./dat_core.mjs');
    const core = await DatCore();
    const document = new core.DatDocument();
    const input = new Uint8Array(await (await fetch('./bench-pack.dat')).arrayBuffer());
    let open = Infinity;
    let save = Infinity;
    let saved = null;
    for (let i = 0; i < runs; ++i) {
      const start = performance.now();
      document.openBytes('pack.dat', input);
      const opened = performance.now();
      saved = document.saveToBytes();
      const end = performance.now();
      open = Math.min(open, opened - start);
      save = Math.min(save, end - opened);
    }
    const same = saved.length === input.length && saved.every((byte, i) => byte === input[i]);
    return { open, save, same, count: document.count() };
  }, kRuns);
  await chromium.Close();
  server.close();

  const line = (name, ms) => console.log(`${name.padEnd(44)} ${ms.toFixed(1).padStart(8)} ms`);
  console.log(`pack: ${web.count} sections, ${bytes.length} bytes of content, ${packBytes.length} bytes packed; fastest of ${kRuns}`);
  line('datpack test (open), 1 thread', nativeOpen);
  line('datpack replace (open + save), 1 thread', nativeOpenSave);
  line('page: open', web.open);
  line('page: save', web.save);
  line('page: open + save', web.open + web.save);
  console.log(`page / datpack, open + save: ${((web.open + web.save) / nativeOpenSave).toFixed(2)}x`);
  console.log(`page's save is byte for byte datpack's file: ${web.same ? 'yes' : 'NO'}`);
  if (!web.same) process.exitCode = 1;
} finally {
  rmSync(servedPack, { force: true });
  dir.Remove();
}
