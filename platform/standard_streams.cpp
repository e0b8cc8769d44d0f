// SPDX-License-Identifier: MIT
#include "platform/standard_streams.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "platform/errors.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace dat {

namespace {

// POSIX has no text mode, so only Windows needs the switch, and it must come before the first byte
// is transferred.
void MakeBinary(std::FILE* stream) {
#ifdef _WIN32
  static_cast<void>(_setmode(_fileno(stream), _O_BINARY));
#else
  static_cast<void>(stream);
#endif
}

}  // namespace

TStandardInput ReadStandardInput(std::int64_t most) {
  MakeBinary(stdin);
  TStandardInput input;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  try {
    while (const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), stdin)) {
      // With `most` at 100000 and full chunks, the first keeps 65536 bytes and the second 34464;
      // from then on room is 0 and bytes are only counted, so memory stays bounded while total
      // keeps growing.
      const auto room = static_cast<std::size_t>(
          std::max<std::int64_t>(0, most - static_cast<std::int64_t>(input.bytes.size())));
      const std::size_t kept = std::min(count, room);
      input.bytes.insert(input.bytes.end(), chunk.begin(), chunk.begin() + kept);
      input.total += static_cast<std::int64_t>(count);
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  } catch (const std::length_error&) {
    throw EOutOfMemory();
  }
  // fread returns 0 at the end and on an error alike; only this tells them apart.
  if (std::ferror(stdin) != 0) throw EReadError();
  return input;
}

void WriteStandardOutput(std::span<const std::uint8_t> bytes) {
  MakeBinary(stdout);
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    throw EWriteError({}, errno);
  }
}

}  // namespace dat
