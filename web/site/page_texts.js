// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The texts that only the page shows, in one table so a translation can replace them; "%s" is
// filled in order, as the window's texts are. Everything else the page shows comes from the
// window's own tables through the binding.
export const kPageTexts = {
  // The tab's title: the file's name, marked while it has unsaved changes, before the
  // program's name ("*pack.dat - Tarnwick DAT Manager").
  TitleUnsavedMark: '*',
  TitleSeparator: ' - ',
  // Put before the reader's own message when a file opens with an error.
  NotADatFile: '%s is not a DAT file: its first section cannot be read, so nothing was loaded.',
  DamagedSection:
    'Section #%s of %s is damaged: it and the sections after it were not loaded. ' +
    'The list shows the sections before it; saving now writes only those.',
  // The label of the progress bar of work that lasts (opening, saving, adding a large file).
  WorkProgress: 'Working, please wait\u2026',
};
