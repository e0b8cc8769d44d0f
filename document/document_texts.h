// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Every text that the document layer shows to the user, in one table so a translation can
// replace it.
#include <string_view>

namespace dat::texts {

// The labels of the section kinds in the list rows.
inline constexpr std::string_view kUnknownFileType = "Unknown File Type";
inline constexpr std::string_view kFenlowLevel = "Fenlow Level";
inline constexpr std::string_view kTarnwickLevel = "Tarnwick Level";

// The parts of a list row around the label: "#01: Fenlow Level (My Level)",
// "#12: Unknown File Type (Size: 1536)".
inline constexpr std::string_view kLinePrefix = "#";
inline constexpr std::string_view kLineAfterNumber = ": ";
inline constexpr std::string_view kLineTitleOpen = " (";
inline constexpr std::string_view kLineSizeOpen = " (Size: ";
inline constexpr std::string_view kLineClose = ")";

// Proposed names of extracted sections: the start when no DAT file is named, and the
// extension given to level files.
inline constexpr std::string_view kUnnamedSectionBase = "section_";
inline constexpr std::string_view kLevelExtension = ".lvl";

// A DAT file that another program changed after the document read or last wrote it.
inline constexpr std::string_view kChangedOnDisk =
    "%s has been changed by another program since it was opened";

// A save that would replace a DAT file the document could read only part of; filled with its
// name.
inline constexpr std::string_view kPartlyRead =
    "%s could not be read completely: saving it would keep only the sections shown and drop "
    "the rest";

// A saved file that does not read back from the disk as the bytes that were saved; filled with
// its name.
inline constexpr std::string_view kNotWrittenBack = "%s does not hold the bytes that were saved";

// A compressed section that did not read back as its bytes; filled with its row as the list
// numbers it ("01" for the first).
inline constexpr std::string_view kSectionNotCompressed =
    "Section #%s could not be compressed correctly";

// Extract name templates ("{row} {title}{ext}"); filled with the template as given.
inline constexpr std::string_view kTemplateEmpty = "the name template is empty";
inline constexpr std::string_view kTemplateUnknownPlaceholder =
    "unknown placeholder \"%s\" in the name template \"%s\" (known: {row}, {index}, {title}, "
    "{kind}, {ext})";
inline constexpr std::string_view kTemplateOpenBrace =
    "the name template \"%s\" has a \"{\" without its \"}\"";
inline constexpr std::string_view kTemplateCloseBrace =
    "the name template \"%s\" has a \"}\" without its \"{\"";
inline constexpr std::string_view kTemplateSeparator =
    "the name template \"%s\" names a path; it may only name a file (no \"/\" or \"\\\")";
inline constexpr std::string_view kTemplateReserved =
    "the name template \"%s\" holds a character that file names may not hold (< > : \" | ? * "
    "or a control character)";

}  // namespace dat::texts
