// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The page in a real browser: each scenario edits a DAT file made by datpack as a user would,
// saves it, and the downloaded file must be byte for byte the one datpack makes of the same
// files in the order the scenario ends with.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { unzipSync } from 'fflate';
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
// Source files by letter, their paths, and the pack of a, b, c, d.
const files = {};
const paths = {};
let pack;

function PackOfLetters(letters) {
  return PackOf(dir, [...letters].map((letter) => paths[letter]));
}

before(async () => {
  ({ server, url } = await Serve(kSite));
  browser = await Launch();
  dir = new TWorkDir();
  Object.assign(files, {
    a: FenlowLevel('Down the Mill Race'), b: FenlowLevel('Eel Traps'), c: Noise(46, 3),
    d: Noise(3000, 4), e: Noise(700, 5), f: FenlowLevel('Lantern Hill\u00e9'),
  });
  const names = { a: 'a.lvl', b: 'b.lvl', c: 'c.bin', d: 'd.bin', e: 'e.bin', f: 'f.lvl' };
  for (const [letter, bytes] of Object.entries(files)) paths[letter] = dir.File(names[letter], bytes);
  pack = dir.File('pack.dat', PackOfLetters('abcd'));
});

after(async () => {
  await browser?.Close();
  server?.close();
  dir?.Remove();
});

async function OpenPack(path = pack) {
  const driver = await TPageDriver.Start(browser.browser, url);
  await driver.ChooseFiles([path], () => driver.Menu('File', 'Open...'));
  await driver.Idle();
  return driver;
}

// Each scenario starts from pack.dat (sections a, b, c, d) and ends in File > Save, which
// downloads pack.dat at once (it has a name): `order` is the letters it then holds.
const kScenarios = [
  { name: 'open and save unchanged', order: 'abcd', steps: async () => {} },
  {
    name: 'delete rows 1 and 3', order: 'bd', selected: [],
    steps: async (d) => { await d.Select([0, 2]); await d.Button('Delete'); },
  },
  {
    name: 'move up a block at the top edge trades places', order: 'bacd', selected: [0],
    steps: async (d) => { await d.ClickRow(0); await d.ClickRow(1, { shift: true }); await d.Button('Move Up'); },
  },
  {
    name: 'move down a block away from the edge moves it whole', order: 'adbc', selected: [2, 3],
    steps: async (d) => { await d.ClickRow(1); await d.ClickRow(2, { shift: true }); await d.Button('Move Down'); },
  },
  {
    name: 'move down a block at the bottom edge trades places', order: 'abdc', selected: [3],
    steps: async (d) => { await d.Select([2, 3]); await d.Button('Move Down'); },
  },
  {
    name: 'drag two rows below the last', order: 'cdab', selected: [2, 3],
    steps: async (d) => { await d.Select([0, 1]); await d.DragTo(0, 4); },
  },
  {
    name: 'drag a row between two others', order: 'bcad', selected: [2],
    steps: async (d) => { await d.ClickRow(0); await d.DragTo(0, 3); },
  },
  {
    name: 'add two files', order: 'abcdef', selected: [],
    steps: async (d) => { await d.ChooseFiles([paths.e, paths.f], () => d.Button('Add')); },
  },
  {
    name: 'files dropped on the list are added', order: 'abcdfe', selected: [],
    steps: async (d) => {
      await d.page.$eval('[role="listbox"]', (list, dropped) => {
        const transfer = new DataTransfer();
        for (const [name, bytes] of dropped) transfer.items.add(new File([new Uint8Array(bytes)], name));
        list.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, [['f.lvl', [...files.f]], ['e.bin', [...files.e]]]);
      await d.Idle();
    },
  },
  {
    name: 'replace one row', order: 'aecd', selected: [1],
    steps: async (d) => {
      await d.ClickRow(1);
      await d.ChooseFiles([paths.e], () => d.ContextMenu('Replace...'));
    },
  },
  {
    name: 'undo a delete, then redo it', order: 'acd', selected: [],
    steps: async (d) => {
      await d.ClickRow(1);
      await d.Button('Delete');
      await d.ContextMenu('Undo');
      assert.deepEqual(await d.Selected(), [1], 'undo selects the rows deleted');
      assert.equal((await d.Rows()).length, 4);
      await d.ContextMenu('Redo');
    },
  },
];

describe('the page edits as the window does, and saves what datpack makes', () => {
  for (const scenario of kScenarios) {
    test(scenario.name, kTimeout, async () => {
      const d = await OpenPack();
      await scenario.steps(d);
      await d.Idle();
      const expected = dir.File('expected.dat', PackOfLetters(scenario.order));
      assert.deepEqual(await d.Rows(), ListOf(expected));
      if (scenario.selected) assert.deepEqual(await d.Selected(), scenario.selected);
      const [saved] = await d.Downloads(1, () => d.Menu('File', 'Save'));
      assert.equal(saved.name, 'pack.dat');
      assert.deepEqual(saved.bytes, PackOfLetters(scenario.order));
      assert.deepEqual(d.errors, []);
      await d.Close();
    });
  }
});

describe('opening', () => {
  test('rows are the lines datpack lists', kTimeout, async () => {
    const d = await OpenPack();
    assert.deepEqual(await d.Rows(), ListOf(pack));
    assert.deepEqual(await d.Selected(), []);
    await d.Close();
  });

  test('a byte below 32 in a title shows as its symbol, on the row\'s one line', kTimeout, async () => {
    const titled = dir.File('titled.lvl', FenlowLevel('(A\nB)\tC'));
    const d = await OpenPack(dir.File('titled.dat', PackOf(dir, [titled])));
    assert.deepEqual(await d.Rows(), ['#01: Fenlow Level ((A\u240aB)\u2409C)']);
    const height = await d.page.$eval('[role="listbox"] [role="option"]', (row) => row.getBoundingClientRect().height);
    const plain = await OpenPack();
    const plainHeight = await plain.page.$eval('[role="listbox"] [role="option"]', (row) => row.getBoundingClientRect().height);
    assert.equal(height, plainHeight);
    await plain.Close();
    await d.Close();
  });

  // A file that does not read to its end says which file and which section, what was lost,
  // and then the reader's own message. The second section's checksum byte (its second byte)
  // no longer matches its payload; text is no DAT file at all.
  const kDamaged = [
    {
      name: 'a damaged second section: the rows before it',
      file: 'damaged.dat',
      bytes: () => {
        const second = PackOfLetters('b');
        second[1] ^= 0x01;
        return new Uint8Array([...PackOfLetters('a'), ...second]);
      },
      text: 'Section #02 of damaged.dat is damaged: it and the sections after it were not ' +
        'loaded. The list shows the sections before it; saving now writes only those.\n\n' +
        'Checksum error occurred during decompression.',
      rows: () => ListOf(dir.File('first.dat', PackOfLetters('a'))),
    },
    {
      name: 'a text file: no rows',
      file: 'notes.dat',
      bytes: () => new Uint8Array(Buffer.from('Mill race notes: check the eel traps.\n')),
      text: /^notes\.dat is not a DAT file: its first section cannot be read, so nothing was loaded\.\n\n\S/,
      rows: () => [],
    },
  ];
  for (const c of kDamaged) {
    test(`opening ${c.name}, after a message that names the file`, kTimeout, async () => {
      const path = dir.File(c.file, c.bytes());
      const d = await TPageDriver.Start(browser.browser, url);
      await d.ChooseFiles([path], () => d.Menu('File', 'Open...'));
      const box = await d.Box();
      if (c.text instanceof RegExp) assert.match(box.text, c.text);
      else assert.equal(box.text, c.text);
      assert.deepEqual(box.buttons, ['OK']);
      await d.Answer('OK');
      assert.deepEqual(await d.Rows(), c.rows());
      // The list has the focus, for the keys, once the box is gone.
      assert.equal(await d.page.evaluate(() => document.activeElement.id), 'lbContents');
      await d.Close();
    });
  }

  test('a DAT file dropped on the page opens, after the save-first question', kTimeout, async () => {
    const d = await OpenPack();
    await d.ClickRow(0);
    await d.Button('Delete');
    await d.page.$eval('#caption', (caption, bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], 'dropped.dat'));
      caption.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [...PackOfLetters('ef')]);
    assert.equal((await d.Box()).text, 'Do you want to save this file first?');
    await d.Answer('No');
    await d.Idle();
    assert.deepEqual(await d.Rows(), ListOf(dir.File('dropped.dat', PackOfLetters('ef'))));
    const [saved] = await d.Downloads(1, () => d.Menu('File', 'Save'));
    assert.equal(saved.name, 'dropped.dat');
    await d.Close();
  });

  test('unsaved changes: Cancel keeps everything, No opens the other file', kTimeout, async () => {
    const other = dir.File('other.dat', PackOfLetters('e'));
    const d = await OpenPack();
    await d.ClickRow(0);
    await d.Button('Delete');
    const edited = await d.Rows();
    await d.ChooseFiles([other], () => d.Menu('File', 'Open...'));
    assert.deepEqual(await d.Box(), {
      text: 'Do you want to save this file first?', buttons: ['Yes', 'No', 'Cancel'],
    });
    await d.Answer('Cancel');
    await d.Idle();
    assert.deepEqual(await d.Rows(), edited);
    await d.ChooseFiles([other], () => d.Menu('File', 'Open...'));
    await d.Answer('No');
    await d.Idle();
    assert.deepEqual(await d.Rows(), ListOf(other));
    await d.Close();
  });
});

describe('saving and extracting', () => {
  test('a new document asks for a name, adds .dat, and then saves under it', kTimeout, async () => {
    const d = await TPageDriver.Start(browser.browser, url);
    await d.ChooseFiles([paths.c, paths.a], () => d.Button('Add'));
    await d.Idle();
    const savePromise = d.Downloads(1, async () => {
      await d.Menu('File', 'Save');
      assert.deepEqual(await d.Box(), { text: 'Select DAT File', buttons: ['OK', 'Cancel'] });
      await d.Answer('OK', 'fresh');
    });
    const [saved] = await savePromise;
    assert.equal(saved.name, 'fresh.dat');
    assert.deepEqual(saved.bytes, PackOfLetters('ca'));
    // Named now: Save downloads again without asking.
    const [again] = await d.Downloads(1, () => d.Menu('File', 'Save'));
    assert.equal(again.name, 'fresh.dat');
    await d.Close();
  });

  test('extract answered No downloads one zip of every selected row under its proposed name', kTimeout, async () => {
    const d = await OpenPack();
    await d.Select([0, 2, 3]);
    const extracted = await d.Downloads(1, async () => {
      await d.Button('Extract');
      assert.deepEqual(await d.Box(), {
        text: 'Do you want to manually choose filenames?', buttons: ['Yes', 'No'],
      });
      await d.Answer('No');
    });
    await d.Idle();
    assert.equal(d.downloads.length, 1);
    assert.equal(extracted[0].name, 'pack.zip');
    assert.deepEqual({ ...unzipSync(extracted[0].bytes) }, {
      'pack00.lvl': files.a, pack02: files.c, pack03: files.d,
    });
    await d.Close();
  });

  test('extract of one row asks for its name, titled with its row', kTimeout, async () => {
    const d = await OpenPack();
    await d.ClickRow(3);
    const [file] = await d.Downloads(1, async () => {
      await d.Button('Extract');
      assert.deepEqual(await d.Box(), {
        text: 'Section #04: Unknown File Type (Size: 3000)', buttons: ['OK', 'Cancel'],
      });
      const proposed = await d.page.$eval('[role="alertdialog"] input', (input) => input.value);
      assert.equal(proposed, 'pack03');
      await d.Answer('OK', 'chosen.bin');
    });
    assert.equal(file.name, 'chosen.bin');
    assert.deepEqual(file.bytes, files.d);
    await d.Close();
  });
});

describe('a file read only in part', () => {
  const kQuestion = (name, kept) => `${name} could not be read completely: saving keeps only `
    + `the ${kept} shown and drops the rest. Do you want to overwrite it?`;
  // a, then b with its checksum byte wrong, then c, intact, which a save of the rows shown
  // would drop.
  function DamagedBytes() {
    const second = PackOfLetters('b');
    second[1] ^= 0x01;
    return new Uint8Array([...PackOfLetters('a'), ...second, ...PackOfLetters('c')]);
  }
  const DamagedPack = () => dir.File('damaged.dat', DamagedBytes());
  async function OpenDamaged(d) {
    await d.ChooseFiles([DamagedPack()], () => d.Menu('File', 'Open...'));
    await d.Answer('OK');
    await d.Idle();
  }
  // The page has nothing to wait for when it writes nothing: the box is gone and it is idle.
  async function NothingDownloaded(d) {
    await d.Idle();
    await new Promise((wake) => setTimeout(wake, 300));
    assert.equal(d.downloads.length, 0);
  }

  test('Save asks; No writes nothing, Yes writes the rows shown, and then it asks no more', kTimeout, async () => {
    const d = await TPageDriver.Start(browser.browser, url);
    await OpenDamaged(d);
    await d.Menu('File', 'Save');
    assert.deepEqual(await d.Box(), { text: kQuestion('damaged.dat', '1 section'), buttons: ['Yes', 'No'] });
    await d.Answer('No');
    await NothingDownloaded(d);

    const [saved] = await d.Downloads(1, async () => {
      await d.Menu('File', 'Save');
      await d.Answer('Yes');
    });
    assert.equal(saved.name, 'damaged.dat');
    assert.deepEqual(saved.bytes, PackOfLetters('a'));
    const [again] = await d.Downloads(1, () => d.Menu('File', 'Save'));
    assert.deepEqual(again.bytes, PackOfLetters('a'));
    assert.deepEqual(d.errors, []);
    await d.Close();
  });

  test('Save As another name asks nothing, and the document is an ordinary one after it', kTimeout, async () => {
    const d = await TPageDriver.Start(browser.browser, url);
    await OpenDamaged(d);
    const [copy] = await d.Downloads(1, async () => {
      await d.Menu('File', 'Save As...');
      assert.equal((await d.Box()).text, 'Select DAT File');
      await d.Answer('OK', 'copy');
    });
    assert.equal(copy.name, 'copy.dat');
    assert.deepEqual(copy.bytes, PackOfLetters('a'));
    const [again] = await d.Downloads(1, async () => {
      await d.Menu('File', 'Save As...');
      await d.Answer('OK', 'damaged.dat');
    });
    assert.equal(again.name, 'damaged.dat');
    await d.Close();
  });

  test('a file the browser could not read asks before it becomes an empty file', kTimeout, async () => {
    const d = await TPageDriver.Start(browser.browser, url);
    // The window reads the files it is handed in its worker, beside the page.
    await d.InWorker(() => {
      File.prototype.arrayBuffer = () => Promise.reject(new DOMException('The file could not be read', 'NotReadableError'));
    });
    await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
    assert.deepEqual(await d.Box(), {
      text: 'Cannot open file "pack.dat". The file could not be read.', buttons: ['OK'],
    });
    await d.Answer('OK');
    assert.deepEqual(await d.Rows(), []);
    await d.Menu('File', 'Save');
    assert.equal((await d.Box()).text, kQuestion('pack.dat', '0 sections'));
    await d.Answer('No');
    await NothingDownloaded(d);
    await d.Close();
  });

  test('writing back to a dropped file asks first, and No leaves it as it was', kTimeout, async () => {
    const d = await TPageDriver.Start(browser.browser, url, { fileSystemAccess: true });
    const damagedBytes = DamagedBytes();
    // The private file system stands in for the user's folder: the damaged file is there, and
    // a drop hands the page its handle, as a file manager's does.
    await d.page.evaluate(async (bytes) => {
      const root = await navigator.storage.getDirectory();
      const handle = await root.getFileHandle('damaged.dat', { create: true });
      const writable = await handle.createWritable();
      await writable.write(new Uint8Array(bytes));
      await writable.close();
      const file = await handle.getFile();
      const transfer = new DataTransfer();
      transfer.items.add(file);
      const [item] = transfer.items;
      item.getAsFileSystemHandle = async () => handle;
      const drop = new DragEvent('drop', { bubbles: true, cancelable: true });
      Object.defineProperty(drop, 'dataTransfer', { value: { items: [item] } });
      document.getElementById('caption').dispatchEvent(drop);
    }, [...damagedBytes]);
    await d.Answer('OK');
    await d.Idle();
    await d.Menu('File', 'Save');
    assert.equal((await d.Box()).text, kQuestion('damaged.dat', '1 section'));
    await d.Answer('No');
    await d.Idle();
    assert.deepEqual(await d.PrivateFile('damaged.dat'), damagedBytes);
    await d.Menu('File', 'Save');
    await d.Answer('Yes');
    await d.Idle();
    assert.deepEqual(await d.PrivateFile('damaged.dat'), PackOfLetters('a'));
    assert.deepEqual(await d.page.evaluate(() => window.picked), []);
    await d.Close();
  });
});

describe('the core after many failures', () => {
  // Each failure comes back as an Error value with its message, so none leaves the module's
  // stack behind: before, the 82,000th or so trapped, and every call after it.
  test('200,000 failing calls, then a pack opens and saves to the same bytes', kTimeout, async () => {
    const d = await TPageDriver.Start(browser.browser, url);
    const result = await d.page.evaluate(async (packBytes) => {
      const { default: DatCore } = await import('./dat_core.mjs');
      const core = await DatCore();
      const doc = new core.DatDocument();
      const failing = [
        [() => doc.bytes(7), 'TSections::Items: index 7 outside 0..0'],
        [() => doc.replaceBytes(3, new Uint8Array(1)), 'TDatDocument: row 3 outside 0..0'],
        [() => doc.moveRows([9], 0), 'MoveRowsBefore: row outside 0..-1'],
        [() => doc.openBytes('x.dat', 'not bytes'), 'expected a Uint8Array'],
        [() => core.formatText('%s and %s', ['one']), 'message template does not fit its arguments'],
      ];
      for (let i = 0; i < 200_000; ++i) {
        const [call, message] = failing[i % failing.length];
        const error = call();
        if (!(error instanceof Error) || error.message !== message) {
          return { failed: `call ${i} gave ${error}, not ${message}` };
        }
      }
      const opened = doc.openBytes('pack.dat', new Uint8Array(packBytes));
      return { damageRow: opened.damageRow, message: opened.message, saved: [...doc.saveToBytes()] };
    }, [...PackOfLetters('abcd')]);
    assert.equal(result.failed, undefined);
    assert.equal(result.damageRow, -1, result.message);
    assert.deepEqual(new Uint8Array(result.saved), PackOfLetters('abcd'));
    await d.Close();
  });
});

describe('the keys of the message boxes', () => {
  test('Escape answers No where there is no Cancel; Enter answers Yes', kTimeout, async () => {
    const d = await OpenPack();
    await d.Select([0, 1]);
    const [zip] = await d.Downloads(1, async () => {
      await d.Button('Extract');
      await d.Box();
      await d.page.keyboard.press('Escape');
    });
    assert.deepEqual(Object.keys(unzipSync(zip.bytes)).sort(), ['pack00.lvl', 'pack01.lvl']);
    await d.Idle();

    await d.Button('Delete');
    const other = dir.File('other.dat', PackOfLetters('e'));
    // Yes saves first (pack.dat downloads, without its two rows), then opens the other file.
    const [saved] = await d.Downloads(1, async () => {
      await d.ChooseFiles([other], () => d.Menu('File', 'Open...'));
      await d.Box();
      await d.page.keyboard.press('Enter');
    });
    assert.deepEqual(saved.bytes, PackOfLetters('cd'));
    await d.Idle();
    assert.deepEqual(await d.Rows(), ListOf(other));
    await d.Close();
  });

  test('Escape cancels the save-first question', kTimeout, async () => {
    const d = await OpenPack();
    await d.ClickRow(0);
    await d.Button('Delete');
    await d.ChooseFiles([paths.e], () => d.Menu('File', 'Open...'));
    await d.Box();
    await d.page.keyboard.press('Escape');
    await d.Idle();
    assert.deepEqual(await d.Rows(), ListOf(dir.File('bcd.dat', PackOfLetters('bcd'))));
    assert.equal(d.downloads.length, 0);
    await d.Close();
  });
});

describe('where the browser can write files', () => {
  test('Save picks a file once and then writes to it; Extract answered No writes into a picked folder', kTimeout, async () => {
    const d = await TPageDriver.Start(browser.browser, url, { fileSystemAccess: true });
    await d.ChooseFiles([pack], () => d.Menu('File', 'Open...'));
    await d.Idle();
    await d.page.evaluate(() => window.pickNames.push('saved.dat'));
    await d.Menu('File', 'Save');
    await d.Idle();
    assert.deepEqual(await d.PrivateFile('saved.dat'), PackOfLetters('abcd'));
    await d.ClickRow(0);
    await d.Button('Delete');
    await d.Menu('File', 'Save');
    await d.Idle();
    assert.deepEqual(await d.PrivateFile('saved.dat'), PackOfLetters('bcd'));
    // The first Save proposed the opened file's name; the second asked nothing.
    assert.deepEqual(await d.page.evaluate(() => window.picked), ['save pack.dat']);

    await d.Select([0, 1]);
    await d.Button('Extract');
    await d.Answer('No');
    await d.Idle();
    assert.deepEqual(await d.PrivateFile('saved00.lvl'), files.b);
    assert.deepEqual(await d.PrivateFile('saved01'), files.c);
    assert.deepEqual(await d.page.evaluate(() => window.picked), ['save pack.dat', 'folder']);
    assert.equal(d.downloads.length, 0);
    await d.Close();
  });
});

describe('the context menu', () => {
  // Which entries can act, for a selection of pack.dat's four rows.
  const kCases = [
    { name: 'nothing selected', rows: [], enabled: ['Add...'] },
    { name: 'top row', rows: [0], enabled: ['Replace...', 'Add...', 'Delete', 'Move Down', 'Extract...'] },
    { name: 'bottom row', rows: [3], enabled: ['Replace...', 'Add...', 'Delete', 'Move Up', 'Extract...'] },
    { name: 'two rows', rows: [0, 3], enabled: ['Add...', 'Delete', 'Move Up', 'Move Down', 'Extract...'] },
  ];
  test('enables what can act on the selection', kTimeout, async () => {
    const d = await OpenPack();
    for (const c of kCases) {
      await d.page.keyboard.press('Escape');
      if (c.rows.length > 0) await d.Select(c.rows);
      else await d.ClickRow(0, { ctrl: true }).then(() => d.ClickRow(0, { ctrl: true }));
      const entries = await d.ContextMenuEntries(c.rows.length > 0 ? c.rows[0] : null);
      assert.deepEqual(entries.filter((e) => e.enabled).map((e) => e.name), c.enabled, c.name);
      await d.page.keyboard.press('Escape');
    }
    // After an edit there is a step to undo.
    await d.ClickRow(1);
    await d.Button('Delete');
    const entries = await d.ContextMenuEntries(null);
    assert.deepEqual(entries.filter((e) => e.enabled).map((e) => e.name), ['Undo', 'Add...']);
    await d.Close();
  });
});

describe('the keyboard', () => {
  test('selects with the arrows and Shift, and reaches the buttons with Tab', kTimeout, async () => {
    const d = await OpenPack();
    const keys = d.page.keyboard;
    await d.page.focus('[role="listbox"]');
    await keys.press('ArrowDown');
    await keys.press('ArrowDown');
    await keys.down('Shift');
    await keys.press('ArrowDown');
    await keys.up('Shift');
    assert.deepEqual(await d.Selected(), [1, 2]);
    await keys.press('Tab');
    await keys.press('Tab');
    await keys.press('Tab');
    await keys.press('Enter');  // Move Up, the third button
    await d.Idle();
    assert.deepEqual(await d.Rows(), ListOf(dir.File('moved.dat', PackOfLetters('bcad'))));
    assert.deepEqual(await d.Selected(), [0, 1]);
    await d.Close();
  });
});
