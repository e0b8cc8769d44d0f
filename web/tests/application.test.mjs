// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The page as an application: it works offline once loaded and a new build replaces its
// cache, the one-file page works opened from a file with nothing beside it, a file the
// system launches the installed application with opens and saves back in place, and the tab's
// title and the question on leaving follow the unsaved changes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { Violations } from './axe.mjs';
import { Launch } from './browser.mjs';
import { TPageDriver } from './driver.mjs';
import { FenlowLevel, ListOf, Noise, PackOf, TWorkDir } from './fixtures.mjs';
import { Serve } from '../serve.mjs';

const kSite = fileURLToPath(new URL('../../build-web/site/', import.meta.url));
const kSingle = fileURLToPath(new URL('../../build-web/single/datmanager.html', import.meta.url));
const kStamp = fileURLToPath(new URL('../offline/stamp_site.cmake', import.meta.url));
const kServiceWorker = fileURLToPath(new URL('../offline/service_worker.js', import.meta.url));
const kCaption = 'Tarnwick DAT Manager';
const kTimeout = { timeout: 60_000 };

let browser;
let dir;
const paths = {};
let pack;

function PackOfLetters(letters) {
  return PackOf(dir, [...letters].map((letter) => paths[letter]));
}

before(async () => {
  browser = await Launch();
  dir = new TWorkDir();
  paths.a = dir.File('a.lvl', FenlowLevel('Down the Mill Race'));
  paths.b = dir.File('b.bin', Noise(46, 1));
  paths.c = dir.File('c.lvl', FenlowLevel('Eel Traps'));
  pack = dir.File('pack.dat', PackOfLetters('abc'));
});

after(async () => {
  await browser?.Close();
  dir?.Remove();
});

// The version the service worker's cache is named by.
function SiteVersion(site) {
  return /const kVersion = '([0-9a-f]+)'/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1];
}

async function Controlled(d) {
  await d.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

async function StopServer(server) {
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
}

describe('offline', () => {
  test('once loaded, the page reloads, opens, edits and saves with the server gone', kTimeout, async () => {
    const { server, url } = await Serve(kSite);
    const d = await TPageDriver.Start(browser.browser, url);
    await Controlled(d);
    await StopServer(server);
    await d.page.reload();
    await d.page.waitForSelector('html[data-ready="true"]');
    await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
    await d.Idle();
    await d.ClickRow(0);
    await d.Button('Delete');
    const [saved] = await d.Downloads(1, () => d.Menu('File', 'Save'));
    assert.deepEqual(saved.bytes, PackOfLetters('bc'));
    assert.deepEqual(d.errors, []);
    await d.Close();
  });

  test('a new build of the site replaces the cache', kTimeout, async () => {
    const site = join(dir.path, 'site');
    cpSync(kSite, site, { recursive: true });
    const { server, url } = await Serve(site);
    const d = await TPageDriver.Start(browser.browser, url);
    await Controlled(d);
    const first = SiteVersion(site);
    assert.deepEqual(await d.page.evaluate(() => caches.keys()), [`datmanager-${first}`]);
    // The next build changes one file; its service worker gets a new version.
    writeFileSync(join(site, 'page.css'), `${readFileSync(join(site, 'page.css'), 'utf8')}/* next build */\n`);
    execFileSync('cmake', [`-DSITE=${site}`, `-DTEMPLATE=${kServiceWorker}`, '-P', kStamp]);
    const next = SiteVersion(site);
    assert.notEqual(next, first);
    await d.page.reload();
    await d.page.waitForFunction(async (name) => (await caches.keys()).join() === name, {}, `datmanager-${next}`);
    await StopServer(server);
    await d.page.reload();
    await d.page.waitForSelector('html[data-ready="true"]');
    const css = await d.page.evaluate(async () => (await fetch('page.css')).text());
    assert.match(css, /next build/);
    await d.Close();
  });
});

describe('the one-file page', () => {
  test('opened from a file with nothing beside it, it opens, edits and saves a pack', kTimeout, async () => {
    const alone = join(dir.path, 'usb-stick');
    mkdirSync(alone);
    copyFileSync(kSingle, join(alone, 'datmanager.html'));
    const requests = [];
    const d = await TPageDriver.Start(browser.browser, pathToFileURL(join(alone, 'datmanager.html')).href, {
      beforeLoad: (page) => page.on('request', (request) => requests.push(request.url())),
    });
    await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
    await d.Idle();
    assert.deepEqual(await d.Rows(), ListOf(pack));
    await d.ClickRow(0);
    await d.Button('Move Down');
    const [saved] = await d.Downloads(1, () => d.Menu('File', 'Save'));
    assert.equal(saved.name, 'pack.dat');
    assert.deepEqual(saved.bytes, PackOfLetters('bac'));
    assert.deepEqual(await Violations(d), []);
    // Nothing was loaded but the file itself and what it holds inline (the worker's script, made
    // a blob: by the page).
    assert.deepEqual(requests.filter((r) => !/^(data|blob):/.test(r) && !r.endsWith('/datmanager.html')), []);
    assert.deepEqual(d.errors, []);
    await d.Close();
  });
});

describe('the installed application', () => {
  let server;
  let url;
  before(async () => ({ server, url } = await Serve(kSite)));
  after(() => server?.close());

  test('a file the system opens it with opens, and Save writes back to that file', kTimeout, async () => {
    // The browser's launch queue, standing in for the system's "Open with".
    const d = await TPageDriver.Start(browser.browser, url, {
      fileSystemAccess: true,
      beforeLoad: (page) => page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'launchQueue', {
          value: { setConsumer: (consumer) => { window.launched = consumer; } },
        });
      }),
    });
    await d.page.evaluate(async (bytes) => {
      const root = await navigator.storage.getDirectory();
      const handle = await root.getFileHandle('launched.dat', { create: true });
      const writable = await handle.createWritable();
      await writable.write(new Uint8Array(bytes));
      await writable.close();
      window.launched({ files: [handle] });
    }, [...readFileSync(pack)]);
    await d.page.waitForFunction(() => document.querySelectorAll('[role="option"]').length === 3);
    await d.Idle();
    assert.equal(await d.page.title(), `launched.dat - ${kCaption}`);
    await d.ClickRow(1);
    await d.Button('Delete');
    await d.Menu('File', 'Save');
    await d.Idle();
    assert.deepEqual(await d.PrivateFile('launched.dat'), PackOfLetters('ac'));
    assert.deepEqual(await d.page.evaluate(() => window.picked), []);
    await d.Close();
  });

  // What the tab's title says and whether leaving the page asks, after each of these steps.
  const kLeaving = [
    { name: 'nothing done', steps: async () => {}, title: kCaption, asks: false },
    { name: 'a pack opened', steps: async () => {}, open: true, title: `pack.dat - ${kCaption}`, asks: false },
    {
      name: 'a row deleted', open: true, title: `*pack.dat - ${kCaption}`, asks: true,
      steps: async (d) => { await d.ClickRow(0); await d.Button('Delete'); },
    },
    {
      name: 'a row deleted and saved', open: true, title: `pack.dat - ${kCaption}`, asks: false,
      steps: async (d) => {
        await d.ClickRow(0);
        await d.Button('Delete');
        await d.Downloads(1, () => d.Menu('File', 'Save'));
      },
    },
    {
      name: 'a row deleted and the delete undone', open: true, title: `pack.dat - ${kCaption}`, asks: false,
      steps: async (d) => {
        await d.ClickRow(0);
        await d.Button('Delete');
        await d.ContextMenu('Undo');
      },
    },
    {
      name: 'a new document with a row added', title: `*${kCaption}`, asks: true,
      steps: async (d) => d.ChooseFiles([paths.b], () => d.Button('Add')),
    },
  ];
  for (const c of kLeaving) {
    test(`the title and leaving the page: ${c.name}`, kTimeout, async () => {
      const d = await TPageDriver.Start(browser.browser, url);
      // A click first: a browser asks on leaving only a page that the user has used.
      await d.ClickRow(0);
      if (c.open) {
        await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
        await d.Idle();
      }
      await c.steps(d);
      await d.Idle();
      assert.equal(await d.page.title(), c.title);
      assert.equal(await d.page.$eval('#caption', (caption) => caption.textContent), kCaption);
      const asked = [];
      d.page.on('dialog', async (dialog) => {
        asked.push(dialog.type());
        await dialog.accept();
      });
      await d.page.goto('about:blank');
      assert.deepEqual(asked, c.asks ? ['beforeunload'] : []);
      await d.Close();
    });
  }
});
