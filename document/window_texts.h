// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Every text that the window shows to the user, in one table so a translation can replace it.
// The desktop window and the web page both show them: neither front end has texts of its own.
// "%s" is filled in order by Format (platform/format.h); "\r" is a line break in a box.
#include <string_view>

namespace dat::texts {

inline constexpr std::string_view kWindowCaption = "Tarnwick DAT Manager";
inline constexpr std::string_view kContentsLabel = "DAT File Contents:";
inline constexpr std::string_view kAddButton = "Add";
inline constexpr std::string_view kDeleteButton = "Delete";
inline constexpr std::string_view kMoveUpButton = "Move Up";
inline constexpr std::string_view kMoveDownButton = "Move Down";
inline constexpr std::string_view kExtractButton = "Extract";

// What assistive technology (a screen reader) says for the list and the buttons.
inline constexpr std::string_view kContentsName = "DAT File Contents";
inline constexpr std::string_view kContentsDescription =
    "The sections of the open DAT file, one row each, numbered from 1. Drag selected rows to "
    "move them, or onto a folder to extract them there.";
inline constexpr std::string_view kAddDescription = "Adds files as new sections at the end";
inline constexpr std::string_view kDeleteDescription = "Removes the selected sections";
inline constexpr std::string_view kMoveUpDescription = "Moves each selected section one place up";
inline constexpr std::string_view kMoveDownDescription =
    "Moves each selected section one place down";
inline constexpr std::string_view kExtractDescription =
    "Writes each selected section to a file of its own";

inline constexpr std::string_view kFileMenu = "File";
inline constexpr std::string_view kNewItem = "New";
inline constexpr std::string_view kOpenItem = "Open...";
inline constexpr std::string_view kSaveItem = "Save";
inline constexpr std::string_view kSaveAsItem = "Save As...";
inline constexpr std::string_view kExitItem = "Exit";
inline constexpr std::string_view kHelpMenu = "Help";
inline constexpr std::string_view kAboutItem = "About...";

// Filled with the version of the build.
inline constexpr std::string_view kAbout =
    "Tarnwick DAT Manager\rVersion %s\r\rLists the sections of a DAT file and lets you add, "
    "delete, reorder and extract them, then saves the file with every section recompressed.";

inline constexpr std::string_view kDatDialogTitle = "Select DAT File";
inline constexpr std::string_view kDatFileTypes = "DAT File|*.dat";
inline constexpr std::string_view kDatDefaultExt = ".dat";
inline constexpr std::string_view kSaveFirst = "Do you want to save this file first?";
// Filled with the DAT file's name.
inline constexpr std::string_view kCouldNotSaveDat = "Error: Could not save to\r%s";
// Before a save over a DAT file that another program changed since it was opened or saved.
inline constexpr std::string_view kOverwriteChanged =
    "%s has been changed by another program since it was opened. Do you want to overwrite it?";
// Before a save over a DAT file that could be read only in part (damaged data after the
// sections shown, or a file that refused to be read); filled with its name and, in the first,
// the number of sections shown.
inline constexpr std::string_view kOverwritePartlyRead =
    "%s could not be read completely: saving keeps only the %d sections shown and drops the "
    "rest. Do you want to overwrite it?";
inline constexpr std::string_view kOverwritePartlyReadOne =
    "%s could not be read completely: saving keeps only the 1 section shown and drops the rest. "
    "Do you want to overwrite it?";

inline constexpr std::string_view kAddDialogTitle = "Select file(s) to add...";
inline constexpr std::string_view kAddFileTypes = "LVL Files|*.lvl|All files|*";
inline constexpr std::string_view kExtractFileTypes = "LVL File|*.lvl|Any file|*";
inline constexpr std::string_view kManualNames = "Do you want to manually choose filenames?";
// Followed by the section's row as the list shows it.
inline constexpr std::string_view kExtractDialogTitle = "Section ";
// Filled with the two-digit 0-based section number and the file name.
inline constexpr std::string_view kCouldNotSaveSection = "Could not save Section %s to\r%s";

// The list's context menu.
inline constexpr std::string_view kUndoItem = "Undo";
inline constexpr std::string_view kRedoItem = "Redo";
inline constexpr std::string_view kReplaceItem = "Replace...";
inline constexpr std::string_view kAddItem = "Add...";
inline constexpr std::string_view kDeleteItem = "Delete";
inline constexpr std::string_view kMoveUpItem = "Move Up";
inline constexpr std::string_view kMoveDownItem = "Move Down";
inline constexpr std::string_view kExtractItem = "Extract...";
// Filled with the row's two-digit number as the list shows it ("03" for row #03).
inline constexpr std::string_view kReplaceDialogTitle = "Select file to replace section %s with...";

// The buttons of the message boxes and the close box on their captions. The desktop window
// takes these words from its toolkit's standard buttons; the web page shows them from here.
inline constexpr std::string_view kYesButton = "Yes";
inline constexpr std::string_view kNoButton = "No";
inline constexpr std::string_view kCancelButton = "Cancel";
inline constexpr std::string_view kOkButton = "OK";
inline constexpr std::string_view kCloseBox = "Close";

// For a failure that carries no message of its own.
inline constexpr std::string_view kUnknownError = "An unexpected error occurred";

}  // namespace dat::texts
