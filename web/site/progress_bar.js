// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The progress bar of the window's long work (opening, compressing and saving a pack): while
// the window works, the page shows that it is busy (the cursor), and once the work has lasted
// half a second a labelled progressbar with how far it has come, until the work is over. Work
// that tells no progress (adding files) shows the bar without a value, as ARIA has it for work
// of unknown length.
const kShowAfterMs = 500;

export class TProgressBar {
  // `bar` is the progressbar element, holding the label and the fill; `window` the element
  // marked while work runs.
  constructor(bar, window, label) {
    this.bar = bar;
    this.window = window;
    this.fill = bar.querySelector('.progress-fill');
    bar.querySelector('.progress-label').textContent = label;
    this.timer = null;
    this.Unknown();
  }

  Busy(busy) {
    clearTimeout(this.timer);
    this.timer = null;
    this.window.classList.toggle('working', busy);
    if (busy) {
      this.Unknown();
      this.timer = setTimeout(() => { this.bar.hidden = false; }, kShowAfterMs);
    } else {
      this.bar.hidden = true;
    }
  }

  Unknown() {
    this.bar.removeAttribute('aria-valuenow');
    this.fill.style.inlineSize = '0';
  }

  // `fraction`: 0 to 1.
  Value(fraction) {
    const percent = Math.round(Math.min(1, Math.max(0, fraction)) * 100);
    this.bar.setAttribute('aria-valuenow', String(percent));
    this.fill.style.inlineSize = `${percent}%`;
  }
}
