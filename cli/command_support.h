// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// What several datpack commands share: opening and saving DAT files through the document with
// datpack's messages, the arguments every command takes, and row numbers.
//
// A command that rewrites a DAT file reads all of it first and refuses when any section is
// damaged: the window may keep the sections before a damaged one, but a script must not lose
// the rest of a file without being told.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/dat_source.h"
#include "document/dat_document.h"

namespace dat {

// The positional DAT file argument of every command, named FILE.dat unless the command has two.
void BindDatFile(CLI::App& command, std::string& path, std::string_view help,
                 std::string_view name = "FILE.dat");
// The --no-wait flag of the commands that rewrite a DAT file.
void BindNoWait(CLI::App& command, bool& no_wait);

// A rewrite holds the DAT file's lock from before it reads the file until it has replaced it,
// so two datpack rewrites of one file take turns instead of one losing the other's change.
// The second waits for the first, or, with --no-wait, fails at once. ECommandError when the
// file cannot be opened or locked.
void LockDat(TDatDocument& document, const std::string& path, bool no_wait);

// Opens `path` into the document. ECommandError when it cannot be opened.
[[nodiscard]] TOpenResult OpenDat(TDatDocument& document, const std::string& path,
                                  TCommandContext& context);
// Why an opened file may not be rewritten or called intact: the damaged section, or a tail
// too short for a section header, which the window shows as an empty last section; writing it
// back would turn bytes of unknown meaning into a real section.
[[nodiscard]] std::optional<TFailure> DamageOf(const TOpenResult& opened, int sections,
                                               const std::string& path);
// The same damage as the ECommandError of a command that needs the whole file intact.
void RefuseDamage(const TOpenResult& opened, int sections, const std::string& path);
// Opens `path` and refuses, with ECommandError, unless every section is intact.
[[nodiscard]] TDatDocument OpenIntact(const std::string& path, TCommandContext& context);
// The same for a rewrite: the file is locked first (LockDat) and stays locked until it is saved.
// "-" is refused: standard input cannot be rewritten.
[[nodiscard]] TDatDocument OpenToRewrite(const std::string& path, bool no_wait,
                                         TCommandContext& context);
// Reads the DAT file one section at a time, as a command that only looks needs it: `visit`
// sees each section, which is dropped after it.
[[nodiscard]] TOpenResult ReadEachSection(TDatSource& source, const TSectionVisitor& visit,
                                          TCommandContext& context);
// Saves the document under `path`, replacing the file in one step. ECommandError when it fails,
// and when another program (one that does not take the lock) changed the file while the
// command worked on it: nothing is written then.
void SaveDat(TDatDocument& document, const std::string& path, TCommandContext& context,
             TIfExists if_exists = TIfExists::Replace);
// The DAT file of the document's sections as bytes, for a command that writes them itself;
// `name` is what the progress line shows. ECommandError naming the section that failed.
[[nodiscard]] TByteBuffer PackBytes(TDatDocument& document, const std::string& name,
                                    TCommandContext& context);
// The files to add: as given, or sorted in natural order of their names (natural_order.h).
[[nodiscard]] std::vector<std::string> InputOrder(std::vector<std::string> files, bool sorted);
// Adds the files as sections, "-" from standard input. ECommandError naming the file that could
// not be read.
void AddFilesTo(TDatDocument& document, const std::vector<std::string>& files);

// The --json flag of the commands that can print JSON.
void BindJson(CLI::App& command, bool& json);
// What ended a command early, as its report's failure.
[[nodiscard]] TFailure FailureOf(const ECommandError& error);
// A message about one section, after its row as the window's list numbers it: "section #03: ".
[[nodiscard]] std::string SectionMessage(int index, std::string_view message);

// The list's number of a 0-based row without its "#": "03".
[[nodiscard]] std::string RowNumber(int index);
// The list's line of a row of the document: "#03: Fenlow Level (My Level)".
[[nodiscard]] std::string RowLine(const TDatDocument& document, int index);
// With -v, one line for each of `files`, added as the rows from `first_row` on.
void NameAdded(const std::vector<std::string>& files, int first_row,
               std::vector<std::string>& done);

// "1 section", "12 sections".
[[nodiscard]] std::string SectionCount(int count);

}  // namespace dat
