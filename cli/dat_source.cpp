// SPDX-License-Identifier: MIT
#include "cli/dat_source.h"

#include <algorithm>
#include <limits>

#include "cli/cli_texts.h"
#include "cli/command_error.h"
#include "codec/compressor.h"
#include "document/dat_document.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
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
  // One byte more than a section holds tells that there were too many.
  TStandardInput input = ReadStandardInput(kLargestSectionInput + 1);
  // Checked before the section takes the bytes, so an input that is too large throws and no
  // section is made.
  CheckSectionInputSize(input.total);
  auto section = std::make_shared<TDatSection>();
  section->Assign(std::move(input.bytes));
  return section;
}

TDatSource::TDatSource(std::string path) : path_(std::move(path)) {
  try {
    if (FromStandardInput()) {
      auto memory = std::make_unique<TMemoryStream>();
      // Held in memory, the input can be rewound, which FactsOf relies on when it seeks back to
      // read the headers.
      memory->Assign(ReadStandardInput(std::numeric_limits<std::int64_t>::max()).bytes);
      stream_ = std::move(memory);
    } else {
      stream_ = std::make_unique<TFileStream>(path_, TFileStream::TMode::OpenRead);
    }
  } catch (const Exception& error) {
    // Names `path_`, since the parameter has been moved from. Throwing here also means that a
    // finished object has its `stream_` set, so Stream can dereference it without a test.
    throw ECommandError(TExitCode::Failure, path_, error.Message());
  }
}

}  // namespace dat
