// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The page as a skin of the window. The window's behaviour is the desktop windows' own, in C++
// compiled to WebAssembly (DatWindow), which runs in a worker with the document, so that the
// page stays responsive while a large pack is opened or saved: the page hands it each event of
// its controls with the list's selection, and shows what the window asks for in its messages:
// the rows and the selection, the message boxes, the file choosers, the files to read and
// write, the progress of long work. A message that wants an answer is answered when the user
// or the browser has; the command waits for it. One command at a time, as in the window: one
// given while another runs waits for it, and then runs once.
import { StartCore } from './core_start.js';
import { TBoxes } from './dialogs.js';
import { ListenForLaunches } from './launch_files.js';
import { TListBox } from './list_box.js';
import { TMenuBar, TPopupMenu } from './menus.js';
import { KeepOffline } from './offline.js';
import { TPageFiles } from './page_files.js';
import { kPageTexts } from './page_texts.js';
import { TProgressBar } from './progress_bar.js';
import { TUnsavedGuard } from './unsaved_guard.js';

// The worker and its calls, each answered by its reply.
const worker = StartCore();
const replies = new Map();
let lastCall = 0;
function Call(method, ...args) {
  const call = ++lastCall;
  return new Promise((resolve, reject) => {
    replies.set(call, { resolve, reject });
    worker.postMessage({ call, method, args });
  });
}
const { texts, controlTexts } = await new Promise((resolve, reject) => {
  worker.addEventListener('message', ({ data }) => {
    if (data.ready) resolve(data.ready);
    else if (data.failed) reject(new Error(data.failed));
    else if (data.posted) Show(data.posted);
    else if (replies.has(data.reply)) {
      const { resolve: done, reject: failed } = replies.get(data.reply);
      replies.delete(data.reply);
      if ('error' in data) failed(new Error(data.error));
      else done(data.value);
    }
  });
  worker.addEventListener('error', (event) => reject(event.error ?? new Error(event.message)));
});
const byId = (id) => document.getElementById(id);

byId('caption').textContent = texts.WindowCaption;
for (const [name, text] of Object.entries(controlTexts)) {
  const control = byId(name);
  if (control) control.textContent = text;
}

// The document's name and whether it is saved, as the window said when its last command ended.
const documentState = { name: '', isSaved: true, fileName() { return this.name; }, saved() { return this.isSaved; } };
const unsavedGuard = new TUnsavedGuard(documentState, texts.WindowCaption);
const boxes = new TBoxes(byId('dialogs'), texts);
// The window hears the size of each file handed to it, to refuse a pack too large for the page
// before it is read.
const files = new TPageFiles(byId('fileInput'), boxes, (handed) => {
  Call('handed', handed.map(({ file }) => ({ name: file.name, size: file.size }))).catch(console.error);
});
const progress = new TProgressBar(byId('progress'), byId('window'), kPageTexts.WorkProgress);
const lbContents = new TListBox(byId('lbContents'), {
  onRowsDragged: (rows, before) => Command(() => Call('dragDrop', rows, before)),
  onFilesDropped: (dropped) =>
    Command(() => Call('addDropped', files.Hand(dropped.map((file) => ({ file, handle: null }))), Selection())),
  onContextMenu: (x, y) => PopupMenu1.Popup(x, y),
});
const Selection = () => lbContents.SelectedRows();

// What the window's messages ask of the page: those with an id want an answer.
const requests = {
  message: ({ text }) => boxes.ShowMessage(text),
  error: ({ text }) => boxes.ShowMessage(text),
  ask: ({ text, withCancel }) => boxes.Ask(text, withCancel),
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
  busy: ({ busy }) => progress.Busy(busy),
  progress: ({ value }) => progress.Value(value),
  readFailed: ({ name }) => files.ReadFailed(name),
  ended: ({ fileName, saved }) => Ended(fileName, saved),
};

// A request that fails in the browser (a picker that could not open) is shown as the window
// shows an error, and answered as cancelled.
async function Answer(message) {
  let value = null;
  try {
    value = await requests[message.kind](message);
  } catch (error) {
    await boxes.ShowMessage(await Call('errorDisplayText', String(error?.message ?? error)));
  }
  await Call('answer', message.id, value ?? null);
}

// The window's messages, shown in the order it posted them.
function Show(message) {
  if (message.kind in views) views[message.kind](message);
  else Answer(message).catch((error) => console.error(error));
}

// The commands given and not yet run, and the end of the one that runs.
const waiting = [];
let ended = null;
function Ended(fileName, saved) {
  documentState.name = fileName;
  documentState.isSaved = saved;
  unsavedGuard.Refresh();
  const done = ended;
  ended = null;
  done?.();
  StartNext();
}

function StartNext() {
  if (ended !== null) return;
  const next = waiting.shift();
  if (!next) {
    byId('window').setAttribute('aria-busy', 'false');
    return;
  }
  byId('window').setAttribute('aria-busy', 'true');
  ended = next.resolve;
  const mine = ended;
  // A call the window refused ends its command here, unless it has ended already.
  next.start().catch((error) => {
    console.error(error);
    if (ended === mine) Ended(documentState.name, documentState.isSaved);
  });
}

// Runs a command once the commands before it have ended; resolves when it has ended.
function Command(start) {
  return new Promise((resolve) => {
    waiting.push({ start, resolve });
    StartNext();
  });
}

const Run = (id) => Command(() => Call('run', id, Selection()));
// A DAT file the page was given (dropped on it, or launched by the system): opened as Open
// opens it, after the save-first question.
const OpenGiven = (file, handle) => Command(() => Call('openDropped', files.Hand([{ file, handle }])[0], Selection()));

new TMenuBar(byId('menubar'), Run);
const PopupMenu1 = new TPopupMenu(byId('PopupMenu1'), {
  enabled: () => Call('enabled', Selection()),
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
