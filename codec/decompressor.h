// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Reading one compressed section back into its bytes.
#include <cstdint>
#include <span>

#include "codec/bit_format.h"
#include "codec/codec_progress.h"
#include "codec/section_header.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace dat {

// Damaged section data: a token that would read before the payload's first byte, write
// outside the output or copy from outside it, or a header that cannot describe a section.
class EDecompressError : public EDamagedData {
 public:
  using EDamagedData::EDamagedData;
};

// The reader needed bits from before the payload's first byte: the payload ends too soon for
// the tokens it holds. Everyone else takes it as the EDecompressError it is; a scan that
// decodes only the last part of a payload learns from it that the part was too short to tell.
class EPayloadExhausted : public EDecompressError {
 public:
  using EDecompressError::EDecompressError;
};

// A section that decoded but whose bytes do not give the checksum its header stores.
class EChecksumError : public EDamagedData {
 public:
  using EDamagedData::EDamagedData;
};

// Which reader decodes the payload. Both give the same bytes and the same errors; the literal
// one is kept to check the fast one against.
enum class TDecodePath { Fast, Literal };

class TDosDatDecompressor {
 public:
  explicit TDosDatDecompressor(TDecodePath path = TDecodePath::Fast) : path_(path) {}

  // Reads exactly one section at the source's position and writes its bytes into the target
  // at the target's position. Returns the number of bytes written, or 0 when fewer than 10
  // bytes (a header) were left; those are consumed. Writes nothing to the target unless the
  // whole section decoded and its checksum matched.
  std::int32_t UnpackSection(TStream& source, TStream& target);
  // Told how many bytes of each section's output have been produced (codec_progress.h); the
  // last call, with done == total, only once the section decoded and its checksum matched.
  // None by default.
  void SetProgress(TCodecProgress progress) { progress_ = std::move(progress); }

 private:
  TDecodePath path_;
  TCodecProgress progress_;
};

// One section through a decompressor made for it alone; the byte count is not needed.
void UnpackNextSection(TStream& source, TStream& target, const TCodecProgress& progress = {});

}  // namespace dat
