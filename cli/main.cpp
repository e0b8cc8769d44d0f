// SPDX-License-Identifier: MIT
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
  return dat::TDatPack().Run(arguments.Count(), arguments.Values());
}
