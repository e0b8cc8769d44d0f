// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/dat_reader.h"

#include "document/section_names.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace dat {

// Serves a DAT file from one stream that the reader owns, either in a full pass or a row at a
// time. Construction notes the stream's position as the start, and Scan goes back there before it
// reads. The row calls share one index, built by whichever of them comes first, and use the same
// stream as a scan.
TDatReader::TDatReader(const std::string& path)
    : TDatReader(path, std::make_unique<TFileStream>(path, TFileStream::TMode::OpenRead)) {}

// The start is asked of stream_, since the parameter is already moved from; this needs stream_
// declared before start_.
TDatReader::TDatReader(std::string name, std::unique_ptr<TStream> stream)
    : name_(std::move(name)), stream_(std::move(stream)), start_(stream_->Position()) {}

TOpenResult TDatReader::Scan(const TSectionVisitor& visit, const TReadProgress& progress) {
  // A stream read only once is never asked to seek where it already is.
  if (stream_->Position() != start_) stream_->Seek(start_);
  return ScanDat(*stream_, visit, progress);
}

const TSectionIndex& TDatReader::Index() {
  if (!index_) index_ = IndexSections(*stream_);
  return *index_;
}

int TDatReader::ListedRows() {
  const TSectionIndex& index = Index();
  return static_cast<int>(index.sections.size()) + (index.result.tailBytes > 0 ? 1 : 0);
}

std::unique_ptr<TDatSection> TDatReader::Section(int row, const TProgress& progress) {
  // With 3 sections and a tail of 5 bytes ListedRows gives 4, but row 3 has no entry here and at()
  // throws.
  return ReadIndexedSection(*stream_, Index().sections.at(static_cast<std::size_t>(row)), progress);
}

std::string TDatReader::ProposedName(int row, std::span<const std::uint8_t> bytes,
                                     std::string_view folder) const {
  if (name_.empty()) return ProposedSectionName(ExtractBaseName({}, folder), row, bytes);
  const std::string base = ExtractBaseName(name_, {});
  std::string in_folder(folder);
  // A base of "in/levels" with the folder "out/" gives "out/levels".
  in_folder += std::string_view(base).substr(ExtractFilePath(base).size());
  return ProposedSectionName(in_folder, row, bytes);
}

}  // namespace dat
