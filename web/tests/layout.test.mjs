// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The page at every size and contrast a user may need: at 200 % zoom, at 320 pixels' width
// and at a 24-pixel text size nothing is clipped and nothing scrolls sideways; in forced
// colours a selected row still differs from the others; axe-core finds no violation in any
// of these states; and a finger selects, moves and opens the context menu.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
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
const paths = {};
let pack;

function PackOfLetters(letters) {
  return PackOf(dir, [...letters].map((letter) => paths[letter]));
}

before(async () => {
  ({ server, url } = await Serve(kSite));
  browser = await Launch();
  dir = new TWorkDir();
  // The longest title a level holds, so a row is as wide as rows get.
  paths.a = dir.File('a.lvl', FenlowLevel('Over the Long Causeway at Dusk'));
  paths.b = dir.File('b.bin', Noise(46, 1));
  paths.c = dir.File('c.lvl', FenlowLevel('Eel Traps'));
  paths.d = dir.File('d.bin', Noise(3000, 2));
  pack = dir.File('pack.dat', PackOfLetters('abcd'));
});

after(async () => {
  await browser?.Close();
  server?.close();
  dir?.Remove();
});

// What does not fit: the page wider than the window it is shown in, and every control or row
// whose content is wider or taller than its box.
async function Clipped(d) {
  return d.page.evaluate(() => {
    const found = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) found.push(`page: ${root.scrollWidth} > ${root.clientWidth}`);
    const selector = '.caption, [role="menubar"] > li > [role="menuitem"], .label, .button, ' +
      '.box-text, .box-buttons button, [role="alertdialog"]';
    for (const element of document.querySelectorAll(selector)) {
      const name = `${element.className || element.getAttribute('role')} "${element.textContent}"`;
      if (element.scrollWidth > element.clientWidth) found.push(`${name} is clipped across`);
      if (element.scrollHeight > element.clientHeight) found.push(`${name} is clipped down`);
      if (element.getBoundingClientRect().right > root.clientWidth) found.push(`${name} is off the page`);
    }
    // A row may scroll sideways inside the list at the window's width, never off its text's
    // height.
    for (const row of document.querySelectorAll('[role="option"]')) {
      if (row.scrollHeight > row.clientHeight) found.push(`row "${row.textContent}" is clipped down`);
    }
    return found;
  });
}

// The colour of a row's right padding, where neither its text nor the current row's dotted
// frame reaches, as a PNG's bytes.
async function RowEnd(d, row) {
  const box = await d.page.$eval(`#row${row}`, (option) => {
    const { right, top, height } = option.getBoundingClientRect();
    return { x: right - 2 + window.scrollX, y: top + height / 2 + window.scrollY, width: 1, height: 1 };
  });
  return (await d.page.screenshot({ clip: box, encoding: 'base64' }));
}

// Each state: the window's size (a 640-pixel window at 200 % zoom shows 320 CSS pixels at two
// device pixels each), the text size and the emulated media features.
const kStates = [
  { name: 'at 100 %', viewport: { width: 640, height: 480 } },
  { name: 'at 200 % zoom', viewport: { width: 320, height: 240, deviceScaleFactor: 2 } },
  { name: 'at 320 pixels wide', viewport: { width: 320, height: 640 } },
  { name: 'with a 24-pixel text size', viewport: { width: 640, height: 600 }, textSize: 24 },
  { name: 'in the dark variant', viewport: { width: 640, height: 480 }, media: [{ name: 'prefers-color-scheme', value: 'dark' }] },
  { name: 'in forced colours', viewport: { width: 640, height: 480 }, media: [{ name: 'forced-colors', value: 'active' }] },
  {
    name: 'in forced colours, dark', viewport: { width: 640, height: 480 },
    media: [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: 'dark' }],
  },
];

describe('every size and contrast', () => {
  for (const state of kStates) {
    test(state.name, kTimeout, async () => {
      const d = await TPageDriver.Start(browser.browser, url, {
        beforeLoad: async (page, session) => {
          await page.setViewport(state.viewport);
          if (state.textSize) {
            await session.send('Page.enable');
            await session.send('Page.setFontSizes', { fontSizes: { standard: state.textSize, fixed: state.textSize } });
          }
          if (state.media) await session.send('Emulation.setEmulatedMedia', { features: state.media });
        },
      });
      // The list shows that it has the focus before anything is in it.
      const outline = await d.page.$eval('#lbContents', (list) => [document.activeElement === list, getComputedStyle(list).outlineStyle]);
      assert.deepEqual(outline, [true, 'solid'], 'the empty list has a visible focus');
      await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
      await d.Idle();
      assert.deepEqual(await d.Rows(), ListOf(pack));
      // Clicks land on the rows they aim at, whatever the rows' heights.
      await d.ClickRow(0);
      await d.ClickRow(2, { ctrl: true });
      assert.deepEqual(await d.Selected(), [0, 2]);
      assert.deepEqual(await Clipped(d), [], 'with rows');
      assert.deepEqual(await Violations(d), [], 'with rows');

      // Two rows selected: Replace... is greyed, Delete can act.
      await d.ContextMenuEntries(0);
      const colour = (name) => d.page.$eval(`::-p-aria([name="${name}"][role="menuitem"])`, (item) => getComputedStyle(item).color);
      assert.notEqual(await colour('Replace...'), await colour('Delete'), 'a greyed entry looks unlike one that acts');
      assert.deepEqual(await Violations(d), [], 'context menu open');
      await d.page.keyboard.press('Escape');
      await d.Menu('Help', 'About...');
      await d.Box();
      if (state.textSize) {
        // The window's 11 pixels at the usual 16, in proportion to the user's text size.
        const size = await d.page.$eval('#row0', (row) => getComputedStyle(row).fontSize);
        assert.equal(size, `${(11 * state.textSize) / 16}px`, 'the rows\' text follows the text size');
      }
      assert.deepEqual(await Clipped(d), [], 'a message box open');
      assert.deepEqual(await Violations(d), [], 'a message box open');
      await d.Answer('OK');
      // Last, since Chromium forgets the text size once it has taken a screenshot.
      assert.notEqual(await RowEnd(d, 0), await RowEnd(d, 1), 'a selected row looks unlike an unselected one');
      assert.equal(await RowEnd(d, 0), await RowEnd(d, 2), 'selected rows look alike');
      assert.deepEqual(d.errors, []);
      await d.Close();
    });
  }
});

describe('touch', () => {
  test('a tap selects, a finger drags the selection, a long press opens the context menu', kTimeout, async () => {
    const d = await TPageDriver.Start(browser.browser, url, {
      beforeLoad: (page) => page.setViewport({ width: 640, height: 480, hasTouch: true }),
    });
    await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
    await d.Idle();
    await d.TapRow(0);
    await d.TapRow(2);
    assert.deepEqual(await d.Selected(), [0, 2]);
    await d.TapRow(2);
    await d.TapRow(1);
    assert.deepEqual(await d.Selected(), [0, 1], 'a second tap takes a row out');
    // A finger that slides sideways over a row is no tap.
    const { x, y } = await d.RowPoint(3);
    await d.page.touchscreen.touchStart(x, y);
    await d.page.touchscreen.touchMove(x + 60, y);
    await d.page.touchscreen.touchEnd();
    assert.deepEqual(await d.Selected(), [0, 1], 'a slide selects nothing');
    await d.TouchDragTo(1, 4);
    await d.Idle();
    assert.deepEqual(await d.Rows(), ListOf(dir.File('moved.dat', PackOfLetters('cdab'))));
    assert.deepEqual(await d.Selected(), [2, 3]);
    // A long press on a row not selected selects it alone, and its menu acts on it.
    await d.LongPressRow(0);
    assert.deepEqual(await d.Selected(), [0]);
    await (await d.ByRole('menuitem', 'Delete')).tap();
    await d.Idle();
    const [saved] = await d.Downloads(1, () => d.Menu('File', 'Save'));
    assert.deepEqual(saved.bytes, PackOfLetters('dab'));
    assert.deepEqual(d.errors, []);
    await d.Close();
  });
});
