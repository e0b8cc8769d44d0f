// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Accessibility is how users and tests reach the page: axe-core finds no violation in any of
// its states, and every control has the role and name that the window's control has.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Violations } from './axe.mjs';
import { Launch } from './browser.mjs';
import { TPageDriver } from './driver.mjs';
import { FenlowLevel, ListOf, Noise, PackOf, TWorkDir } from './fixtures.mjs';
import { Serve } from '../serve.mjs';

const kSite = fileURLToPath(new URL('../../build-web/site/', import.meta.url));
const kTimeout = { timeout: 60_000 };

let browser;
let server;
let url;
let dir;
let pack;

before(async () => {
  ({ server, url } = await Serve(kSite));
  browser = await Launch();
  dir = new TWorkDir();
  pack = dir.File('pack.dat', PackOf(dir, [
    dir.File('a.lvl', FenlowLevel('Down the Mill Race')), dir.File('b.bin', Noise(46, 1)),
  ]));
});

after(async () => {
  await browser?.Close();
  server?.close();
  dir?.Remove();
});


test('the page has no accessibility violations, empty, with rows, with menus and boxes open', kTimeout, async () => {
  const d = await TPageDriver.Start(browser.browser, url);
  assert.deepEqual(await Violations(d), [], 'empty');
  await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
  await d.Idle();
  await d.ClickRow(1);
  assert.deepEqual(await Violations(d), [], 'with rows');
  await (await d.ByRole('menuitem', 'File')).click();
  assert.deepEqual(await Violations(d), [], 'File menu open');
  await d.page.keyboard.press('Escape');
  await d.ContextMenuEntries(1);
  assert.deepEqual(await Violations(d), [], 'context menu open');
  await d.page.keyboard.press('Escape');
  await d.Menu('Help', 'About...');
  await d.Box();
  assert.deepEqual(await Violations(d), [], 'a message box open');
  await d.Answer('OK');
  await d.Button('Extract');
  await d.Box();
  assert.deepEqual(await Violations(d), [], 'a name box open');
  await d.Close();
});

test('every control has the role and the name of its control in the window', kTimeout, async () => {
  const d = await TPageDriver.Start(browser.browser, url);
  await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
  await d.Idle();
  const tree = await d.page.accessibility.snapshot({ interestingOnly: true });
  const found = [];
  const walk = (node) => {
    if (['listbox', 'option', 'button', 'menuitem', 'menubar'].includes(node.role)) {
      found.push(`${node.role}: ${node.name}`);
    }
    for (const child of node.children ?? []) walk(child);
  };
  walk(tree);
  assert.deepEqual(found, [
    'menubar: ', 'menuitem: File', 'menuitem: Help', 'listbox: DAT File Contents:',
    'button: Add', 'button: Delete', 'button: Move Up', 'button: Move Down', 'button: Extract',
  ]);
  // The snapshot shows a focusable, named listbox as a leaf; its options are asked for by
  // role and name, as assistive technology finds them.
  const options = await d.page.$$('::-p-aria([role="option"])');
  assert.equal(options.length, 2);
  for (const line of ListOf(pack)) {
    assert.ok(await d.page.$(`::-p-aria([name=${JSON.stringify(line)}][role="option"])`), line);
  }
  const listbox = await d.page.$eval('[role="listbox"]', (list) => list.getAttribute('aria-multiselectable'));
  assert.equal(listbox, 'true');
  await d.Close();
});
