// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/dat_source.h"

#include <algorithm>

#include "cli/cli_texts.h"
#include "cli/command_error.h"
#include "codec/compressor.h"
#include "document/dat_document.h"
#include "platform/errors.h"
#include "platform/format.h"
#include "platform/standard_input_stream.h"
#include "platform/standard_streams.h"

namespace dat {

namespace ct = texts::cli;

// Lets commands read a named file or standard input the same way, with IsStandardInput telling
// them apart. LoadInput yields a section from either, and TDatSource a stream. The two checks
// throw usage errors for names that cannot work, and need only the paths to do so.
bool IsStandardInput(std::string_view path) {
  return path == kStandardInputName;
}

void CheckStandardInputOnce(const std::vector<std::string>& paths) {
  if (std::count_if(paths.begin(), paths.end(),
                    [](const std::string& path) { return IsStandardInput(path); }) > 1) {
    throw ECommandError(TExitCode::Usage, {}, std::string(ct::kStandardInputTwice));
  }
}

void RefuseStandardInput(const std::string& path) {
  if (IsStandardInput(path)) {
    throw ECommandError(TExitCode::Usage, path, std::string(ct::kStandardInputNotWritable));
  }
}

std::shared_ptr<TDatSection> LoadInput(const std::string& path) {
  if (!IsStandardInput(path)) return LoadSectionFile(path);
  // One byte more than a section holds tells that there were too many: the input is refused
  // then, however much more would follow (`yes` never ends).
  TByteBuffer bytes = ReadStandardInputUpTo(kLargestSectionInput + 1);
  if (static_cast<std::int64_t>(bytes.size()) > kLargestSectionInput) {
    throw ETooLarge(Format(ct::kStandardInputTooLarge, kLargestSectionInput));
  }
  return std::make_shared<TDatSection>(std::move(bytes));
}

TDatSource::TDatSource(std::string path, TPasses passes) : path_(std::move(path)) {
  try {
    if (FromStandardInput()) {
      auto stream = std::make_unique<TStandardInputStream>(
          passes == TPasses::One ? TStandardInputStream::TBehind::Drop
                                 : TStandardInputStream::TBehind::Keep);
      // Its first byte now, so that standard input that cannot be read at all is refused as a
      // file that cannot be opened, not as a damaged first section.
      stream->ReadAhead(1);
      reader_ = std::make_unique<TDatReader>(std::string(), std::move(stream));
    } else {
      reader_ = std::make_unique<TDatReader>(path_);
    }
  } catch (const Exception& error) {
    throw FileFailure(path_, error);
  }
}

}  // namespace dat
