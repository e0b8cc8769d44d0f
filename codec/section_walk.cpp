// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/section_walk.h"

#include <array>
#include <utility>

#include "codec/bit_format.h"
#include "codec/decompressor.h"
#include "platform/errors.h"

namespace dat {

namespace {

THeaderWalkEnd Stopped(THeaderWalkEnd::TStop stop, std::string message, std::exception_ptr error) {
  THeaderWalkEnd end;
  end.stop = stop;
  end.message = std::move(message);
  end.error = std::move(error);
  return end;
}

}  // namespace

THeaderWalkEnd WalkSectionHeaders(TStream& source, TStreamErrors stream_errors,
                                  const THeaderVisitor& visit) {
  using TStop = THeaderWalkEnd::TStop;
  std::array<std::uint8_t, format::kHeaderSize> bytes{};
  for (;;) {
    source.ReadAhead(format::kHeaderSize);
    const std::int64_t left = source.Remaining();
    if (left == 0) return {};
    // The reader takes such a tail for an empty last section; it is not one.
    if (left < format::kHeaderSize) {
      THeaderWalkEnd end;
      end.stop = TStop::ShortTail;
      end.tailBytes = left;
      return end;
    }
    try {
      const std::int64_t offset = source.Position();
      source.ReadBuffer(bytes);
      const THeaderReading reading = ReadSectionHeader(bytes);
      if (reading.fault != THeaderFault::None) {
        const std::string message = HeaderFaultMessage(reading);
        return Stopped(TStop::BadHeader, message,
                       std::make_exception_ptr(EDecompressError(message)));
      }
      // The same error as the reader's for a payload the file cuts short.
      source.ReadAhead(reading.header.CSize);
      if (reading.header.CSize > source.Remaining()) {
        return Stopped(TStop::CutShort, EReadError().Message(),
                       std::make_exception_ptr(EReadError()));
      }
      visit(offset, reading.header);
      source.Seek(source.Position() + reading.header.CSize);
    } catch (const Exception& error) {
      if (stream_errors == TStreamErrors::Raise) throw;
      return Stopped(TStop::StreamError, error.Message(), std::current_exception());
    }
  }
}

}  // namespace dat
