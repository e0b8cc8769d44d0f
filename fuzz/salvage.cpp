// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Any bytes as a damaged DAT file, salvaged. The report must cover every byte once, in order;
// each kept section must be one that the program's own reader reads, from exactly its bytes,
// to exactly the bytes salvage handed on; the sections the reader meets from the file's start
// (with bit counts of 1 to 8, the only ones salvage calls sound) must be the first ones kept;
// and salvaging the kept sections again, as the new file holds them, must lose nothing.
// Otherwise the target aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "codec/bit_format.h"
#include "codec/decompressor.h"
#include "codec/section_salvage.h"
#include "platform/memory_stream.h"
#include "tests/support/bytes.h"

namespace {

using dat::test_support::TBytes;

[[noreturn]] void Fail(const char* what, std::int64_t offset) {
  std::fprintf(stderr, "salvage: %s (offset %lld)\n", what, static_cast<long long>(offset));
  std::abort();
}

// The reader's result for a section at the start of `bytes`: its decoded bytes, or nothing.
bool ReadSection(std::span<const std::uint8_t> bytes, TBytes& decoded, std::int64_t& consumed) {
  dat::TMemoryStream source;
  source.Write(bytes);
  source.Seek(0);
  dat::TMemoryStream target;
  try {
    if (bytes.size() < static_cast<std::size_t>(dat::format::kHeaderSize)) return false;
    static_cast<void>(dat::TDosDatDecompressor().UnpackSection(source, target));
  } catch (const dat::Exception&) {
    return false;
  }
  decoded.assign(target.Bytes().begin(), target.Bytes().end());
  consumed = source.Position();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  std::vector<TBytes> kept_bytes;
  const dat::TSalvageReport report = dat::SalvageSections(
      file, [&](int row, const dat::TSalvageEntry&, std::span<const std::uint8_t> bytes) {
        if (row != static_cast<int>(kept_bytes.size())) Fail("rows out of order", row);
        kept_bytes.emplace_back(bytes.begin(), bytes.end());
      });

  std::int64_t at = 0;
  TBytes out;
  std::size_t kept = 0;
  for (const dat::TSalvageEntry& entry : report.entries) {
    if (entry.offset != at || entry.size <= 0) Fail("entries do not tile the file", at);
    at += entry.size;
    if (at > static_cast<std::int64_t>(size)) Fail("entry past the end", entry.offset);
    if (entry.state != dat::TSalvageEntry::TState::Kept) continue;
    const auto section =
        file.subspan(static_cast<std::size_t>(entry.offset), static_cast<std::size_t>(entry.size));
    TBytes decoded;
    std::int64_t consumed = 0;
    if (!ReadSection(section, decoded, consumed) || consumed != entry.size) {
      Fail("a kept section does not read as one", entry.offset);
    }
    if (kept >= kept_bytes.size() || decoded != kept_bytes[kept]) {
      Fail("kept bytes differ from the reader's", entry.offset);
    }
    ++kept;
    out.insert(out.end(), section.begin(), section.end());
  }
  if (at != static_cast<std::int64_t>(size) || kept != kept_bytes.size()) {
    Fail("entries do not cover the file", at);
  }

  // The reader's own walk from the start, as far as it reads sound sections.
  std::int64_t offset = 0;
  for (const dat::TSalvageEntry& entry : report.entries) {
    TBytes decoded;
    std::int64_t consumed = 0;
    const auto rest = file.subspan(static_cast<std::size_t>(offset));
    if (!ReadSection(rest, decoded, consumed)) break;
    const std::uint8_t bit_count = rest[dat::format::kBitCountOffset];
    if (bit_count < 1 || bit_count > 8) break;
    if (entry.state != dat::TSalvageEntry::TState::Kept || entry.offset != offset ||
        entry.size != consumed) {
      Fail("a section the reader reads from the start was not kept", offset);
    }
    offset += consumed;
  }

  const dat::TSalvageReport again = dat::SalvageSections(out);
  if (!again.Complete() || again.KeptCount() != static_cast<int>(kept)) {
    Fail("the kept sections do not salvage whole", 0);
  }
  return 0;
}
