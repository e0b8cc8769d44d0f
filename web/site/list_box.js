// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The list of sections: a multi-selectable listbox that selects as the window's list does (a
// click selects one row, Shift+click a range from the last row clicked, Ctrl+click adds or
// removes a row; the arrow keys, Home, End, Page Up and Page Down move with the same
// modifiers, Space selects, Ctrl+Space toggles, Ctrl+A selects all).
//
// The list never reorders its own rows. Rows dragged within it are handed on with the gap they
// were dropped into (the row they are to land before, or the row count for the gap after the
// last row); files dropped on it are handed on as they came. A line marks the gap while rows
// are dragged.
//
// By touch: a tap adds a row to the selection or takes it out, as Ctrl+click does; a finger
// held still on a row opens the context menu there, as a right-click does; a finger that
// presses on a selected row and moves drags the selection. On the other rows a moving finger
// scrolls the list.
//
// Rows are as tall as their text: their heights are measured, never assumed.

// How far the pointer moves with the button down before a press becomes a drag.
const kDragDistance = 4;
// How long a finger is held still before it opens the context menu, in milliseconds.
const kLongPress = 500;

export class TListBox {
  constructor(element, { onRowsDragged, onFilesDropped, onContextMenu }) {
    this.element = element;
    this.onRowsDragged = onRowsDragged;
    this.onFilesDropped = onFilesDropped;
    this.onContextMenu = onContextMenu;
    this.selected = [];
    this.current = -1;
    this.anchor = -1;
    this.press = null;
    this.gap = -1;
    // When a long press last opened the context menu, to ignore the browser's own event for it.
    this.touchMenuAt = -Infinity;
    element.addEventListener('pointerdown', (event) => this.PointerDown(event));
    element.addEventListener('pointermove', (event) => this.PointerMove(event));
    element.addEventListener('pointerup', (event) => this.PointerUp(event));
    element.addEventListener('pointercancel', () => this.EndDrag());
    element.addEventListener('keydown', (event) => this.KeyDown(event));
    element.addEventListener('contextmenu', (event) => this.ContextMenu(event));
    element.addEventListener('dragover', (event) => this.FilesOver(event));
    element.addEventListener('dragleave', () => element.classList.remove('drop-target'));
    element.addEventListener('drop', (event) => this.FilesDropped(event));
  }

  // How many rows the list holds (one selection flag each).
  get RowCount() {
    return this.selected.length;
  }

  // Rows come back unselected and scrolled to the first.
  SetLines(lines) {
    const options = lines.map((line, row) => {
      const option = document.createElement('li');
      option.setAttribute('role', 'option');
      option.id = `row${row}`;
      option.textContent = line;
      return option;
    });
    this.element.replaceChildren(...options);
    this.selected = lines.map(() => false);
    this.current = -1;
    this.anchor = -1;
    this.element.removeAttribute('aria-activedescendant');
    this.Paint();
    this.element.scrollTop = 0;
  }

  SelectedRows() {
    const rows = [];
    this.selected.forEach((on, row) => on && rows.push(row));
    return rows;
  }

  // Exactly these rows selected; with `focus`, the keyboard goes on from the first of them,
  // and it is scrolled into view.
  SelectRows(rows, focus = true) {
    this.selected = this.selected.map(() => false);
    for (const row of rows) if (row >= 0 && row < this.RowCount) this.selected[row] = true;
    if (focus && rows.length > 0 && rows[0] >= 0 && rows[0] < this.RowCount) {
      this.SetCurrent(rows[0]);
      this.anchor = rows[0];
    }
    this.Paint();
  }

  // The keyboard goes on from this row, and it is scrolled into view.
  ShowRow(row) {
    if (row < 0 || row >= this.RowCount) return;
    this.SetCurrent(row);
    this.anchor = row;
    this.Paint();
  }

  Paint() {
    const options = this.element.children;
    for (let row = 0; row < options.length; ++row) {
      options[row].setAttribute('aria-selected', this.selected[row] ? 'true' : 'false');
      options[row].classList.toggle('current', row === this.current);
    }
  }

  SetCurrent(row) {
    this.current = row;
    if (row < 0) {
      this.element.removeAttribute('aria-activedescendant');
      return;
    }
    this.element.setAttribute('aria-activedescendant', `row${row}`);
    this.element.children[row].scrollIntoView({ block: 'nearest' });
  }

  RowAt(event) {
    const option = event.target.closest('[role="option"]');
    return option ? Number(option.id.slice(3)) : -1;
  }

  // What a click (or a key that moves to `row`) does to the selection.
  Choose(row, { shift, ctrl }) {
    if (shift && this.anchor >= 0) {
      const [low, high] = this.anchor < row ? [this.anchor, row] : [row, this.anchor];
      if (!ctrl) this.selected = this.selected.map(() => false);
      for (let r = low; r <= high; ++r) this.selected[r] = true;
    } else if (ctrl) {
      this.selected[row] = !this.selected[row];
      this.anchor = row;
    } else {
      this.selected = this.selected.map((_, r) => r === row);
      this.anchor = row;
    }
    this.SetCurrent(row);
    this.Paint();
  }

  PointerDown(event) {
    if (event.button !== 0) return;
    this.element.focus();
    const row = this.RowAt(event);
    if (row < 0) return;
    if (event.pointerType === 'touch') {
      this.press = {
        row, x: event.clientX, y: event.clientY, touch: true, menu: false, moved: false, dragging: false,
      };
      this.press.timer = setTimeout(() => this.LongPress(), kLongPress);
      return;
    }
    const modifiers = { shift: event.shiftKey, ctrl: event.ctrlKey || event.metaKey };
    // A press on a selected row keeps the selection until the button comes up, so that the
    // whole selection can be dragged; anything else selects at once.
    const keep = this.selected[row] && !modifiers.shift && !modifiers.ctrl;
    if (!keep) this.Choose(row, modifiers);
    this.press = { row, x: event.clientX, y: event.clientY, keep, dragging: false };
    this.element.setPointerCapture(event.pointerId);
  }

  PointerMove(event) {
    const press = this.press;
    if (!press) return;
    if (!press.dragging) {
      if (Math.hypot(event.clientX - press.x, event.clientY - press.y) < kDragDistance) return;
      press.moved = true;
      clearTimeout(press.timer);
      if (!this.selected[press.row] || press.menu) return;
      press.dragging = true;
    }
    this.MarkGap(this.GapAt(event.clientY));
  }

  PointerUp(event) {
    const press = this.press;
    if (!press) return;
    this.press = null;
    clearTimeout(press.timer);
    if (press.menu) return;
    if (press.dragging) {
      const gap = this.GapAt(event.clientY);
      this.MarkGap(-1);
      this.onRowsDragged(this.SelectedRows(), gap);
    } else if (press.touch) {
      // A finger that moved was not a tap.
      if (!press.moved) this.Choose(press.row, { shift: false, ctrl: true });
    } else if (press.keep) {
      this.Choose(press.row, { shift: false, ctrl: false });
    }
  }

  EndDrag() {
    if (this.press) clearTimeout(this.press.timer);
    this.press = null;
    this.MarkGap(-1);
  }

  // A finger held still: the context menu at the finger, over the row pressed, which is
  // selected alone first unless it already is selected.
  LongPress() {
    const press = this.press;
    if (!press || press.dragging) return;
    press.menu = true;
    this.touchMenuAt = performance.now();
    if (!this.selected[press.row]) this.Choose(press.row, { shift: false, ctrl: false });
    this.onContextMenu(press.x, press.y);
  }

  // The gap nearest to a point of the list: 0 above the first row, RowCount below the last.
  GapAt(clientY) {
    const options = this.element.children;
    for (let row = 0; row < options.length; ++row) {
      const box = options[row].getBoundingClientRect();
      if (clientY < box.top + box.height / 2) return row;
    }
    return this.RowCount;
  }

  // The height of a row, for paging: the first row's, as the rows of one font are alike.
  RowHeight() {
    return this.element.firstElementChild?.getBoundingClientRect().height || 1;
  }

  MarkGap(gap) {
    this.gap = gap;
    const options = this.element.children;
    for (let row = 0; row < options.length; ++row) {
      options[row].classList.toggle('gap-before', gap === row);
      options[row].classList.toggle('gap-after', gap === options.length && row === gap - 1);
    }
  }

  KeyDown(event) {
    const count = this.RowCount;
    const page = Math.max(1, Math.floor(this.element.clientHeight / this.RowHeight()) - 1);
    const from = this.current < 0 ? -1 : this.current;
    const moves = {
      ArrowUp: from - 1, ArrowDown: from + 1, Home: 0, End: count - 1,
      PageUp: from - page, PageDown: from + page,
    };
    const ctrl = event.ctrlKey || event.metaKey;
    if (event.key in moves) {
      event.preventDefault();
      if (count === 0) return;
      const row = from < 0 ? 0 : Math.max(0, Math.min(count - 1, moves[event.key]));
      if (ctrl && !event.shiftKey) {
        this.SetCurrent(row);
        this.Paint();
      } else {
        this.Choose(row, { shift: event.shiftKey, ctrl: false });
      }
    } else if (event.key === ' ') {
      event.preventDefault();
      if (count === 0) return;
      const row = Math.max(0, this.current);
      if (ctrl) {
        this.Choose(row, { shift: false, ctrl: true });
      } else {
        this.selected[row] = true;
        this.anchor = row;
        this.SetCurrent(row);
        this.Paint();
      }
    } else if (ctrl && event.key.toLowerCase() === 'a') {
      event.preventDefault();
      this.selected = this.selected.map(() => true);
      this.Paint();
    }
  }

  // A right-click opens the menu at the pointer; the menu key and Shift+F10 (which the browser
  // turns into this event too) at the current row.
  ContextMenu(event) {
    event.preventDefault();
    // A touch browser's own long-press menu event, after or before the page's own.
    if (this.press?.touch) {
      clearTimeout(this.press.timer);
      if (!this.press.menu) this.LongPress();
      return;
    }
    if (performance.now() - this.touchMenuAt < 1000) return;
    if (event.button !== 2) {
      const rect = (this.element.children[Math.max(0, this.current)] ?? this.element)
        .getBoundingClientRect();
      this.onContextMenu(rect.left + 4, rect.bottom);
      return;
    }
    const row = this.RowAt(event);
    // A right-click on a row that is not selected selects it alone, as in the window.
    if (row >= 0 && !this.selected[row]) this.Choose(row, { shift: false, ctrl: false });
    this.onContextMenu(event.clientX, event.clientY);
  }

  FilesOver(event) {
    if (!event.dataTransfer || !event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    event.stopPropagation();
    event.dataTransfer.dropEffect = 'copy';
    this.element.classList.add('drop-target');
  }

  FilesDropped(event) {
    if (!event.dataTransfer || !event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    event.stopPropagation();
    this.element.classList.remove('drop-target');
    this.onFilesDropped([...event.dataTransfer.files]);
  }
}
