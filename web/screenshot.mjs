// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The page in headless Chromium with the window's sample DAT file open and rows #03 and #05
// selected, as docs/screenshot.png shows the window; saved as docs/web-screenshot.png.
//   node web/screenshot.mjs BUILD_DIR
import { execFileSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Launch } from './tests/browser.mjs';
import { TPageDriver } from './tests/driver.mjs';
import { TWorkDir } from './tests/fixtures.mjs';
import { Serve } from './serve.mjs';

const root = fileURLToPath(new URL('..', import.meta.url));
const build = resolve(process.argv[2] ?? join(root, 'build'));
const dir = new TWorkDir();
const { server, url } = await Serve(join(root, 'build-web', 'site'));
const chromium = await Launch();
try {
  const sample = join(dir.path, 'levels.dat');
  execFileSync(join(build, 'tests', 'ui', 'make_sample_dat'), [sample]);
  const driver = await TPageDriver.Start(chromium.browser, url);
  await driver.ChooseFiles([sample], () => driver.Menu('File', 'Open...'));
  await driver.Idle();
  await driver.Select([2, 4]);
  const window = await driver.page.$('#window');
  await window.screenshot({ path: join(root, 'docs', 'web-screenshot.png') });
  await driver.Close();
} finally {
  await chromium.Close();
  server.close();
  dir.Remove();
}
