// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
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
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <string>
#endif

namespace dat {

namespace {

// Called before each read and write, so no separate set-up call has to come first; POSIX streams
// have no text mode to leave.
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
  // A short count means either the end of input or a failure, and only the stream's error flag
  // tells them apart.
  if (count < buffer.size() && std::ferror(stdin) != 0) throw EReadError();
  return count;
}

TByteBuffer ReadStandardInputUpTo(std::int64_t most) {
  TByteBuffer bytes;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  try {
    while (static_cast<std::int64_t>(bytes.size()) < most) {
      // The last request is cut so that the total never passes `most`: with 100000, the first asks
      // for 65536 bytes and the second for 34464. A `most` of 0 or less reads nothing.
      const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(
          static_cast<std::int64_t>(chunk.size()), most - static_cast<std::int64_t>(bytes.size())));
      const std::size_t count = ReadStandardInput(std::span(chunk).first(wanted));
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
      // Fewer bytes than asked for means the input has ended; asking again could make a terminal
      // wait for more typing.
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
  // Success may mean only that the bytes are buffered, so a full disk can first show in
  // FlushStandardOutput.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    throw EWriteError({}, errno);
  }
}

void FlushStandardOutput() {
  if (std::fflush(stdout) != 0) throw EWriteError({}, errno);
}

// Asks the descriptor, which knows nothing of bytes still in stdout's buffer: call
// FlushStandardOutput first to have them counted.
std::int64_t StandardOutputPosition() {
#ifdef _WIN32
  return _telli64(_fileno(stdout));
#else
  return ::lseek(fileno(stdout), 0, SEEK_CUR);
#endif
}

std::optional<bool> StandardOutputHolds(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 64 * 1024> chunk{};
  std::size_t checked = 0;
  bool same = true;
#ifdef _WIN32
  // A handle of its own on the same file, for reading: the one of standard output may be
  // open for writing only.
  const HANDLE output = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
  const HANDLE file =
      ReOpenFile(output, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  // This handle has a file pointer of its own, so standard output's position stays where it was.
  same = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
  while (same && checked < bytes.size()) {
    DWORD count = 0;
    const auto wanted = static_cast<DWORD>(std::min(chunk.size(), bytes.size() - checked));
    // A read of 0 bytes is the end of the file: the file is too short, and without this test the
    // loop would never advance.
    same = ReadFile(file, chunk.data(), wanted, &count, nullptr) != 0 && count > 0 &&
           std::equal(chunk.begin(), chunk.begin() + count, bytes.begin() + checked);
    checked += count;
  }
  CloseHandle(file);
#else
  // The file behind the descriptor, opened anew for reading: standard output is often open
  // for writing only (`> out.dat`).
  const std::string name = "/proc/self/fd/" + std::to_string(fileno(stdout));
  const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  while (same && checked < bytes.size()) {
    const std::size_t wanted = std::min(chunk.size(), bytes.size() - checked);
    // Short reads are fine, as the next one starts after the bytes checked: with offset 1000 and
    // 65536 checked, at 66536.
    const ssize_t count = ::pread(file, chunk.data(), wanted,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(checked)));
    // A read error or an early end gives false, not std::nullopt, which is kept for a file that
    // cannot be opened.
    same = count > 0 && std::equal(chunk.begin(), chunk.begin() + count, bytes.begin() + checked);
    if (count > 0) checked += static_cast<std::size_t>(count);
  }
  ::close(file);
#endif
  // With `bytes` empty no read takes place, and the answer is true once the file is open and
  // positioned.
  return same;
}

}  // namespace dat
