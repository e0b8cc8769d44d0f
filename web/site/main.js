// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The page as a skin of the window. The window's behaviour is the desktop windows' own, in C++
// compiled to WebAssembly (DatWindow): the page hands it each event of its controls with the
// list's selection, and shows what the window asks for in its messages: the rows and the
// selection, the message boxes, the file choosers, the files to read and write. A message
// that wants an answer is answered when the user or the browser has; the command waits for
// it. One command at a time: while one runs, the page is busy and takes no other.
import DatCore from './dat_core.mjs';
import { TBoxes } from './dialogs.js';
import { ListenForLaunches } from './launch_files.js';
import { TListBox } from './list_box.js';
import { TMenuBar, TPopupMenu } from './menus.js';
import { KeepOffline } from './offline.js';
import { OpenErrorText } from './open_message.js';
import { TPageFiles } from './page_files.js';
import { TUnsavedGuard } from './unsaved_guard.js';

// The core hands a failure back as the call's result, an Error, instead of throwing it out of
// WebAssembly; it is thrown here.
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
const byId = (id) => document.getElementById(id);

byId('caption').textContent = texts.WindowCaption;
for (const [name, text] of Object.entries(core.controlTexts())) {
  const control = byId(name);
  if (control) control.textContent = text;
}

// The document's name and whether it is saved, as the window said when its last command ended.
const documentState = { name: '', isSaved: true, fileName() { return this.name; }, saved() { return this.isSaved; } };
const unsavedGuard = new TUnsavedGuard(documentState, texts.WindowCaption);
const boxes = new TBoxes(byId('dialogs'), texts);
const files = new TPageFiles(byId('fileInput'), boxes);
const lbContents = new TListBox(byId('lbContents'), {
  onRowsDragged: (rows, before) => Command((w) => w.dragDrop(rows, before)),
  onFilesDropped: (dropped) =>
    Command((w) => w.addDropped(files.Hand(dropped.map((file) => ({ file, handle: null }))), Selection())),
  onContextMenu: (x, y) => PopupMenu1.Popup(x, y),
});
const Selection = () => lbContents.SelectedRows();

// What the window's messages ask of the page: those with an id want an answer.
const requests = {
  message: ({ text }) => boxes.ShowMessage(text),
  error: ({ text }) => boxes.ShowMessage(text),
  ask: ({ text, withCancel }) => boxes.Ask(text, withCancel),
  openDamage: ({ name, damageRow, message }) => boxes.ShowMessage(OpenErrorText(core, name, { damageRow, message })),
  open: (m) => files.open(m),
  save: (m) => files.save(m),
  read: (m) => files.read(m),
  canWriteBack: (m) => files.canWriteBack(m),
  writeDat: (m) => files.writeDat(m),
  beginProposed: (m) => files.beginProposed(m),
  writeSection: (m) => files.writeSection(m),
  endProposed: () => files.endProposed(),
};
const views = {
  rows: ({ rows }) => lbContents.SetLines(rows),
  select: ({ rows }) => lbContents.SelectRows(rows, false),
  show: ({ row }) => lbContents.ShowRow(row),
  focus: () => byId('lbContents').focus(),
  ended: ({ fileName, saved }) => Ended(fileName, saved),
};

// A request that fails in the browser (a picker that could not open) is shown as the window
// shows an error, and answered as cancelled.
async function Answer(message) {
  let value = null;
  try {
    value = await requests[message.kind](message);
  } catch (error) {
    await boxes.ShowMessage(core.errorDisplayText(String(error?.message ?? error)));
  }
  fWindow.answer(message.id, value ?? null);
}

// The window posts its messages while it runs; they are shown in order once it has returned.
const posted = [];
function Post(message) {
  posted.push(message);
  if (posted.length === 1) queueMicrotask(ShowPosted);
}
function ShowPosted() {
  for (const message of posted.splice(0)) {
    if (message.kind in views) views[message.kind](message);
    else Answer(message);
  }
}
const fWindow = Checked(new datCore.DatWindow({ post: Post }));

let ended = null;
function Ended(fileName, saved) {
  documentState.name = fileName;
  documentState.isSaved = saved;
  unsavedGuard.Refresh();
  byId('window').setAttribute('aria-busy', 'false');
  const done = ended;
  ended = null;
  done?.();
}

// Starts a command unless one runs; resolves when it has ended.
function Command(start) {
  if (ended !== null) return Promise.resolve();
  byId('window').setAttribute('aria-busy', 'true');
  const finished = new Promise((resolve) => { ended = resolve; });
  const failed = (error) => {
    console.error(error);
    Ended(documentState.name, documentState.isSaved);
  };
  try {
    Promise.resolve(start(fWindow)).catch(failed);
  } catch (error) {
    failed(error);
  }
  return finished;
}

const Run = (id) => Command((w) => w.run(id, Selection()));
// A DAT file the page was given (dropped on it, or launched by the system): opened as Open
// opens it, after the save-first question.
const OpenGiven = (file, handle) => Command((w) => w.openDropped(files.Hand([{ file, handle }])[0], Selection()));

new TMenuBar(byId('menubar'), Run);
const PopupMenu1 = new TPopupMenu(byId('PopupMenu1'), {
  enable: (id) => fWindow.enabled(Selection())[id],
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
  handle.then((given) => OpenGiven(file, given && given.kind === 'file' ? given : null));
});

ListenForLaunches(OpenGiven);
KeepOffline();
byId('window').setAttribute('aria-busy', 'false');
byId('lbContents').focus();
document.documentElement.dataset.ready = 'true';
