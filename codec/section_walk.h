// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A walk over a DAT file's section headers that decodes nothing: each header is read and its
// payload skipped by the size it gives, as the reader would pass over it.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "codec/section_header.h"
#include "platform/stream.h"

namespace dat {

// Where the walk stopped, and why.
struct THeaderWalkEnd {
  enum class TStop {
    End,          // the stream ended after a whole section (or held none)
    ShortTail,    // 1 to 9 bytes were left, too few for a header
    BadHeader,    // a header that cannot describe a section
    CutShort,     // a payload that the stream cuts short
    StreamError,  // the stream failed (only where the walk ends at it, TStreamErrors)
  };
  TStop stop = TStop::End;
  std::int64_t tailBytes = 0;  // ShortTail: the bytes left
  // BadHeader, CutShort, StreamError: what the reader raises there, and its message.
  std::string message;
  std::exception_ptr error;
};

// What a stream's own error (a read that fails) does to the walk: goes on to the caller, or
// ends the walk as an error of the section being read.
enum class TStreamErrors { Raise, EndTheWalk };

// Sees each section whose header and payload the stream holds: the header's offset in the
// stream and what it says.
using THeaderVisitor = std::function<void(std::int64_t offset, const TSectionHeader& header)>;

// Walks the headers from the stream's position to the first place where no whole section
// follows, and says what is there. Reads 10 bytes a section.
THeaderWalkEnd WalkSectionHeaders(TStream& source, TStreamErrors stream_errors,
                                  const THeaderVisitor& visit);

}  // namespace dat
