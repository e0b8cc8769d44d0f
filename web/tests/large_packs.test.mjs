// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Large packs in the page: the window's work runs in a worker, so while a pack is saved the
// page goes on drawing and answering, shows how far the save has come, and runs a command
// given meanwhile once, after it; a pack larger than the page can hold is refused before
// anything is read, with the document left as it was.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, openSync, readFileSync, truncateSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Violations } from './axe.mjs';
import { Launch } from './browser.mjs';
import { TPageDriver } from './driver.mjs';
import { FenlowLevel, ListOf, Noise, PackOf, TWorkDir } from './fixtures.mjs';
import { Serve } from '../serve.mjs';

const kSite = fileURLToPath(new URL('../../build-web/site/', import.meta.url));
const kTimeout = { timeout: 120_000 };
// Enough level-like data for a save that lasts well over the half second after which the
// progress bar shows.
const kLargeSections = 60;
const kProgressLabel = 'Working, please wait\u2026';

let browser;
let server;
let url;
let dir;
let small;
let large;

// A file of `size` zero bytes that takes no room on the disk.
function SparseFile(name, size) {
  const path = join(dir.path, name);
  closeSync(openSync(path, 'w'));
  truncateSync(path, size);
  return path;
}

// A pack whose headers each claim `claimed` bytes of one-byte sections: small on the disk,
// enormous once decoded, which only its headers tell.
function ClaimingPack(name, sections, claimed) {
  const bytes = new Uint8Array(sections * 11);
  const view = new DataView(bytes.buffer);
  for (let i = 0; i < sections; ++i) {
    bytes[i * 11] = 8;
    view.setUint32(i * 11 + 2, claimed);
    view.setUint32(i * 11 + 6, 11);
  }
  return dir.File(name, bytes);
}

before(async () => {
  browser = await Launch();
  ({ server, url } = await Serve(kSite));
  dir = new TWorkDir();
  const a = dir.File('a.lvl', FenlowLevel('Down the Mill Race'));
  const b = dir.File('b.bin', Noise(46, 1));
  small = dir.File('small.dat', PackOf(dir, [a, b]));
  const corpusFile = join(process.env.DATPACK, '..', '..', 'bench', 'corpus_file');
  const levels = [];
  for (let i = 0; i < kLargeSections; ++i) {
    levels.push(join(dir.path, `${String(i).padStart(3, '0')}.lvl`));
    execFileSync(corpusFile, ['levels', '1', levels[i]]);
  }
  large = dir.File('large.dat', PackOf(dir, levels));
});

after(async () => {
  await browser?.Close();
  server?.close();
  dir?.Remove();
});

describe('while a large pack is saved', () => {
  test('the page answers, shows the progress, and runs a command given meanwhile once, after it', kTimeout, async () => {
    const d = await TPageDriver.Start(browser.browser, url);
    await d.ChooseFiles([large], () => d.Menu('File', 'Open...'));
    await d.Idle();
    await d.ClickRow(0);
    // Each change of the progress bar, with the frames the page had drawn by then.
    await d.page.evaluate(() => {
      window.frameCount = 0;
      const tick = () => {
        window.frameCount += 1;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
      const bar = document.querySelector('[role="progressbar"]');
      window.barStates = [];
      new MutationObserver(() => window.barStates.push({
        shown: !bar.hidden, value: Number(bar.getAttribute('aria-valuenow')), frames: window.frameCount,
      })).observe(bar, { attributes: true });
    });
    await d.Menu('File', 'Save As...');
    const saving = d.Downloads(1, () => d.Answer('OK', 'saved.dat'));
    await d.ByRole('progressbar', kProgressLabel);

    // The menu bar opens its menu at once, while the save goes on.
    await (await d.ByRole('menuitem', 'Help')).click();
    const during = await d.page.evaluate(() => ({
      menuOpen: !document.getElementById('Help1-menu').hidden,
      busy: document.getElementById('window').getAttribute('aria-busy'),
      barShown: !document.querySelector('[role="progressbar"]').hidden,
    }));
    assert.deepEqual(during, { menuOpen: true, busy: 'true', barShown: true });
    await d.page.keyboard.press('Escape');
    // A command given now waits for the save: the list stays as it is until then.
    await d.Button('Move Down');
    const rowsWhileSaving = await d.page.$$eval('[role="option"][aria-selected="true"]', (rows) =>
      rows.map((row) => row.textContent));
    assert.equal(rowsWhileSaving.length, 1);
    assert.match(rowsWhileSaving[0], /^#01: /);
    // The page as it works, its progress bar shown, is as accessible as at rest.
    assert.deepEqual(await Violations(d), []);

    const [saved] = await saving;
    await d.Idle();
    assert.deepEqual(saved.bytes, new Uint8Array(readFileSync(large)), 'the bytes datpack makes');
    // Move Down ran once, after the save: the row went one down, and the pack has changes.
    assert.deepEqual(await d.Selected(), [1]);
    assert.match(await d.page.title(), /^\*saved\.dat/);

    const states = await d.page.evaluate(() => window.barStates);
    const shown = states.filter((state) => state.shown);
    const values = shown.map((state) => state.value);
    assert.ok(values.length >= 2, `the bar moved: ${JSON.stringify(values)}`);
    assert.deepEqual(values, [...values].sort((x, y) => x - y), 'its value only rises');
    assert.ok(values.at(-1) > values[0], 'its value rises');
    assert.equal(states.at(-1).shown, false, 'it goes away when the save is over');
    assert.ok(states.at(-1).frames > shown[0].frames, 'the page drew frames while it saved');
    assert.deepEqual(d.errors, []);
    await d.Close();
  });
});

describe('a pack larger than the page can hold', () => {
  // The page's module can grow to 2 GiB, which holds packs of up to 416 MB: the save of a pack
  // needs up to five times its size.
  const kCases = [
    {
      name: 'Open of a pack too large on the disk changes nothing',
      file: () => SparseFile('big.dat', 599_000_000),
      action: (d, path) => d.ChooseFiles([path], () => d.Menu('File', 'Open...')),
      text: 'big.dat is too large for the page: it needs 599 MB, and the page can hold packs of up to 416 MB. Nothing was opened.',
      keeps: true,
    },
    {
      name: 'Add of a file that would make the pack too large changes nothing',
      file: () => SparseFile('big.lvl', 599_000_000),
      action: (d, path) => d.ChooseFiles([path], () => d.Button('Add')),
      text: 'Adding big.lvl would make the pack too large for the page: it would need 600 MB, and the page can hold packs of up to 416 MB. Nothing was added.',
      keeps: true,
    },
    {
      name: 'Replace with such a file changes nothing',
      file: () => SparseFile('big.bin', 599_000_000),
      action: async (d, path) => {
        await d.ClickRow(1);
        await d.ChooseFiles([path], () => d.ContextMenu('Replace...'));
      },
      text: 'Adding big.bin would make the pack too large for the page: it would need 600 MB, and the page can hold packs of up to 416 MB. Nothing was added.',
      keeps: true,
    },
    {
      // Small on the disk: only once it is read do its headers tell what it would take, and
      // it is refused before a section is decoded.
      name: 'Open of a pack whose sections decode to too much is refused as it is read',
      file: () => ClaimingPack('claims.dat', 3, 0x2000_0000),
      action: (d, path) => d.ChooseFiles([path], () => d.Menu('File', 'Open...')),
      text: 'Cannot open file "claims.dat". It needs 1611 MB, and the page can hold packs of up to 416 MB.',
      keeps: false,
    },
  ];
  for (const c of kCases) {
    test(c.name, kTimeout, async () => {
      const path = c.file();
      const d = await TPageDriver.Start(browser.browser, url);
      await d.ChooseFiles([small], () => d.Menu('File', 'Open...'));
      await d.Idle();
      const title = await d.page.title();
      await c.action(d, path);
      assert.deepEqual(await d.Box(), { text: c.text, buttons: ['OK'] });
      await d.Answer('OK');
      await d.Idle();
      if (c.keeps) {
        assert.deepEqual(await d.Rows(), ListOf(small));
        assert.equal(await d.page.title(), title);
      } else {
        assert.deepEqual(await d.Rows(), []);
      }
      assert.deepEqual(d.errors, []);
      await d.Close();
    });
  }
});
