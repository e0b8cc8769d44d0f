// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/decompressor.h"

#include <array>
#include <memory>
#include <new>
#include <stdexcept>

#include "codec/codec_texts.h"
#include "codec/internal/payload_reader.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "platform/memory_stream.h"
#include "platform/uninitialized_array.h"

namespace dat {

namespace {

// Left uninitialised: the reader reads only output bytes it has written, and the payload is
// filled by the read.
std::unique_ptr<std::uint8_t[]> Allocate(std::int64_t size) {
  try {
    return MakeUninitializedArray<std::uint8_t>(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}

}  // namespace

std::int32_t TDosDatDecompressor::UnpackSection(TStream& source, TStream& target) {
  std::array<std::uint8_t, format::kHeaderSize> bytes{};
  if (source.Read(bytes) < bytes.size()) return 0;
  const TSectionHeader header = DecodeSectionHeader(bytes);

  // A payload cut short fails its read whatever else happens; skip what is there instead of
  // allocating the size the header claims. (A stream that reads as its bytes arrive holds as
  // much of the payload as there is once it has read ahead.)
  source.ReadAhead(header.CSize);
  if (header.CSize > source.Remaining()) {
    if (source.Position() < source.Size()) source.Seek(source.Size());
    throw EReadError();
  }
  // A payload already in memory is read where it is.
  std::unique_ptr<std::uint8_t[]> payload;
  std::span<const std::uint8_t> payload_bytes = source.HeldBytes(header.CSize);
  if (!payload_bytes.empty()) {
    source.Seek(source.Position() + header.CSize);
  } else {
    payload = Allocate(header.CSize);
    const std::span<std::uint8_t> read(payload.get(), static_cast<std::size_t>(header.CSize));
    source.ReadBuffer(read);
    payload_bytes = read;
  }
  // The output buffer holds only what the payload can produce (internal/payload_reader.h).
  const std::int32_t window = DecodeWindowSize(header.CSize, header.BitCount, header.DSize);
  const auto decode = [&](std::span<std::uint8_t> output_bytes) {
    const std::uint32_t checksum =
        path_ == TDecodePath::Literal
            ? DecodePayload(payload_bytes, output_bytes, header.BitCount, header.DSize)
            : DecodePayloadFast(payload_bytes, output_bytes, header.BitCount, header.DSize,
                                &progress_);
    if (checksum != header.Checksum) throw EChecksumError(std::string(texts::kChecksumError));
    // A section that decoded produced every output byte, so its buffer held all of them.
    if (window != header.DSize) throw std::logic_error("section output outgrew its bound");
    if (progress_) progress_(header.DSize, header.DSize);
  };

  // Appending to bytes in memory, the section is decoded into its final place, and taken
  // away again unless it decoded and its checksum matched.
  auto* memory = dynamic_cast<TMemoryStream*>(&target);
  if (memory != nullptr && static_cast<TStream*>(memory) != &source &&
      memory->Position() == memory->Size() && window == header.DSize) {
    const auto before = static_cast<std::size_t>(memory->Size());
    const std::span<std::uint8_t> output_bytes = memory->Extend(static_cast<std::size_t>(window));
    try {
      decode(output_bytes);
    } catch (...) {
      memory->Truncate(before);
      throw;
    }
    memory->Seek(static_cast<std::int64_t>(before) + header.DSize);
    return header.DSize;
  }
  const auto output = Allocate(window);
  const std::span<std::uint8_t> output_bytes(output.get(), static_cast<std::size_t>(window));
  decode(output_bytes);
  target.Write(output_bytes);
  return header.DSize;
}

void UnpackNextSection(TStream& source, TStream& target, const TCodecProgress& progress) {
  TDosDatDecompressor decompressor;
  decompressor.SetProgress(progress);
  static_cast<void>(decompressor.UnpackSection(source, target));
}

}  // namespace dat
