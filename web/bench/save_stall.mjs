// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The longest task on the page's main thread while it opens and saves a large pack: the pack
// (SECTIONS sections of 1 MiB of the benchmarks' level-like data, default 50) is opened
// through File > Open... (the long tasks from the file chooser until the list shows), then
// File > Save As... writes it (the name box and a download, as in a browser without the File
// System Access API). Chromium's long-task entries (PerformanceObserver,
// every task over 50 ms) are collected from the click on OK until the download has begun, and
// the longest wait between two frames the page drew meanwhile (requestAnimationFrame).
//   DATPACK=build/cli/datpack node web/bench/save_stall.mjs
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Launch } from '../tests/browser.mjs';
import { TPageDriver } from '../tests/driver.mjs';
import { TWorkDir } from '../tests/fixtures.mjs';
import { Serve } from '../serve.mjs';

const kSections = Number(process.env.SECTIONS ?? 50);
const datpack = process.env.DATPACK;
const corpusFile = join(datpack, '..', '..', 'bench', 'corpus_file');
const site = fileURLToPath(new URL('../../build-web/site/', import.meta.url));

const dir = new TWorkDir();
try {
  const paths = [];
  for (let i = 0; i < kSections; ++i) {
    const path = join(dir.path, `${String(i).padStart(3, '0')}.lvl`);
    execFileSync(corpusFile, ['levels', '1', path]);
    paths.push(path);
  }
  const pack = join(dir.path, 'pack.dat');
  execFileSync(datpack, ['--threads', '1', 'create', pack, ...paths]);

  const { server, url } = await Serve(site);
  const chromium = await Launch();
  const d = await TPageDriver.Start(chromium.browser, url);
  await d.page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
  });
  const openStart = Date.now();
  await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
  await d.Idle();
  const opened = Date.now() - openStart;
  const openTasks = await d.page.evaluate(() => window.longTasks);
  console.log(`open of ${kSections} MiB: ${opened} ms until the list shows, ` +
    `${openTasks.length} long tasks, the longest ${Math.max(0, ...openTasks).toFixed(0)} ms`);
  await d.Menu('File', 'Save As...');
  await d.page.evaluate(() => {
    window.longTasks = [];
    window.longestFrameGap = 0;
    let last = performance.now();
    const tick = (now) => {
      window.longestFrameGap = Math.max(window.longestFrameGap, now - last);
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const start = Date.now();
  await d.Downloads(1, () => d.Answer('OK', 'saved.dat'));
  const elapsed = Date.now() - start;
  const tasks = await d.page.evaluate(() => window.longTasks);
  const frameGap = await d.page.evaluate(() => window.longestFrameGap);
  const longest = tasks.length > 0 ? Math.max(...tasks) : 0;
  console.log(`save of ${kSections} MiB: ${elapsed} ms until the download, ` +
    `${tasks.length} long tasks, the longest ${longest.toFixed(0)} ms; ` +
    `the longest wait between frames ${frameGap.toFixed(0)} ms`);
  await d.Close();
  await chromium.Close();
  server.close();
} finally {
  dir.Remove();
}
