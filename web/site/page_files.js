// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The window's files on the page: what its file dialogs show and where the bytes it reads and
// writes come from and go. The window names files; the page holds what stands behind each
// name: a file the browser handed over (chosen in a file input, dropped, launched), a file
// picked to save into, the folder or the zip that sections written under their proposed names
// go into, or a download. Each method answers one message of the window (page_window.cpp).
import {
  Download, kCanPickFiles, PickFolder, PickSaveFile, WriteFile, WriteInFolder,
} from './file_access.js';
import { DownloadZip } from './zip_download.js';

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

export class TPageFiles {
  // `input` is the file input that stands in for the open dialogs; `boxes` shows the name box
  // that stands in for a save dialog where the browser has no save picker; `onHand(entries)`
  // hears of the files each dialog or drop hands over.
  constructor(input, boxes, onHand) {
    this.input = input;
    this.boxes = boxes;
    this.onHand = onHand;
    // The files the last dialog or drop handed over, by name, until the window reads them.
    this.handed = new Map();
    // The files the last save dialog picked to write into, by name.
    this.targets = new Map();
    // The document's file: its name and, where the browser gave one, the handle Save writes
    // back to.
    this.documentFile = null;
    // Where the sections of an Extract under proposed names go: {folder} or {zip, entries}.
    this.batch = null;
  }

  // Files from a dialog or a drop ({file, handle}, the handle null where there is none); gives
  // the names the window knows them by.
  Hand(entries) {
    this.onHand(entries);
    this.handed = new Map();
    for (const entry of entries) {
      const same = this.handed.get(entry.file.name) ?? [];
      same.push(entry);
      this.handed.set(entry.file.name, same);
    }
    return entries.map((entry) => entry.file.name);
  }

  // The open dialogs: a file input, limited to the default extension where there is one.
  async open({ accept, multiSelect }) {
    this.input.accept = accept;
    this.input.multiple = multiSelect;
    const files = await ChooseFiles(this.input);
    return this.Hand(files.map((file) => ({ file, handle: null })));
  }

  // A save dialog: the browser's save picker where there is one, else the name box. A typed
  // name is marked so, for the window to add the default extension it lacks.
  async save({ title, fileName, extension }) {
    if (kCanPickFiles) {
      const handle = await PickSaveFile(fileName, extension || null);
      if (handle === null) return null;
      this.targets = new Map([[handle.name, handle]]);
      return { name: handle.name, typed: false };
    }
    const typed = await this.boxes.AskName(title, fileName);
    return typed === null ? null : { name: typed, typed: true };
  }

  // The file itself goes to the window, which reads it beside the page: copying a large
  // pack's bytes into memory would hold up the page's thread.
  read({ name, opened }) {
    const entry = this.handed.get(name)?.shift() ?? null;
    if (opened) this.documentFile = entry === null ? null : { name, handle: entry.handle };
    return entry === null ? { reason: 'The file was not handed to the page.' } : { file: entry.file };
  }

  // The window could not read the file `name` that read() handed over.
  ReadFailed(name) {
    if (this.documentFile?.name === name) this.documentFile = null;
  }

  // Save asks where to write unless the browser gave the page the document's file to write
  // back to; a browser that can only download never has one, and downloads again.
  canWriteBack({ name }) {
    return !kCanPickFiles || (this.documentFile?.name === name && this.documentFile.handle !== null);
  }

  async writeDat({ name, bytes }) {
    const handle = this.Target(name) ?? (this.documentFile?.name === name ? this.documentFile.handle : null);
    if (!(await this.Store(handle, name, bytes))) return false;
    this.documentFile = { name, handle };
    return true;
  }

  // Under their proposed names, the sections go into one folder the user picks, where the
  // browser can write to folders; otherwise into one zip named after the DAT file.
  async beginProposed({ datName }) {
    if (!kCanPickFiles) {
      this.batch = { zip: datName.replace(/\.[^./\\]*$/, '') + '.zip', entries: [] };
      return true;
    }
    const folder = await PickFolder();
    this.batch = folder === null ? null : { folder };
    return folder !== null;
  }

  async writeSection({ name, bytes, proposed }) {
    if (!proposed) return this.Store(this.Target(name), name, bytes);
    if (this.batch.entries) {
      this.batch.entries.push({ name, bytes });
      return true;
    }
    try {
      await WriteInFolder(this.batch.folder, name, bytes);
      return true;
    } catch {
      return false;
    }
  }

  endProposed() {
    if (this.batch?.entries) DownloadZip(this.batch.zip, this.batch.entries);
    this.batch = null;
  }

  // The handle the last save dialog picked for `name`, once.
  Target(name) {
    const handle = this.targets.get(name) ?? null;
    this.targets.delete(name);
    return handle;
  }

  // Into the file picked, or downloaded where there is none; false when it could not be written.
  async Store(handle, name, bytes) {
    try {
      if (handle !== null) await WriteFile(handle, bytes);
      else Download(name, bytes);
      return true;
    } catch {
      return false;
    }
  }
}
