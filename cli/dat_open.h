// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// How datpack opens and locks DAT files through the document, with datpack's messages.
//
// A command that rewrites a DAT file reads all of it first and refuses when any section is
// damaged: the window may keep the sections before a damaged one, but a script must not lose
// the rest of a file without being told.
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/dat_source.h"
#include "document/dat_document.h"

namespace dat {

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
// sees each, which is dropped after it.
[[nodiscard]] TOpenResult ReadEachSection(TDatSource& source, const TSectionVisitor& visit,
                                          TCommandContext& context);

}  // namespace dat
