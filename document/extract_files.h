// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Writing sections to files, as Extract does, a batch of files at a time (TAtomicFileBatch) so
// that the waits for the disk are shared. The sections come one at a time from the caller, so
// one that reads them from a DAT file as they are needed holds one section at a time.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "document/dat_section.h"
#include "platform/errors.h"

namespace dat {

// One file to write: its name and the section whose bytes it takes.
struct TExtractFile {
  std::string name;
  std::shared_ptr<const TDatSection> section;
};

enum class TExtractOutcome {
  Written,
  // An existing file of that name (or anything else with that name) was kept, as asked.
  Kept,
  Failed,
};

struct TExtractOptions {
  // Keep whatever already has a file's name instead of replacing it.
  bool keepExisting = false;
};

// Gives file k, or throws the error (an Exception) that file k fails with.
using TExtractSource = std::function<TExtractFile(std::size_t k)>;
// Hears of file k once its batch is in place (in order): what became of it, and the error
// when it failed.
using TExtractDone = std::function<void(std::size_t k, TExtractOutcome, const Exception*)>;

// Writes files 0 to count - 1. An existing file gives way only to a complete copy; one file
// that fails does not stop the others. `source` is called in order, each section dropped once
// its bytes are in their temporary file.
void ExtractFiles(std::size_t count, const TExtractSource& source, const TExtractOptions& options,
                  const TExtractDone& done);

}  // namespace dat
