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

void MakeBinary(std::FILE* stream) {
#ifdef _WIN32
  static_cast<void>(_setmode(_fileno(stream), _O_BINARY));
#else
  static_cast<void>(stream);
#endif
}

}  // namespace

std::size_t ReadStandardInput(std::span<std::uint8_t> buffer) {
  MakeBinary(stdin);
  const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), stdin);
  if (count < buffer.size() && std::ferror(stdin) != 0) throw EReadError();
  return count;
}

TByteBuffer ReadStandardInputUpTo(std::int64_t most) {
  TByteBuffer bytes;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  try {
    while (static_cast<std::int64_t>(bytes.size()) < most) {
      const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(
          static_cast<std::int64_t>(chunk.size()), most - static_cast<std::int64_t>(bytes.size())));
      const std::size_t count = ReadStandardInput(std::span(chunk).first(wanted));
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
      if (count < wanted) break;
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  } catch (const std::length_error&) {
    throw EOutOfMemory();
  }
  return bytes;
}

void WriteStandardOutput(std::span<const std::uint8_t> bytes) {
  MakeBinary(stdout);
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    throw EWriteError({}, errno);
  }
}

}  // namespace dat
