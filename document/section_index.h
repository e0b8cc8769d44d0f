// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Where each section of a DAT file lies, found from the headers alone, and any one section
// decoded on its own: a command that needs a few sections of a large file decodes those and
// skips the others by their headers' sizes, and holds one section at a time.
#include <memory>
#include <vector>

#include "document/dat_document.h"
#include "document/dat_file.h"
#include "document/stored_sections.h"
#include "platform/stream.h"

namespace dat {

struct TSectionIndex {
  // The sections whose headers could be read, in order; offsets from the stream's start.
  std::vector<TStoredSection> sections;
  // What ended the walk before the end, as Open would report it: the row of the section whose
  // header cannot describe it or whose payload the file cuts short, with the decompressor's
  // message, or a tail too short for a header. A section whose payload is damaged is found
  // only when it is decoded (ReadIndexedSection).
  TOpenResult result;
};

// Walks the headers from the stream's start to its end. Reads 10 bytes a section.
[[nodiscard]] TSectionIndex IndexSections(TStream& source);

// Decodes the section that `stored` describes: its bytes, or the decompressor's error (a
// damaged payload, a checksum that does not match). Progress counts the bytes of its output
// decoded, about every megabyte, and once more when it is whole.
[[nodiscard]] std::unique_ptr<TDatSection> ReadIndexedSection(TStream& source,
                                                              const TStoredSection& stored,
                                                              const TProgress& progress = {});

}  // namespace dat
