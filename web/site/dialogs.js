// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The message boxes: modal alertdialogs with the window's application title as caption and a
// close box. A question returns the button pressed ("Yes", "No", "Cancel") or "Closed" for the
// close box; Enter answers Yes, Escape answers Cancel where there is one and No otherwise. A
// name box (the page's stand-in for a save dialog where the browser has no save picker)
// returns the name typed, or null when cancelled.

export class TBoxes {
  constructor(layer, texts) {
    this.layer = layer;
    this.texts = texts;
    this.count = 0;
  }

  // The text of a box: the tables mark a line break with a carriage return.
  static Lines(text) {
    return text.replaceAll('\r', '\n');
  }

  // answers: the buttons' answers in order; the first is the default.
  Open({ text, answers, escape, field = null }) {
    const t = this.texts;
    const words = { Yes: t.YesButton, No: t.NoButton, Cancel: t.CancelButton, OK: t.OkButton };
    const id = `box${++this.count}`;
    const veil = document.createElement('div');
    veil.className = 'veil';
    const box = document.createElement('div');
    box.className = 'box';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    box.setAttribute('aria-labelledby', `${id}-caption`);
    box.setAttribute('aria-describedby', `${id}-text`);
    const caption = document.createElement('div');
    caption.className = 'box-caption';
    const title = document.createElement('span');
    title.id = `${id}-caption`;
    title.textContent = t.BoxCaption;
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'box-close';
    close.setAttribute('aria-label', t.CloseBox);
    close.textContent = '\u00d7';
    caption.append(title, close);
    const message = document.createElement('p');
    message.className = 'box-text';
    message.id = `${id}-text`;
    message.textContent = TBoxes.Lines(text);
    box.append(caption, message);
    let input = null;
    if (field !== null) {
      input = document.createElement('input');
      input.type = 'text';
      input.className = 'box-field';
      input.value = field;
      input.setAttribute('aria-labelledby', `${id}-text`);
      input.spellcheck = false;
      box.append(input);
    }
    const row = document.createElement('div');
    row.className = 'box-buttons';
    const buttons = answers.map((answer) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = words[answer];
      button.dataset.answer = answer;
      row.append(button);
      return button;
    });
    box.append(row);
    veil.append(box);
    const focused = document.activeElement;
    this.layer.append(veil);
    (input ?? buttons[0]).focus();
    if (input) input.select();

    return new Promise((resolve) => {
      const finish = (answer) => {
        veil.remove();
        if (focused && focused.isConnected) focused.focus();
        resolve({ answer, value: input ? input.value : null });
      };
      close.addEventListener('click', () => finish('Closed'));
      for (const button of buttons) {
        button.addEventListener('click', () => finish(button.dataset.answer));
      }
      box.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') {
          event.preventDefault();
          finish(escape);
        } else if (event.key === 'Enter' && (event.target === input || !event.target.matches('button'))) {
          event.preventDefault();
          finish(answers[0]);
        } else if (event.key === 'Tab') {
          // Focus stays in the box while it is open.
          const stops = [...box.querySelectorAll('button, input')];
          const at = stops.indexOf(document.activeElement);
          const next = (at + (event.shiftKey ? stops.length - 1 : 1)) % stops.length;
          event.preventDefault();
          stops[next].focus();
        }
      });
    });
  }

  async Ask(text, withCancel) {
    const answers = withCancel ? ['Yes', 'No', 'Cancel'] : ['Yes', 'No'];
    return (await this.Open({ text, answers, escape: withCancel ? 'Cancel' : 'No' })).answer;
  }

  async ShowMessage(text) {
    await this.Open({ text, answers: ['OK'], escape: 'OK' });
  }

  // The name box: OK with a name that is not blank gives the name.
  async AskName(text, proposed) {
    const { answer, value } = await this.Open({
      text, answers: ['OK', 'Cancel'], escape: 'Cancel', field: proposed,
    });
    return answer === 'OK' && value.trim() !== '' ? value.trim() : null;
  }
}
