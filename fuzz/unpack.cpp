// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Any bytes as a whole DAT file, read section by section until the end as the program opens
// a file; only the program's own errors may come out. Then each section again, once by the
// literal reader and once by the fast one: the bytes, the checksum and the error message
// must be the same, or the target aborts. The payload and the output of that comparison sit
// in buffers that end right at an inaccessible page, so a read or write past their end
// faults even without the sanitizers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codec/decompressor.h"
#include "codec/internal/payload_reader.h"
#include "document/dat_file.h"
#include "document/sections.h"
#include "platform/memory_stream.h"
#include "tests/support/bytes.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define DAT_GUARD_PAGES 1
#endif

namespace {

using dat::test_support::TBytes;

[[noreturn]] void Fail(const char* what, const std::string& literal, const std::string& fast) {
  std::fprintf(stderr, "fast and literal readers differ: %s\nliteral: %s\nfast:    %s\n", what,
               literal.c_str(), fast.c_str());
  std::abort();
}

// A buffer of any size whose last byte is followed by an inaccessible page. Grows by
// remapping; kept between inputs, as remapping for each would slow the fuzzer down.
class TGuardedBuffer {
 public:
  TGuardedBuffer() = default;
  TGuardedBuffer(const TGuardedBuffer&) = delete;
  TGuardedBuffer& operator=(const TGuardedBuffer&) = delete;
#ifdef DAT_GUARD_PAGES
  ~TGuardedBuffer() {
    if (map_ != nullptr) munmap(map_, map_size_);
  }

  std::span<std::uint8_t> Take(std::size_t size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t usable = (size + page - 1) / page * page;
    if (usable > usable_ || map_ == nullptr) {
      if (map_ != nullptr) munmap(map_, map_size_);
      // A guard page below as well, which catches reads far enough before the start.
      map_size_ = usable + 2 * page;
      map_ = mmap(nullptr, map_size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (map_ == MAP_FAILED) std::abort();
      if (usable > 0 &&
          mprotect(static_cast<std::uint8_t*>(map_) + page, usable, PROT_READ | PROT_WRITE) != 0) {
        std::abort();
      }
      usable_ = usable;
      top_ = static_cast<std::uint8_t*>(map_) + page + usable;
    }
    return {top_ - size, size};
  }

 private:
  void* map_ = nullptr;
  std::size_t map_size_ = 0;
  std::size_t usable_ = 0;
  std::uint8_t* top_ = nullptr;
#else
  std::span<std::uint8_t> Take(std::size_t size) {
    bytes_.assign(size, 0);
    return bytes_;
  }

 private:
  TBytes bytes_;
#endif
};

TGuardedBuffer payloadBuffer;
TGuardedBuffer outputBuffer;

struct TDecodeResult {
  std::uint32_t checksum = 0;
  TBytes output;
  std::optional<std::string> error;
};

TDecodeResult Decode(std::span<const std::uint8_t> payload, const dat::TSectionHeader& header,
                     bool fast) {
  const std::span<std::uint8_t> source = payloadBuffer.Take(payload.size());
  std::memcpy(source.data(), payload.data(), payload.size());
  const std::span<std::uint8_t> output = outputBuffer.Take(
      static_cast<std::size_t>(dat::DecodeWindowSize(header.CSize, header.BitCount, header.DSize)));
  TDecodeResult result;
  try {
    result.checksum = fast ? dat::DecodePayloadFast(source, output, header.BitCount, header.DSize)
                           : dat::DecodePayload(source, output, header.BitCount, header.DSize);
    result.output.assign(output.begin(), output.end());
  } catch (const dat::EDecompressError& error) {
    result.error = error.Message();
  }
  return result;
}

// UnpackSection from `offset` on, as a comparable text: result, target, source position,
// error class and message.
std::string Unpack(std::span<const std::uint8_t> file, dat::TDecodePath path) {
  dat::TMemoryStream source;
  source.Write(file);
  source.Seek(0);
  dat::TMemoryStream target;
  std::string outcome;
  try {
    outcome =
        "result " + std::to_string(dat::TDosDatDecompressor(path).UnpackSection(source, target));
  } catch (const dat::EDecompressError& error) {
    outcome = "EDecompressError " + error.Message();
  } catch (const dat::EReadError& error) {
    outcome = "EReadError " + error.Message();
  } catch (const dat::Exception& error) {
    outcome = "Exception " + error.Message();
  }
  outcome += " at " + std::to_string(source.Position()) + " target ";
  outcome.append(target.Bytes().begin(), target.Bytes().end());
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  {
    dat::TMemoryStream source;
    source.Write(file);
    source.Seek(0);
    dat::TSections sections;
    try {
      dat::ReadDatFile(source, sections);
    } catch (const dat::Exception&) {
    }
  }

  std::size_t offset = 0;
  while (offset < size) {
    const std::span<const std::uint8_t> rest = file.subspan(offset);
    const std::string literal = Unpack(rest, dat::TDecodePath::Literal);
    const std::string fast = Unpack(rest, dat::TDecodePath::Fast);
    if (literal != fast) Fail("unpacking a section", literal, fast);
    if (rest.size() < dat::format::kHeaderSize) break;

    dat::TSectionHeader header;
    try {
      header = dat::DecodeSectionHeader(rest.first<dat::format::kHeaderSize>());
    } catch (const dat::EDecompressError&) {
      break;
    }
    const std::size_t section_size =
        dat::format::kHeaderSize + static_cast<std::size_t>(header.CSize);
    if (section_size > rest.size()) break;
    const auto payload =
        rest.subspan(dat::format::kHeaderSize, static_cast<std::size_t>(header.CSize));
    const TDecodeResult literal_decode = Decode(payload, header, false);
    const TDecodeResult fast_decode = Decode(payload, header, true);
    if (literal_decode.error != fast_decode.error) {
      Fail("error", literal_decode.error.value_or("none"), fast_decode.error.value_or("none"));
    }
    if (!literal_decode.error) {
      if (literal_decode.checksum != fast_decode.checksum) {
        Fail("checksum", std::to_string(literal_decode.checksum),
             std::to_string(fast_decode.checksum));
      }
      if (literal_decode.output != fast_decode.output) Fail("output bytes", "", "");
    }
    offset += section_size;
  }
  return 0;
}
