// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A DAT file that a command only reads, open from its start: read through section by section
// (Scan), each section dropped after it is seen, or found by its headers (Index) and any one
// section decoded at its row (Section). Either way memory is bounded by the largest section,
// not the file.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/dat_document.h"
#include "document/section_index.h"
#include "platform/stream.h"

namespace dat {

class TDatReader {
 public:
  // The file at `path`. EFOpenError when it cannot be opened (a FIFO, a socket or a device:
  // "Not a regular file").
  explicit TDatReader(const std::string& path);
  // A DAT file that the caller opened as a stream (standard input), read from its position
  // on. `name` is the file's name, empty when it has none: the proposed names are then those
  // of an unnamed document.
  TDatReader(std::string name, std::unique_ptr<TStream> stream);

  [[nodiscard]] const std::string& Name() const { return name_; }

  // Reads every section from the start, as Open does: `visit` sees each, and none is kept.
  // Damage is in the result. A second scan reads the file again from its start, which a
  // stream that can be read only once cannot do.
  [[nodiscard]] TOpenResult Scan(const TSectionVisitor& visit, const TReadProgress& progress = {});

  // Where each section lies, from the headers alone; walked once, on the first call.
  [[nodiscard]] const TSectionIndex& Index();
  // The number of the rows the list would show: the indexed sections, and a short tail as one
  // empty row more.
  [[nodiscard]] int ListedRows();
  // The section at a row of the index, decoded; the decompressor's error (a damaged payload,
  // a checksum that does not match) when it cannot be. Progress as ReadIndexedSection's.
  [[nodiscard]] std::unique_ptr<TDatSection> Section(int row, const TProgress& progress = {});

  // The name Extract proposes for the section at `row`, whose bytes are `bytes`, written into
  // `folder` (with its trailing separator; empty for the current folder): the file's name
  // without its folder and extension there, or "section_" for a file without a name.
  [[nodiscard]] std::string ProposedName(int row, std::span<const std::uint8_t> bytes,
                                         std::string_view folder) const;

 private:
  std::string name_;
  std::unique_ptr<TStream> stream_;
  std::int64_t start_ = 0;
  std::optional<TSectionIndex> index_;
};

}  // namespace dat
