// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The page as a user meets it, found by role and name: the list, its rows, the buttons, the
// menus, the message boxes, the file choosers and the files downloaded. Each test page hides
// the File System Access API, so saves and extracts take the path every browser has (a name
// box and a download) and the tests can read what was written.
import { readFile } from 'node:fs/promises';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export class TPageDriver {
  // `beforeLoad(page, session)` runs before the page loads, for what must be set by then.
  static async Start(browser, url, { fileSystemAccess = false, beforeLoad = null } = {}) {
    const driver = new TPageDriver();
    driver.page = await browser.newPage();
    driver.errors = [];
    driver.page.on('pageerror', (error) => driver.errors.push(error.message));
    if (!fileSystemAccess) {
      await driver.page.evaluateOnNewDocument(() => {
        for (const name of ['showOpenFilePicker', 'showSaveFilePicker', 'showDirectoryPicker']) {
          delete Window.prototype[name];
          delete window[name];
        }
      });
    } else {
      // The pickers answer from the page's private file system, which the test reads back:
      // the save picker with the name proposed (or the next in window.pickNames), the folder
      // picker with the private folder itself. window.picked counts the pickers shown.
      await driver.page.evaluateOnNewDocument(() => {
        window.picked = [];
        window.pickNames = [];
        window.showSaveFilePicker = async ({ suggestedName }) => {
          window.picked.push(`save ${suggestedName}`);
          const root = await navigator.storage.getDirectory();
          return root.getFileHandle(window.pickNames.shift() ?? suggestedName, { create: true });
        };
        window.showDirectoryPicker = async () => {
          window.picked.push('folder');
          return navigator.storage.getDirectory();
        };
      });
    }
    driver.downloadDir = mkdtempSync(join(tmpdir(), 'dat-downloads-'));
    driver.session = await driver.page.createCDPSession();
    await driver.session.send('Browser.setDownloadBehavior', {
      behavior: 'allowAndName', downloadPath: driver.downloadDir, eventsEnabled: true,
    });
    driver.downloads = [];
    driver.waiting = [];
    const names = new Map();
    driver.session.on('Browser.downloadWillBegin', (event) => {
      names.set(event.guid, event.suggestedFilename);
    });
    driver.session.on('Browser.downloadProgress', async (event) => {
      if (event.state !== 'completed') return;
      const bytes = new Uint8Array(await readFile(join(driver.downloadDir, event.guid)));
      driver.downloads.push({ name: names.get(event.guid), bytes });
      for (const wake of driver.waiting.splice(0)) wake();
    });
    if (beforeLoad) await beforeLoad(driver.page, driver.session);
    await driver.page.goto(url);
    await driver.page.waitForSelector('html[data-ready="true"]');
    return driver;
  }

  // Runs `fn` in the worker that holds the window and its document.
  async InWorker(fn) {
    const [worker] = this.page.workers();
    await worker.evaluate(fn);
  }

  // A file of the page's private file system, where the stand-in pickers put what is saved.
  async PrivateFile(name) {
    return new Uint8Array(await this.page.evaluate(async (file) => {
      const root = await navigator.storage.getDirectory();
      const handle = await root.getFileHandle(file);
      return [...new Uint8Array(await (await handle.getFile()).arrayBuffer())];
    }, name));
  }

  async Close() {
    await this.page.close();
    rmSync(this.downloadDir, { recursive: true, force: true });
  }

  // One element by its role and accessible name.
  async ByRole(role, name) {
    return this.page.waitForSelector(`::-p-aria([name=${JSON.stringify(name)}][role="${role}"])`);
  }

  // The page as a user looks at it: once the command that runs has shown what it did, or
  // while it waits for an answer in a box. The window's work runs in a worker, so what a
  // click does reaches the page a moment later.
  async Settled() {
    await this.page.waitForFunction(() =>
      document.getElementById('window').getAttribute('aria-busy') === 'false'
      || document.querySelector('[role="alertdialog"]') !== null);
  }

  async Rows() {
    await this.Settled();
    return this.page.$$eval('[role="listbox"] [role="option"]', (rows) => rows.map((r) => r.textContent));
  }

  async Selected() {
    await this.Settled();
    return this.page.$$eval('[role="listbox"] [role="option"]', (rows) =>
      rows.flatMap((row, i) => (row.getAttribute('aria-selected') === 'true' ? [i] : [])));
  }

  // A point `where` of the way down a row; past the last row, where further rows of the same
  // height would be (an empty list's rows are 13 pixels high, the window's).
  async RowPoint(row, where = 0.5) {
    await this.Settled();
    return this.page.$eval('[role="listbox"]', (list, r, w) => {
      const box = list.getBoundingClientRect();
      const rows = list.children;
      if (r < rows.length) {
        const at = rows[r].getBoundingClientRect();
        return { x: box.x + 40, y: at.top + w * at.height };
      }
      const height = rows.length > 0 ? rows[0].getBoundingClientRect().height : 13;
      const top = rows.length > 0 ? rows[0].getBoundingClientRect().top : box.top + list.clientTop;
      return { x: box.x + 40, y: top + (r + w) * height };
    }, row, where);
  }

  // A click on a row, with Shift or Control held as asked.
  async ClickRow(row, { shift = false, ctrl = false } = {}) {
    const keyboard = this.page.keyboard;
    if (shift) await keyboard.down('Shift');
    if (ctrl) await keyboard.down('Control');
    const { x, y } = await this.RowPoint(row);
    await this.page.mouse.click(x, y);
    if (ctrl) await keyboard.up('Control');
    if (shift) await keyboard.up('Shift');
  }

  async Select(rows) {
    for (const [k, row] of rows.entries()) await this.ClickRow(row, { ctrl: k > 0 });
  }

  // Presses on a selected row and lets go in the gap before row `gap`.
  async DragTo(fromRow, gap) {
    const mouse = this.page.mouse;
    const from = await this.RowPoint(fromRow);
    const to = await this.RowPoint(gap, 0);
    await mouse.move(from.x, from.y);
    await mouse.down();
    await mouse.move(from.x, from.y + 6, { steps: 2 });
    await mouse.move(to.x, to.y, { steps: 4 });
    await mouse.up();
  }

  async Button(name) {
    await (await this.ByRole('button', name)).click();
  }

  // File > Open... and the like: the bar's entry, then the menu's.
  async Menu(menu, item) {
    await (await this.ByRole('menuitem', menu)).click();
    await (await this.ByRole('menuitem', item)).click();
  }

  async ContextMenuEntries(row = null) {
    const point = row === null ? await this.RowPoint(18) : await this.RowPoint(row);
    await this.page.mouse.click(point.x, point.y, { button: 'right' });
    await this.page.waitForSelector('#PopupMenu1:not([hidden])');
    return this.page.$$eval('#PopupMenu1 [role="menuitem"]', (items) =>
      items.map((item) => ({ name: item.textContent, enabled: item.getAttribute('aria-disabled') !== 'true' })));
  }

  async ContextMenu(item) {
    const [first] = await this.Selected();
    await this.ContextMenuEntries(first ?? null);
    await (await this.ByRole('menuitem', item)).click();
  }

  // Does what opens a file chooser, then picks the files in it.
  async ChooseFiles(paths, action) {
    const [chooser] = await Promise.all([this.page.waitForFileChooser(), action()]);
    await chooser.accept(paths);
  }

  // The message box open now: its text, with line breaks, and its buttons.
  async Box() {
    const box = await this.page.waitForSelector('[role="alertdialog"]');
    return box.evaluate((element) => ({
      text: element.querySelector('.box-text').textContent,
      buttons: [...element.querySelectorAll('.box-buttons button')].map((b) => b.textContent),
    }));
  }

  async Answer(button, typed = null) {
    const box = await this.page.waitForSelector('[role="alertdialog"]');
    if (typed !== null) {
      const field = await box.$('input');
      await field.evaluate((input) => { input.value = ''; });
      await field.type(typed);
    }
    await (await box.waitForSelector(`::-p-aria([name=${JSON.stringify(button)}][role="button"])`)).click();
    await this.page.waitForFunction(() => !document.querySelector('[role="alertdialog"]'));
  }

  // A finger's tap on a row, and a finger held still on it until the context menu opens.
  async TapRow(row) {
    const { x, y } = await this.RowPoint(row);
    await this.page.touchscreen.tap(x, y);
  }

  async LongPressRow(row) {
    const { x, y } = await this.RowPoint(row);
    await this.page.touchscreen.touchStart(x, y);
    await this.page.waitForSelector('#PopupMenu1:not([hidden])');
    await this.page.touchscreen.touchEnd();
  }

  // A finger pressed on a selected row, moved to the gap before row `gap`, lifted.
  async TouchDragTo(fromRow, gap) {
    const from = await this.RowPoint(fromRow);
    const to = await this.RowPoint(gap, 0);
    const screen = this.page.touchscreen;
    await screen.touchStart(from.x, from.y);
    for (let step = 1; step <= 4; ++step) {
      await screen.touchMove(from.x, from.y + ((to.y - from.y) * step) / 4);
    }
    await screen.touchEnd();
  }

  async Idle() {
    await this.page.waitForFunction(() =>
      document.getElementById('window').getAttribute('aria-busy') === 'false');
  }

  // The next `count` files downloaded from now on, in order.
  async Downloads(count, action) {
    const start = this.downloads.length;
    await action();
    while (this.downloads.length < start + count) {
      await new Promise((wake) => {
        this.waiting.push(wake);
        setTimeout(wake, 200);
      });
    }
    return this.downloads.slice(start, start + count);
  }
}
