// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include <string_view>
#include <vector>

#include "cli/dat_pack.h"
#include "platform/file_size_signal.h"
#include "platform/large_buffers.h"
#include "platform/program_arguments.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  dat::KeepStandardDescriptorsOpen();
  dat::UseUtf8StandardStreams();
  dat::IgnoreFileSizeSignal();
  dat::ReturnLargeBuffersWhenFreed();
  const dat::TProgramArguments arguments(argc, argv);
  std::vector<const char*> words(arguments.Values(), arguments.Values() + arguments.Count() + 1);
#ifdef _WIN32
  // "/?" asks a Windows program for its help: `datpack /?`, `datpack extract /?`.
  for (const char*& word : words) {
    if (word != nullptr && std::string_view(word) == "/?") word = "--help";
  }
#endif
  return dat::TDatPack().Run(arguments.Count(), words.data());
}
