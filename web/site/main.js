// SPDX-License-Identifier: MIT
// The window's commands on the page. Each handler asks the user, calls one command of the
// document (the same C++ document the desktop window uses, compiled to WebAssembly) and shows
// the result; like the window's, every handler runs inside one wrapper that shows what it lets
// pass in the default error display.
import DatCore from './dat_core.mjs';
import { TBoxes } from './dialogs.js';
import {
  Download, kCanPickFiles, PickFolder, PickSaveFile, ReadFile, WriteFile, WriteInFolder,
} from './file_access.js';
import { ListenForLaunches } from './launch_files.js';
import { TListBox } from './list_box.js';
import { TMenuBar, TPopupMenu } from './menus.js';
import { KeepOffline } from './offline.js';
import { OpenErrorText } from './open_message.js';
import { TUnsavedGuard } from './unsaved_guard.js';
import { DownloadZip } from './zip_download.js';

// The core hands a failure back as the call's result, an Error, instead of throwing it out of
// WebAssembly; thrown here, it reaches Guarded as any other error does.
function Checked(target) {
  return new Proxy(target, {
    get(object, name) {
      const member = object[name];
      if (typeof member !== 'function') return member;
      return (...args) => {
        const result = member.apply(object, args);
        if (result instanceof Error) throw result;
        return result;
      };
    },
  });
}

const datCore = await DatCore();
const core = Checked(datCore);
const texts = core.texts();
const fDocument = Checked(new datCore.DatDocument());
const byId = (id) => document.getElementById(id);

const unsavedGuard = new TUnsavedGuard(fDocument, texts.WindowCaption);
byId('caption').textContent = texts.WindowCaption;
for (const element of document.querySelectorAll('[data-text]')) {
  element.textContent = texts[element.dataset.text];
}

const boxes = new TBoxes(byId('dialogs'), texts);
const lbContents = new TListBox(byId('lbContents'), {
  onRowsDragged: (rows, before) => Guarded(() => lbContentsDragDrop(rows, before)),
  onFilesDropped: (files) => Guarded(() => AddFiles(files)),
  onContextMenu: (x, y) => PopupMenu1.Popup(x, y),
});

// Where Save writes without asking, when the browser has given the page a file to write to
// (a save picker's, or a DAT file dropped from its file manager); null otherwise.
let fFileHandle = null;
let busy = false;

function Format(pattern, ...args) {
  return core.formatText(pattern, args.map(String));
}

async function ShowDefaultError(message) {
  await boxes.ShowMessage(core.errorDisplayText(message));
}

// One command at a time: the page's commands wait for the user and for files, where the
// window's block.
async function Guarded(handler) {
  if (busy) return;
  busy = true;
  byId('window').setAttribute('aria-busy', 'true');
  try {
    await handler();
  } catch (error) {
    await ShowDefaultError(error instanceof Error ? error.message : String(error));
  } finally {
    busy = false;
    unsavedGuard.Refresh();
    byId('window').setAttribute('aria-busy', 'false');
  }
}

function RefreshList() {
  lbContents.SetLines(fDocument.shownLines());
}

// The files chosen in a file input; none when its chooser was cancelled.
function ChooseFiles(input) {
  return new Promise((resolve) => {
    input.value = '';
    const done = (files) => {
      input.removeEventListener('change', chosen);
      input.removeEventListener('cancel', cancelled);
      resolve(files);
    };
    const chosen = () => done([...input.files]);
    const cancelled = () => done([]);
    input.addEventListener('change', chosen);
    input.addEventListener('cancel', cancelled);
    input.click();
  });
}

// A file's bytes, or the window's error for a file that cannot be opened.
async function ReadOrFail(file) {
  try {
    return await ReadFile(file);
  } catch (error) {
    throw new Error(Format(texts.CannotOpenFile, file.name, error.message ?? error));
  }
}

// A typed name without an extension gets the default one, as the save dialog gives it.
function WithDefaultExt(name) {
  return /\.[^./\\]*$/.test(name) ? name : name + texts.DatDefaultExt;
}

function New1Click() {
  fDocument.newDocument();
  fFileHandle = null;
  RefreshList();
}

async function Open1Click() {
  const [file] = await ChooseFiles(byId('openInput'));
  if (!file) return;
  await OpenAfterAsking(file, null);
}

async function OpenAfterAsking(file, handle) {
  if (!fDocument.saved()) {
    switch (await boxes.Ask(texts.SaveFirst, true)) {
      case 'Yes':
        if (!(await SaveDat(false))) return;
        break;
      case 'No':
        break;
      default:
        return;
    }
  }
  await OpenFile(file, handle);
}

async function OpenFile(file, handle) {
  let bytes;
  try {
    bytes = await ReadOrFail(file);
  } catch (error) {
    // As in the window: the document is empty under the new name, then the error shows.
    fDocument.openUnreadable(file.name);
    fFileHandle = null;
    RefreshList();
    throw error;
  }
  const opened = fDocument.openBytes(file.name, bytes);
  fFileHandle = handle;
  RefreshList();
  byId('lbContents').focus();
  if (opened.damageRow >= 0) await boxes.ShowMessage(OpenErrorText(core, file.name, opened));
}

// Writes the document; true when it was written. Asks for a name when told to or when the
// document has none; where the browser can pick files, Save also asks once for the file to
// write to, since a file chosen in a file input cannot be written back.
async function SaveDat(askName) {
  let name = fDocument.fileName();
  let handle = fFileHandle;
  if (askName || name === '' || (handle === null && kCanPickFiles)) {
    if (kCanPickFiles) {
      handle = await PickSaveFile(name, texts.DatDefaultExt);
      if (handle === null) return false;
      name = handle.name;
    } else {
      const typed = await boxes.AskName(texts.DatDialogTitle, name);
      if (typed === null) return false;
      name = WithDefaultExt(typed);
      handle = null;
    }
  }
  // A file that could be read only in part is replaced only when the user says so.
  const question = fDocument.overwriteQuestion(name);
  if (question !== null) {
    if ((await boxes.Ask(question, false)) !== 'Yes') return false;
    fDocument.acceptPartlyRead();
  }
  const bytes = fDocument.saveToBytes();
  if (handle !== null) {
    try {
      await WriteFile(handle, bytes);
    } catch {
      await boxes.ShowMessage(Format(texts.CouldNotSaveDat, name));
      return false;
    }
  } else {
    Download(name, bytes);
  }
  fDocument.savedAs(name);
  fFileHandle = handle;
  return true;
}

async function About1Click() {
  await boxes.ShowMessage(texts.About);
}

async function btnAddClick() {
  const files = await ChooseFiles(byId('addInput'));
  if (files.length === 0) return;
  await AddFiles(files);
}

// A file that cannot be read ends the command there; the ones before it are added.
async function AddFiles(files) {
  const contents = [];
  let failure = null;
  for (const file of files) {
    try {
      contents.push(await ReadOrFail(file));
    } catch (error) {
      failure = error;
      break;
    }
  }
  try {
    if (contents.length > 0) fDocument.addBytes(contents, lbContents.SelectedRows());
  } finally {
    RefreshList();
  }
  if (failure) throw failure;
}

function btnDelClick() {
  fDocument.deleteRows(lbContents.SelectedRows());
  RefreshList();
}

function btnMoveUpClick() {
  const sel = fDocument.moveUp(lbContents.SelectedRows());
  RefreshList();
  lbContents.SelectRows(sel, false);
}

function btnMoveDownClick() {
  const sel = fDocument.moveDown(lbContents.SelectedRows());
  RefreshList();
  lbContents.SelectRows(sel, false);
}

async function btnExtractClick() {
  const rows = lbContents.SelectedRows();
  if (rows.length === 0) return;
  // Only a plain No writes every section under its proposed name; Yes and the close box both
  // leave the choice with the user, section by section.
  let askEach = true;
  if (fDocument.fileName() !== '' && rows.length >= 2) {
    askEach = (await boxes.Ask(texts.ManualNames, false)) !== 'No';
  }
  // Under their proposed names, the files go into one folder the user picks, where the
  // browser can write to folders; otherwise into one zip.
  if (!askEach && !kCanPickFiles) {
    const base = fDocument.fileName().replace(/\.[^./\\]*$/, '');
    DownloadZip(base + '.zip', rows.map((i) => ({ name: fDocument.proposedName(i), bytes: fDocument.bytes(i) })));
    return;
  }
  let folder = null;
  if (!askEach && kCanPickFiles) {
    folder = await PickFolder();
    if (folder === null) return;
  }
  const lines = fDocument.lines();
  for (const i of rows) {
    let name = fDocument.proposedName(i);
    let handle = null;
    if (askEach) {
      if (kCanPickFiles) {
        handle = await PickSaveFile(name, fDocument.isLevel(i) ? texts.LevelExtension : null);
        if (handle === null) continue;
        name = handle.name;
      } else {
        const typed = await boxes.AskName(texts.ExtractDialogTitle + lines[i], name);
        if (typed === null) continue;
        name = typed;
      }
    }
    try {
      const bytes = fDocument.bytes(i);
      if (handle !== null) await WriteFile(handle, bytes);
      else if (folder !== null) await WriteInFolder(folder, name, bytes);
      else Download(name, bytes);
    } catch {
      await boxes.ShowMessage(Format(texts.CouldNotSaveSection, core.twoDigits(i), name));
    }
  }
}

function Undo1Click() {
  const rows = fDocument.undo(lbContents.SelectedRows());
  if (rows === null) return;
  RefreshList();
  lbContents.SelectRows(rows);
}

function Redo1Click() {
  const rows = fDocument.redo(lbContents.SelectedRows());
  if (rows === null) return;
  RefreshList();
  lbContents.SelectRows(rows);
}

async function Replace1Click() {
  const rows = lbContents.SelectedRows();
  if (rows.length !== 1) return;
  const [file] = await ChooseFiles(byId('replaceInput'));
  if (!file) return;
  // A file that cannot be read changes nothing: the list stays as it is, selection and all.
  fDocument.replaceBytes(rows[0], await ReadOrFail(file));
  RefreshList();
  lbContents.SelectRows(rows);
}

function lbContentsDragDrop(rows, before) {
  const moved = fDocument.moveRows(rows, before);
  RefreshList();
  lbContents.SelectRows(moved);
}

const handlers = {
  New1: New1Click, Open1: Open1Click, Save1: () => SaveDat(false), SaveAs1: () => SaveDat(true),
  About1: About1Click, btnAdd: btnAddClick, btnDel: btnDelClick, btnMoveUp: btnMoveUpClick,
  btnMoveDown: btnMoveDownClick, btnExtract: btnExtractClick,
  // The context menu's entries for the buttons' commands run the buttons' handlers.
  Undo1: Undo1Click, Redo1: Redo1Click, Replace1: Replace1Click, Add1: btnAddClick,
  Delete1: btnDelClick, MoveUp1: btnMoveUpClick, MoveDown1: btnMoveDownClick,
  Extract1: btnExtractClick,
};
const Run = (id) => Guarded(handlers[id]);

new TMenuBar(byId('menubar'), Run);
const PopupMenu1 = new TPopupMenu(byId('PopupMenu1'), {
  enable: (id) => {
    const rows = lbContents.SelectedRows();
    const count = lbContents.RowCount;
    // A selected row moves unless it is at the edge it moves towards, and then the next one
    // does.
    const enabled = {
      Undo1: fDocument.canUndo(), Redo1: fDocument.canRedo(), Replace1: rows.length === 1,
      Add1: true, Delete1: rows.length > 0, MoveUp1: rows.length > 0 && rows.at(-1) > 0,
      MoveDown1: rows.length > 0 && rows[0] < count - 1, Extract1: rows.length > 0,
    };
    return enabled[id];
  },
  run: Run,
  returnFocus: byId('lbContents'),
});
for (const id of ['btnAdd', 'btnDel', 'btnMoveUp', 'btnMoveDown', 'btnExtract']) {
  byId(id).addEventListener('click', () => Run(id));
}

// A DAT file dropped anywhere but on the list opens, as Open does.
document.addEventListener('dragover', (event) => {
  if (event.dataTransfer && event.dataTransfer.types.includes('Files')) event.preventDefault();
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  const items = [...(event.dataTransfer?.items ?? [])].filter((item) => item.kind === 'file');
  const file = items.length > 0 ? items[0].getAsFile() : null;
  if (!file || !file.name.toLowerCase().endsWith(texts.DatDefaultExt)) return;
  // The dropped file's own handle, where the browser gives one, is where Save writes back.
  const handle = typeof items[0].getAsFileSystemHandle === 'function'
    ? items[0].getAsFileSystemHandle().catch(() => null) : Promise.resolve(null);
  Guarded(async () => {
    const fileHandle = await handle;
    await OpenAfterAsking(file, fileHandle && fileHandle.kind === 'file' ? fileHandle : null);
  });
});

ListenForLaunches((file, handle) => Guarded(() => OpenAfterAsking(file, handle)));
KeepOffline();
RefreshList();
byId('window').setAttribute('aria-busy', 'false');
byId('lbContents').focus();
document.documentElement.dataset.ready = 'true';
