// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// What the page says when a file opens with an error: which file and what was lost, so the
// user knows what to do, followed by the reader's own message as the window shows it.
import { kPageTexts } from './page_texts.js';

// `opened` is the document's answer to openBytes: the row of the section that did not read,
// and the reader's message.
export function OpenErrorText(core, name, opened) {
  const what = opened.damageRow === 0
    ? core.formatText(kPageTexts.NotADatFile, [name])
    : core.formatText(kPageTexts.DamagedSection, [core.twoDigits(opened.damageRow + 1), name]);
  return `${what}\r\r${core.errorDisplayText(opened.message)}`;
}
