// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/compressor.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "codec/bit_format.h"
#include "codec/codec_texts.h"
#include "codec/internal/chain_match_finder.h"
#include "codec/internal/chunked_encoding.h"
#include "codec/internal/greedy_walk.h"
#include "codec/internal/token_writer.h"
#include "platform/bytes.h"
#include "platform/errors.h"
#include "platform/format.h"
#include "platform/memory_stream.h"

namespace dat {
namespace {

// Both sizes in the header are read back as signed 32-bit numbers, so neither the input nor
// the section may exceed kLargestSectionInput.
[[noreturn]] void ThrowTooLarge(std::int64_t size) {
  throw ETooLarge(Format(texts::kSectionTooLarge, size, kLargestSectionInput));
}

// The section of an empty input: the literal step has no byte to take, so nothing is
// encoded; the reader wants at least one payload byte, whose value is then the checksum.
constexpr std::array<std::uint8_t, format::kMinSectionSize> kEmptySection = {
    8, 0, 0, 0, 0, 0, 0, 0, 0, format::kMinSectionSize, 0};

// The compressor's own finder, which takes every step on one thread, builds its links 256 Ki
// positions at a time: each block's scan covers two windows past it, so a larger block scans
// fewer positions twice (3 % of them rather than 12.5 %), which saved 2 to 4 % of one core's
// time on every kind of 16 MiB file; its links take 1.5 MiB instead of 0.4 MiB. The workers,
// one finder each, keep the finder's own block size.
constexpr std::int32_t kSerialBlock = 1 << 18;

}  // namespace

TDosDatCompressor::TDosDatCompressor(const TPackOptions& options)
    : TDosDatCompressor(std::make_unique<TChainMatchFinder>(TMatchLimits{}, kSerialBlock),
                        options) {}

TDosDatCompressor::TDosDatCompressor(std::unique_ptr<TMatchFinder> finder,
                                     const TPackOptions& options)
    : Finder(std::move(finder)), options_(options) {}

TDosDatCompressor::~TDosDatCompressor() = default;

std::int32_t TDosDatCompressor::PackSection(TStream& source, TStream& target) {
  const std::int64_t size = source.Remaining();
  if (size > kLargestSectionInput) ThrowTooLarge(size);
  TByteBuffer section;
  if (const auto* memory = dynamic_cast<const TMemoryStream*>(&source)) {
    const auto start = static_cast<std::size_t>(source.Position());
    section = PackSectionBytes(memory->Bytes().subspan(start, static_cast<std::size_t>(size)));
    source.Seek(source.Position() + size);
  } else {
    TByteBuffer input;
    try {
      input.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory();
    }
    source.ReadBuffer(input);
    section = PackSectionBytes(input);
  }
  target.Write(section);
  return static_cast<std::int32_t>(section.size());
}

std::int32_t TDosDatCompressor::PackSection(std::span<const std::uint8_t> input, TStream& target) {
  const TByteBuffer section = PackSectionBytes(input);
  target.Write(section);
  return static_cast<std::int32_t>(section.size());
}

TByteBuffer TDosDatCompressor::PackSectionBytes(std::span<const std::uint8_t> input) {
  const auto size = static_cast<std::int64_t>(input.size());
  if (size > kLargestSectionInput) ThrowTooLarge(size);
  if (size == 0) {
    if (progress_) progress_(0, 0);
    return TByteBuffer(kEmptySection.begin(), kEmptySection.end());
  }

  struct TGuard {
    TDosDatCompressor& self;
    ~TGuard() { self.Release(); }
  } guard{*this};

  parts_.clear();
  try {
    // The header goes in front of the payload, so the section is one buffer.
    Output.Reset(static_cast<std::size_t>(PayloadBound(size)), format::kHeaderSize);
    Finder->Reset(input);
    Encode(input);
    Output.Finish();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }

  const std::int64_t section_size = Output.OutIndex() + 1 + format::kHeaderSize;
  if (section_size > kLargestSectionInput) ThrowTooLarge(size);
  const std::uint8_t checksum = bytes::XorOf(Output.Payload());
  const auto bit_count = static_cast<std::uint8_t>(8 - Output.FreeBits());
  if (!parts_.empty()) {
    // The noted token ends begin parts; each part ends where the next begins, the last at the
    // stream's end.
    parts_.insert(parts_.begin(), TStreamPart{});
    for (std::size_t k = 0; k + 1 < parts_.size(); ++k) {
      parts_[k].end = parts_[k + 1].begin;
      parts_[k].endBit = parts_[k + 1].beginBit;
    }
    parts_.back().end = size;
    parts_.back().endBit = 8 * Output.OutIndex() + bit_count;
  }
  TByteBuffer section = Output.TakeBuffer();
  section[format::kBitCountOffset] = bit_count;
  section[format::kChecksumOffset] = checksum;
  bytes::StoreBigEndian32(&section[format::kDecompressedSizeOffset],
                          static_cast<std::uint32_t>(size));
  bytes::StoreBigEndian32(&section[format::kCompressedSizeOffset],
                          static_cast<std::uint32_t>(section_size));
  if (progress_) progress_(size, size);
  return section;
}

void TDosDatCompressor::Encode(std::span<const std::uint8_t> input) {
  const auto size = static_cast<std::int32_t>(input.size());
  const int threads = std::max(options_.threads, 1);
  std::int32_t chunk = options_.chunkSize;
  if (chunk <= 0) chunk = AutoChunkSize(size, threads);
  if (threads > 1 && size > chunk) {
    std::int32_t threads_after = options_.threadsAfter;
    if (threads_after < 0 && options_.chunkSize > 0) threads_after = 0;
    EncodeInChunks(input, *Finder, Output, parts_, threads, chunk, threads_after, &progress_,
                   &payload_so_far_);
    return;
  }
  TTokenWriter writer(Output, input.data());
  TProgressSteps steps(&progress_, size);
  const TPayloadSoFar* const payload_so_far = payload_so_far_ ? &payload_so_far_ : nullptr;
  const auto walk = [&](auto& finder) {
    if (!steps.Listening() && payload_so_far == nullptr) {
      static_cast<void>(Walk(finder, 0, size, writer));
      return;
    }
    // A step is taken wherever the walk stands, whatever came before, so the walk cut into
    // stretches takes the steps of the walk in one piece.
    for (std::int32_t position = 0; position < size;) {
      const auto stop = static_cast<std::int32_t>(
          std::min<std::int64_t>(size, std::int64_t{position} + kProgressStep));
      position = Walk(finder, position, stop, writer);
      steps.Passed(position);
      if (payload_so_far != nullptr) (*payload_so_far)(Output.WrittenPayload());
    }
  };
  // The program's finder by its own type, so that its calls are made directly (and inlined)
  // rather than through the interface.
  if (auto* chain = dynamic_cast<TChainMatchFinder*>(Finder.get())) {
    walk(*chain);
  } else {
    walk(*Finder);
  }
  writer.Flush();
}

void TDosDatCompressor::Release() {
  Finder->Reset({});
  Output.Release();
}

void PackSectionTo(TStream& source, TStream& target) {
  TDosDatCompressor compressor;
  static_cast<void>(compressor.PackSection(source, target));
}

void CheckSectionInputSize(std::int64_t size) {
  if (size > kLargestSectionInput) ThrowTooLarge(size);
}

}  // namespace dat