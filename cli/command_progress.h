// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// What the progress line shows while a command reads, writes or extracts a DAT file, counted
// in bytes so that it moves inside a large section too. Where no line can be shown (standard
// error is no terminal, or -q), each gives no progress at all, so the document and the codec
// do no work for one.
#include <string>

#include "cli/progress_line.h"
#include "document/dat_document.h"
#include "document/dat_file.h"

namespace dat {

// Reading the DAT file `path`: the sections read, the file's bytes read of its size (only the
// bytes for standard input, whose size is unknown), the speed and the time left.
[[nodiscard]] TReadProgress ReadingLine(const std::string& path, TProgressLine& line);
// Writing the DAT file `path` (or standard output): the sections' bytes compressed of all of
// them, the speed and the time left.
[[nodiscard]] TProgress WritingLine(const std::string& path, TProgressLine& line);
// Extracting `sections` sections of the DAT file `path`: those written so far, their bytes
// decoded of all of theirs, the speed and the time left.
[[nodiscard]] TReadProgress ExtractingLine(const std::string& path, int sections,
                                           TProgressLine& line);

}  // namespace dat
