// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// How datpack writes a document's sections, through the document, with datpack's messages.
#include <string>

#include "cli/command.h"
#include "document/dat_document.h"
#include "platform/byte_buffer.h"

namespace dat {

// Saves the document under `path`, replacing the file in one step. ECommandError when it fails,
// and when another program (one that does not take the lock) changed the file while the
// command worked on it: nothing is written then.
void SaveDat(TDatDocument& document, const std::string& path, TCommandContext& context,
             TIfExists if_exists = TIfExists::Replace);
// The DAT file of the document's sections as bytes, for a command that writes them itself;
// `name` is what the progress line shows. ECommandError naming the section that failed.
[[nodiscard]] TByteBuffer PackBytes(TDatDocument& document, const std::string& name,
                                    TCommandContext& context);

}  // namespace dat
