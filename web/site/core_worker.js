// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The window's behaviour, its document and the codec, apart from the page: this worker owns
// the WebAssembly module, so that opening, compressing and saving a large pack never holds up
// the page, which keeps only the DOM. The page sends it calls ({call, method, args}), each
// answered by a reply ({reply, value} or {reply, error}); the window's own messages (rows to
// show, boxes, files to read and write, the end of a command) go to the page as they are
// posted ({posted}). File bytes cross as transferred buffers, never copied. Written to run as
// a module worker (the site) and bundled into a classic one (the one-file page, where a browser
// starts no module worker from a file:// page): so no await outside a function.
import DatCore from './dat_core.mjs';
import { OpenErrorText } from './open_message.js';

async function Start() {
  const datCore = await DatCore();

  // The module hands a failure back as the call's result, an Error, instead of throwing it out
  // of WebAssembly (binding_values.h says why).
  function Checked(result) {
    if (result instanceof Error) throw result;
    return result;
  }

  // The buffers a message can hand over instead of copying: its bytes, read or to be written.
  function Transfers(message) {
    return message?.bytes instanceof Uint8Array ? [message.bytes.buffer] : [];
  }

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

  const methods = {
    run: (control, selection) => fWindow.run(control, selection),
    openDropped: (name, selection) => fWindow.openDropped(name, selection),
    addDropped: (names, selection) => fWindow.addDropped(names, selection),
    dragDrop: (rows, before) => fWindow.dragDrop(rows, before),
    answer: (id, value) => fWindow.answer(id, value),
    enabled: (selection) => fWindow.enabled(selection),
    handed: (files) => fWindow.handed(files),
    errorDisplayText: (text) => datCore.errorDisplayText(text),
  };

  self.addEventListener('message', ({ data }) => {
    const { call, method, args } = data;
    try {
      self.postMessage({ reply: call, value: Checked(methods[method](...args)) });
    } catch (error) {
      self.postMessage({ reply: call, error: String(error?.message ?? error) });
    }
  });

  self.postMessage({
    ready: { texts: Checked(datCore.texts()), controlTexts: Checked(datCore.controlTexts()) },
  });
}

Start().catch((error) => self.postMessage({ failed: String(error?.message ?? error) }));
