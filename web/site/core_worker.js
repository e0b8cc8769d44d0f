// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The window's behaviour, its document and the codec, apart from the page: this worker owns
// the WebAssembly module, so that opening, compressing and saving a large pack never holds up
// the page, which keeps only the DOM. The page sends it calls ({call, method, args}), each
// answered by a reply ({reply, value} or {reply, error}); the window's own messages (rows to
// show, boxes, files to read and write, the end of a command) go to the page as they are
// posted ({posted}). A file to read comes as the browser's File, read here; the bytes of a
// file to write go as a transferred buffer or a Blob, never copied on the page. Written to run
// as a module worker (the site) and bundled into a classic one (the one-file page, where a
// browser starts no module worker from a file:// page): so no await outside a function.
import DatCore from './dat_core.mjs';
import { OpenErrorText } from './open_message.js';

// The module hands a failure back as the call's result, an Error, instead of throwing it out
// of WebAssembly (binding_values.h says why).
function Checked(result) {
  if (result instanceof Error) throw result;
  return result;
}

// The buffers a message can hand over instead of copying: the bytes of a file to write.
function Transfers(message) {
  return message?.bytes instanceof Uint8Array ? [message.bytes.buffer] : [];
}

async function Start() {
  const datCore = await DatCore();

  // The module's texts for the page's own messages, throwing as JavaScript does.
  const core = {
    formatText: (pattern, args) => Checked(datCore.formatText(pattern, args)),
    twoDigits: (value) => Checked(datCore.twoDigits(value)),
    errorDisplayText: (text) => Checked(datCore.errorDisplayText(text)),
  };

  // What the window posts goes to the page at once: it may post while a long command still runs
  // (the progress of a save). A damaged Open's message is made here, where the texts are. Called
  // from inside the module, so nothing may be thrown back into it.
  function Post(message) {
    let shown = message;
    try {
      if (message.kind === 'openDamage') {
        shown = { kind: 'message', id: message.id, text: OpenErrorText(core, message.name, message) };
      } else if (message.kind === 'writeDat') {
        // The DAT file goes to a download or a picked file as a Blob: made here, the copy of a
        // large pack's bytes into it does not hold up the page.
        shown = { ...message, bytes: new Blob([message.bytes], { type: 'application/octet-stream' }) };
      }
      self.postMessage({ posted: shown }, Transfers(shown));
    } catch (error) {
      console.error(error);
    }
  }
  const fWindow = new datCore.DatWindow({ post: Post });

  // The answer to a read: the file's bytes, moved into the module by the window, or why it
  // could not be read, which the page hears of too.
  async function AnswerRead(id, file) {
    let answer;
    try {
      answer = { bytes: new Uint8Array(await file.arrayBuffer()) };
    } catch (error) {
      answer = { reason: String(error?.message ?? error) };
      Post({ kind: 'readFailed', name: file.name });
    }
    return fWindow.answer(id, answer);
  }

  const methods = {
    run: (control, selection) => fWindow.run(control, selection),
    openDropped: (name, selection) => fWindow.openDropped(name, selection),
    addDropped: (names, selection) => fWindow.addDropped(names, selection),
    dragDrop: (rows, before) => fWindow.dragDrop(rows, before),
    answer: (id, value) => (value?.file instanceof Blob ? AnswerRead(id, value.file) : fWindow.answer(id, value)),
    enabled: (selection) => fWindow.enabled(selection),
    handed: (files) => fWindow.handed(files),
    errorDisplayText: (text) => datCore.errorDisplayText(text),
  };

  self.addEventListener('message', async ({ data }) => {
    const { call, method, args } = data;
    try {
      self.postMessage({ reply: call, value: Checked(await methods[method](...args)) });
    } catch (error) {
      self.postMessage({ reply: call, error: String(error?.message ?? error) });
    }
  });

  self.postMessage({
    ready: { texts: Checked(datCore.texts()), controlTexts: Checked(datCore.controlTexts()) },
  });
}

Start().catch((error) => self.postMessage({ failed: String(error?.message ?? error) }));
