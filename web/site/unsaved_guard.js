// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// What the page does about unsaved changes outside its own questions: the tab's title names
// the file and marks it while it has unsaved changes, as a desktop application's title bar
// does (the page's own caption stays the program's name), and closing the tab or leaving the
// page asks first, but only then.
import { kPageTexts } from './page_texts.js';

export class TUnsavedGuard {
  // `doc` answers fileName() and saved(); `caption` is the program's name.
  constructor(doc, caption) {
    this.doc = doc;
    this.caption = caption;
    window.addEventListener('beforeunload', (event) => {
      if (this.doc.saved()) return;
      event.preventDefault();
      // Older browsers ask only when the event has a return value.
      event.returnValue = '';
    });
    this.Refresh();
  }

  // Called after every command, since any of them may name the file or change it.
  Refresh() {
    const t = kPageTexts;
    const name = this.doc.fileName().split(/[/\\]/).pop();
    const mark = this.doc.saved() ? '' : t.TitleUnsavedMark;
    document.title = name === '' ? mark + this.caption : `${mark}${name}${t.TitleSeparator}${this.caption}`;
  }
}
