// SPDX-License-Identifier: MIT
#include "cli/dat_pack.h"
#include "platform/file_size_signal.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  dat::UseUtf8StandardStreams();
  dat::IgnoreFileSizeSignal();
  const dat::TProgramArguments arguments(argc, argv);
  return dat::TDatPack().Run(arguments.Count(), arguments.Values());
}
