// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The menu bar and the list's context menu, as WAI-ARIA menus: the bar's entries open their
// menus with a click, Enter, Space or the down arrow; the arrows move within a menu and the
// left and right arrows between the bar's menus; Enter or Space chooses, Escape closes. A
// disabled entry (aria-disabled) can be reached but not chosen, as the window greys it.

function Items(menu) {
  return [...menu.querySelectorAll(':scope > [role="menuitem"]')];
}

function Chosen(item) {
  return item.getAttribute('aria-disabled') !== 'true';
}

// A menu's keys: `close` puts it away; `choose` runs an entry; `beside` moves to the bar's
// next (+1) or previous (-1) menu, where there is a bar.
function MenuKeys(menu, { close, choose, beside }) {
  menu.addEventListener('keydown', (event) => {
    const items = Items(menu);
    const at = items.indexOf(document.activeElement);
    const focus = (i) => items[(i + items.length) % items.length].focus();
    switch (event.key) {
      case 'ArrowDown': focus(at + 1); break;
      case 'ArrowUp': focus(at - 1); break;
      case 'Home': focus(0); break;
      case 'End': focus(items.length - 1); break;
      case 'ArrowRight': if (beside) beside(+1); break;
      case 'ArrowLeft': if (beside) beside(-1); break;
      case 'Escape': close(true); break;
      case 'Tab': close(false); return;
      case 'Enter':
      case ' ':
        if (at >= 0 && Chosen(items[at])) choose(items[at]);
        break;
      default: return;
    }
    event.preventDefault();
  });
  menu.addEventListener('click', (event) => {
    const item = event.target.closest('[role="menuitem"]');
    if (item && Chosen(item)) choose(item);
  });
}

// The menu bar. `run(id)` runs the entry of that id.
export class TMenuBar {
  constructor(bar, run) {
    this.bar = bar;
    this.run = run;
    this.heads = [...bar.querySelectorAll(':scope > li > [role="menuitem"]')];
    this.open = null;
    this.heads.forEach((head, index) => {
      const menu = document.getElementById(head.getAttribute('aria-controls'));
      head.addEventListener('click', () => (this.open === head ? this.Close(true) : this.Open(index, 0)));
      head.addEventListener('keydown', (event) => {
        const keys = { ArrowRight: +1, ArrowLeft: -1 };
        if (event.key in keys) {
          event.preventDefault();
          this.Focus(index + keys[event.key]);
        } else if (['ArrowDown', 'Enter', ' '].includes(event.key)) {
          event.preventDefault();
          this.Open(index, 0);
        } else if (event.key === 'ArrowUp') {
          event.preventDefault();
          this.Open(index, -1);
        }
      });
      head.addEventListener('pointerenter', () => {
        if (this.open && this.open !== head) this.Open(index, null);
      });
      MenuKeys(menu, {
        close: (refocus) => this.Close(refocus),
        choose: (item) => {
          this.Close(true);
          this.run(item.id);
        },
        beside: (step) => this.Open((index + step + this.heads.length) % this.heads.length, 0),
      });
    });
    document.addEventListener('pointerdown', (event) => {
      if (this.open && !this.bar.contains(event.target)) this.Close(false);
    });
  }

  // Roving focus along the bar: one entry is in the tab order.
  Focus(index) {
    const i = (index + this.heads.length) % this.heads.length;
    this.heads.forEach((head, k) => head.setAttribute('tabindex', k === i ? '0' : '-1'));
    if (this.open) this.Open(i, null);
    else this.heads[i].focus();
  }

  // Opens a menu with its entry `item` focused (-1 the last; null leaves focus on the bar).
  Open(index, item) {
    this.Close(false);
    const head = this.heads[index];
    const menu = document.getElementById(head.getAttribute('aria-controls'));
    this.heads.forEach((h, k) => h.setAttribute('tabindex', k === index ? '0' : '-1'));
    head.setAttribute('aria-expanded', 'true');
    menu.hidden = false;
    this.open = head;
    const items = Items(menu);
    if (item === null) head.focus();
    else items[(item + items.length) % items.length].focus();
  }

  Close(refocus) {
    if (!this.open) return;
    const head = this.open;
    head.setAttribute('aria-expanded', 'false');
    document.getElementById(head.getAttribute('aria-controls')).hidden = true;
    this.open = null;
    if (refocus) head.focus();
  }
}

// The list's context menu. `enabled()` resolves to whether each entry can act now, by its id;
// `run(id)` runs one.
export class TPopupMenu {
  constructor(menu, { enabled, run, returnFocus }) {
    this.menu = menu;
    this.enabled = enabled;
    this.returnFocus = returnFocus;
    // Each popup asks anew; only the last one asked opens.
    this.asked = 0;
    MenuKeys(menu, {
      close: (refocus) => this.Close(refocus),
      choose: (item) => {
        this.Close(true);
        run(item.id);
      },
      beside: null,
    });
    document.addEventListener('pointerdown', (event) => {
      if (!menu.hidden && !menu.contains(event.target)) this.Close(false);
    });
  }

  // Only here do entries show whether they can act: the buttons and the bar's entries always
  // can. The window answers once the work it does now (a save) is over.
  async Popup(x, y) {
    const asked = ++this.asked;
    const enabled = await this.enabled();
    if (asked !== this.asked) return;
    for (const item of Items(this.menu)) {
      item.setAttribute('aria-disabled', enabled[item.id] ? 'false' : 'true');
    }
    this.menu.hidden = false;
    const width = this.menu.offsetWidth;
    const height = this.menu.offsetHeight;
    this.menu.style.left = `${Math.max(0, Math.min(x, window.innerWidth - width)) + window.scrollX}px`;
    this.menu.style.top = `${Math.max(0, Math.min(y, window.innerHeight - height)) + window.scrollY}px`;
    Items(this.menu)[0].focus();
  }

  Close(refocus) {
    if (this.menu.hidden) return;
    this.menu.hidden = true;
    if (refocus) this.returnFocus.focus();
  }
}
