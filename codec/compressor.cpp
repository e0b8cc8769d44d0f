// SPDX-License-Identifier: MIT
#include "codec/compressor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "codec/bit_format.h"
#include "codec/chain_match_finder.h"
#include "codec/codec_texts.h"
#include "platform/bytes.h"
#include "platform/errors.h"
#include "platform/format.h"
#include "platform/memory_stream.h"
#include "platform/ordered_work.h"

namespace dat {
namespace {

// Both sizes in the header are read back as signed 32-bit numbers.
constexpr std::int64_t kLargestStored = std::numeric_limits<std::int32_t>::max();
static_assert(kLargestStored == kLargestSectionInput);

[[noreturn]] void ThrowTooLarge(std::int64_t size) {
  throw ETooLarge(Format(texts::kSectionTooLarge, {size, kLargestStored}));
}

// The section of an empty input: the literal step has no byte to take, so nothing is
// encoded; the reader wants at least one payload byte, whose value is then the checksum.
constexpr std::array<std::uint8_t, format::kMinSectionSize> kEmptySection = {
    8, 0, 0, 0, 0, 0, 0, 0, 0, format::kMinSectionSize, 0};

// On several threads each chunk is at least this long (shorter ones cost more in walks
// across their edges and in links built twice at their starts than they gain: on 15 threads
// a 1 MiB section saves in half the time with chunks of 64 KiB as with 256 KiB, and no
// faster with 32 KiB), and there are about this many per thread, so that a slow chunk does
// not hold up the others.
// Chunks are also at most this long: the steps of the chunks walked ahead of the true walk
// wait in memory, four bytes per step.
constexpr std::int32_t kSmallestAutoChunk = 64 * 1024;
constexpr std::int32_t kLargestAutoChunk = 1 << 20;
constexpr std::int64_t kChunksPerThread = 6;
// Chunks a whole number per thread, so that the last round keeps every thread busy: as many
// per thread as fit at the smallest size, at most kChunksPerThread. Their size is a multiple
// of 4096 bytes, so that where the input begins with a run of one byte, whose steps are all
// 256 long, the true walk lands on each chunk's start and the walks meet there at once.
[[nodiscard]] std::int32_t AutoChunkSize(std::int32_t size, int threads) {
  const std::int64_t per_thread = std::clamp<std::int64_t>(
      size / (std::int64_t{threads} * kSmallestAutoChunk), 1, kChunksPerThread);
  const std::int64_t chunks = threads * per_thread;
  constexpr std::int64_t kAlign = 4096;
  const std::int64_t chunk =
      ((std::int64_t{size} + chunks - 1) / chunks + kAlign - 1) / kAlign * kAlign;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(chunk, kSmallestAutoChunk, kLargestAutoChunk));
}

// The finder that walks across chunk edges builds its links a short block at a time: each
// walk covers a few steps only.
constexpr std::int32_t kEdgeWalkBlock = 4096;

// Writes the greedy walk's steps as bits: literals at once, their run's header when the run
// is closed.
class TTokenWriter {
 public:
  TTokenWriter(TBitWriter& out, const std::uint8_t* input) : out_(out), input_(input) {}

  void Literal(std::int32_t position) {
    out_.PutBits(8, input_[position]);
    if (++pending_ == format::kMaxLongRun) Flush();
  }
  void LongCopy(std::int32_t distance, std::int32_t length) {
    Flush();
    out_.PutBits(format::kLongCopyDistanceBits, static_cast<std::uint32_t>(distance - 1));
    out_.PutBits(format::kLongCopyLengthBits, static_cast<std::uint32_t>(length - 1));
    out_.PutBits(3, format::kCodeLongCopy);
  }
  template <int Length>
  void ShortCopy(std::int32_t distance) {
    static_assert(Length >= 2 && Length <= 4);
    Flush();
    const auto field = static_cast<std::uint32_t>(distance - 1);
    if constexpr (Length == 4) {
      out_.PutBits(format::kCopy4DistanceBits, field);
      out_.PutBits(3, format::kCodeCopy4);
    } else if constexpr (Length == 3) {
      out_.PutBits(format::kCopy3DistanceBits, field);
      out_.PutBits(3, format::kCodeCopy3);
    } else {
      out_.PutBits(format::kCopy2DistanceBits, field);
      out_.PutBits(2, format::kCodeCopy2);
    }
  }
  // Literals written whose run header is not: after bits appended from a chunk's own writer,
  // its open run goes on here.
  [[nodiscard]] std::uint32_t OpenRun() const { return pending_; }
  void ContinueRun(std::uint32_t literals) { pending_ = literals; }
  // The bits written so far, when no literal run is open: a token ends there.
  [[nodiscard]] std::optional<std::int64_t> TokenEnd() const {
    if (pending_ != 0) return std::nullopt;
    return out_.BitCount();
  }
  // Closes the literal run, if one is open.
  void Flush() {
    if (pending_ == 0) return;
    if (pending_ <= format::kMaxShortRun) {
      out_.PutBits(format::kShortRunCountBits, pending_ - 1u);
      out_.PutBits(2, format::kCodeShortLiterals);
    } else {
      out_.PutBits(format::kLongRunCountBits, pending_ - 1u - format::kMaxShortRun);
      out_.PutBits(3, format::kCodeLongLiterals);
    }
    pending_ = 0;
  }

 private:
  TBitWriter& out_;
  const std::uint8_t* input_;
  std::uint32_t pending_ = 0;  // literals written whose run header is not
};

// One step of a chunk's walk, kept until the bits are written, in four bytes: a chunk's
// steps wait in memory until the true walk reaches it. Literals in a row share one.
struct TToken {
  enum class TKind : std::uint16_t { Literals, LongCopy, Copy4, Copy3, Copy2 };
  static constexpr int kLengthBits = 13;
  static constexpr std::uint16_t kMaxLength = (1 << kLengthBits) - 1;

  TToken(TKind kind, std::int32_t distance, std::int32_t length)
      : distance(static_cast<std::uint16_t>(distance)),
        kindAndLength(
            static_cast<std::uint16_t>(static_cast<std::uint16_t>(kind) << kLengthBits | length)) {}
  [[nodiscard]] TKind Kind() const { return static_cast<TKind>(kindAndLength >> kLengthBits); }
  // The bytes it covers.
  [[nodiscard]] std::int32_t Length() const { return kindAndLength & kMaxLength; }

  std::uint16_t distance;
  std::uint16_t kindAndLength;
};
static_assert(sizeof(TToken) == 4);

// Keeps the steps of a chunk's walk.
class TTokenRecorder {
 public:
  explicit TTokenRecorder(std::vector<TToken>& tokens) : tokens_(tokens) {}

  void Literal(std::int32_t) {
    // A run's length sits in the low bits, below its kind (0).
    if (!tokens_.empty() && tokens_.back().Kind() == TToken::TKind::Literals &&
        tokens_.back().Length() < TToken::kMaxLength) {
      ++tokens_.back().kindAndLength;
    } else {
      tokens_.emplace_back(TToken::TKind::Literals, 0, 1);
    }
  }
  void LongCopy(std::int32_t distance, std::int32_t length) {
    tokens_.emplace_back(TToken::TKind::LongCopy, distance, length);
  }
  template <int Length>
  void ShortCopy(std::int32_t distance) {
    constexpr TToken::TKind kInd = Length == 4   ? TToken::TKind::Copy4
                                   : Length == 3 ? TToken::TKind::Copy3
                                                 : TToken::TKind::Copy2;
    tokens_.emplace_back(kInd, distance, Length);
  }

 private:
  std::vector<TToken>& tokens_;
};

// The greedy walk from `position` until it reaches `stop` (at least one step); returns where
// its last step ends. The finder's own type is used, so the program's finder is called
// directly (and inlined) rather than through the interface.
template <typename TFinder, typename TSink>
std::int32_t Walk(TFinder& finder, std::int32_t position, std::int32_t stop, TSink& sink) {
  do {
    if constexpr (requires { finder.NoCandidateAt(position); }) {
      // Most steps on incompressible input: one look at the chains settles all four searches.
      if (finder.NoCandidateAt(position)) {
        sink.Literal(position);
        position += 1;
        continue;
      }
    }
    if (const TLongMatch match = finder.FindLongMatch(position); match.distance != 0) {
      sink.LongCopy(match.distance, match.length);
      position += match.length;
    } else if (const std::int32_t d4 = finder.FindShortMatch(position, 4); d4 != 0) {
      sink.template ShortCopy<4>(d4);
      position += 4;
    } else if (const std::int32_t d3 = finder.FindShortMatch(position, 3); d3 != 0) {
      sink.template ShortCopy<3>(d3);
      position += 3;
    } else if (const std::int32_t d2 = finder.FindShortMatch(position, 2); d2 != 0) {
      sink.template ShortCopy<2>(d2);
      position += 2;
    } else {
      sink.Literal(position);
      position += 1;
    }
  } while (position < stop);
  return position;
}

// Writes a kept step, from `from` on when the true walk meets it inside a run of literals.
void WriteToken(const TToken& token, std::int32_t at, std::int32_t from, TTokenWriter& writer) {
  switch (token.Kind()) {
    case TToken::TKind::Literals:
      for (std::int32_t p = from; p < at + token.Length(); ++p) writer.Literal(p);
      break;
    case TToken::TKind::LongCopy:
      writer.LongCopy(token.distance, token.Length());
      break;
    case TToken::TKind::Copy4:
      writer.ShortCopy<4>(token.distance);
      break;
    case TToken::TKind::Copy3:
      writer.ShortCopy<3>(token.distance);
      break;
    case TToken::TKind::Copy2:
      writer.ShortCopy<2>(token.distance);
      break;
  }
}

// A chunk's own walk: its steps from the chunk's start, and where the last one ends. The
// chunk's thread also writes the bits of the steps after its first copy that starts at least
// kBitsFrom bytes into the chunk, or a quarter of the chunk when that is less (so that small
// chunks in tests take both ways); the true walk has almost always met the chunk's by then.
// After a copy no literal run is open, so those bits are the true stream's, only not yet at
// their place in it. The run still open at the chunk's end goes on in the next chunk.
struct TChunkWalk {
  // Not walked: the true walk takes the chunk on its own.
  bool skipped = false;
  std::vector<TToken> tokens;
  std::int32_t end = 0;
  // The copy after which `bits` go on; tokens.size() when the chunk has none.
  std::size_t bitsAfter = 0;
  TBitWriter bits;
  std::uint32_t openRun = 0;
};
constexpr std::int32_t kBitsFrom = 4096;

}  // namespace

TDosDatCompressor::TDosDatCompressor(const TPackOptions& options)
    : TDosDatCompressor(std::make_unique<TChainMatchFinder>(), options) {}

TDosDatCompressor::TDosDatCompressor(std::unique_ptr<TMatchFinder> finder,
                                     const TPackOptions& options)
    : Finder(std::move(finder)), options_(options) {}

TDosDatCompressor::~TDosDatCompressor() = default;

std::int32_t TDosDatCompressor::PackSection(TStream& source, TStream& target) {
  const std::int64_t size = source.Remaining();
  if (size > kLargestStored) ThrowTooLarge(size);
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
  if (size > kLargestStored) ThrowTooLarge(size);
  if (size == 0) return TByteBuffer(kEmptySection.begin(), kEmptySection.end());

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
  if (section_size > kLargestStored) ThrowTooLarge(size);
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
  return section;
}

void TDosDatCompressor::Encode(std::span<const std::uint8_t> input) {
  const auto size = static_cast<std::int32_t>(input.size());
  const int threads = std::max(options_.threads, 1);
  std::int32_t chunk = options_.chunkSize;
  if (chunk <= 0) chunk = AutoChunkSize(size, threads);
  if (threads > 1 && size > chunk) {
    EncodeOnThreads(input, threads, chunk);
    return;
  }
  TTokenWriter writer(Output, input.data());
  if (auto* chain = dynamic_cast<TChainMatchFinder*>(Finder.get())) {
    static_cast<void>(Walk(*chain, 0, size, writer));
  } else {
    static_cast<void>(Walk(*Finder, 0, size, writer));
  }
  writer.Flush();
}

void TDosDatCompressor::EncodeOnThreads(std::span<const std::uint8_t> input, int threads,
                                        std::int32_t chunk) {
  const auto size = static_cast<std::int32_t>(input.size());
  const TMatchLimits& limits = Finder->Limits();
  // Kept steps hold distances in 16 bits (every window is at most 65536) and lengths in 13.
  if (limits.maxLength > TToken::kMaxLength) {
    throw std::invalid_argument("match length limit too large for several threads");
  }
  const std::int64_t chunks = (std::int64_t{size} + chunk - 1) / chunk;
  threads = static_cast<int>(std::min<std::int64_t>(threads, chunks));
  const std::int32_t block = std::min(chunk, TChainMatchFinder::kBlockSize);

  // The walk across chunk edges: the program's finder gets a short-block copy of its own
  // kind; any other finder (a test's reference search) walks them itself.
  std::unique_ptr<TChainMatchFinder> edge_finder;
  TMatchFinder* edge = Finder.get();
  if (dynamic_cast<TChainMatchFinder*>(Finder.get()) != nullptr) {
    edge_finder = std::make_unique<TChainMatchFinder>(limits, kEdgeWalkBlock);
    edge_finder->Reset(input);
    edge = edge_finder.get();
  }

  // The true walk through a chunk whose own walk it does not meet, or that no thread walked.
  std::unique_ptr<TChainMatchFinder> serial_finder;
  const auto serial = [&]() -> TChainMatchFinder& {
    if (!serial_finder) {
      serial_finder = std::make_unique<TChainMatchFinder>(limits);
      serial_finder->Reset(input);
    }
    return *serial_finder;
  };

  // One finder per worker, reused for its chunks (which it takes in increasing order, as the
  // finder's block-wise build likes).
  std::vector<std::unique_ptr<TChainMatchFinder>> finders(static_cast<std::size_t>(threads));
  TTokenWriter writer(Output, input.data());
  std::int32_t position = 0;  // where the true walk has got to

  const std::int32_t bits_from = std::min(kBitsFrom, chunk / 4);
  // How far the true walk goes into a chunk without meeting its walk before it gives up on it
  // (a quarter of the chunk when that is less, so that small chunks in tests take both ways).
  const std::int32_t alone_after = std::min(kEdgeWalkBlock, chunk / 4);
  // Chunks before this one are left to the true walk (see adopt_chunk).
  std::atomic<std::int64_t> walk_alone_until{0};

  const auto walk_chunk = [&](int worker, std::int64_t index) {
    if (index < walk_alone_until.load(std::memory_order_relaxed)) {
      TChunkWalk skipped;
      skipped.skipped = true;
      return skipped;
    }
    auto& finder = finders[static_cast<std::size_t>(worker)];
    if (!finder) {
      finder = std::make_unique<TChainMatchFinder>(limits, block);
      finder->Reset(input);
    }
    const auto start = static_cast<std::int32_t>(index * chunk);
    const auto stop =
        static_cast<std::int32_t>(std::min<std::int64_t>(size, start + std::int64_t{chunk}));
    TChunkWalk result;
    TTokenRecorder recorder(result.tokens);
    result.end = Walk(*finder, start, stop, recorder);
    std::int32_t at = start;
    std::size_t t = 0;
    for (; t < result.tokens.size(); at += result.tokens[t++].Length()) {
      if (at - start >= bits_from && result.tokens[t].Kind() != TToken::TKind::Literals) break;
    }
    result.bitsAfter = t;
    if (t < result.tokens.size()) {
      at += result.tokens[t].Length();
      // The bytes after the copy need at most PayloadBound of them (any walk's steps over n
      // bytes do); the writer grows if that were ever short.
      result.bits.Reset(static_cast<std::size_t>(PayloadBound(result.end - at)));
      TTokenWriter bits(result.bits, input.data());
      for (++t; t < result.tokens.size(); at += result.tokens[t++].Length()) {
        WriteToken(result.tokens[t], at, at, bits);
      }
      result.openRun = bits.OpenRun();
      // The walks meet by that copy or not at all (adopt_chunk), so the steps after it are
      // not kept: a chunk waiting for its turn holds its bits and a few KiB of steps.
      result.tokens.erase(result.tokens.begin() + static_cast<std::ptrdiff_t>(result.bitsAfter) + 1,
                          result.tokens.end());
      result.tokens.shrink_to_fit();
    }
    return result;
  };

  // Once in each chunk after the first, where the true walk ends a copy: no literal run is
  // open there, so the stream's tokens before and after that point read on their own.
  const auto note_token_end = [&](std::int32_t input_end) {
    if (input_end >= size) return true;  // the stream's end closes the last part anyway
    const std::optional<std::int64_t> bit = writer.TokenEnd();
    if (bit) parts_.push_back({.begin = input_end, .beginBit = *bit});
    return bit.has_value();
  };

  const auto adopt_chunk = [&](std::int64_t index, TChunkWalk& walk) {
    // The true walk has reached the chunk's start or gone past it (each walk runs until it
    // reaches its chunk's end).
    std::int32_t at = static_cast<std::int32_t>(index * chunk);
    const std::int32_t walk_start = at;
    const auto walk_stop =
        static_cast<std::int32_t>(std::min<std::int64_t>(size, std::int64_t{at} + chunk));
    // The true walk on its own to the chunk's end.
    const auto walk_alone = [&] {
      if (position >= walk_stop) return;
      position = edge_finder ? Walk(serial(), position, walk_stop, writer)
                             : Walk(*edge, position, walk_stop, writer);
      static_cast<void>(note_token_end(position));
    };
    if (walk.skipped) {
      walk_alone();
      return;
    }
    std::size_t t = 0;
    while (position < walk.end) {
      while (t < walk.tokens.size() && at + walk.tokens[t].Length() <= position) {
        at += walk.tokens[t++].Length();
      }
      if (t == walk.tokens.size()) {
        // Past the copy after which the chunk's bits go on, and the walks have not met.
        walk_alone();
        break;
      }
      const TToken& token = walk.tokens[t];
      if (at == position || token.Kind() == TToken::TKind::Literals) {
        // The walks meet: the rest of the chunk's steps are the true ones.
        WriteToken(token, at, position, writer);
        bool noted = index == 0;
        // Up to the copy after which the chunk's own bits go on; every step when it has
        // none.
        const std::size_t last =
            walk.bitsAfter < walk.tokens.size() ? walk.bitsAfter : walk.tokens.size() - 1;
        if (t == last && token.Kind() != TToken::TKind::Literals) {
          noted = noted || note_token_end(at + token.Length());
        }
        for (at += token.Length(), ++t; t <= last; at += walk.tokens[t++].Length()) {
          WriteToken(walk.tokens[t], at, at, writer);
          if (!noted) noted = note_token_end(at + walk.tokens[t].Length());
        }
        if (last == walk.bitsAfter) {
          Output.Append(walk.bits);
          writer.ContinueRun(walk.openRun);
        }
        position = walk.end;
        break;
      }
      // Inside one of the chunk's steps: one true step. Once the true walk has gone a short
      // block into the chunk without meeting its walk (in a long periodic stretch the two
      // may keep the same step length in different places), it walks on with a finder of
      // the one-thread walk's block size, so that such a chunk costs what one thread takes.
      if (edge_finder && position - walk_start >= alone_after) {
        // Chunks whose walks start as this one's did are unlikely to be met either: the next
        // few are left to the true walk alone, after which the threads try again.
        walk_alone_until.store(index + 1 + 2 * std::int64_t{threads}, std::memory_order_relaxed);
        position = Walk(serial(), position, position + 1, writer);
      } else if (edge_finder) {
        position = Walk(*edge_finder, position, position + 1, writer);
      } else {
        position = Walk(*edge, position, position + 1, writer);
      }
    }
    std::vector<TToken>().swap(walk.tokens);
    walk.bits.Release();
  };

  // A chunk ahead per thread keeps every thread busy while the true walk takes the oldest.
  RunInOrder<TChunkWalk>(chunks, threads, threads, walk_chunk, adopt_chunk);
  // Every chunk's walk runs to its end, the last one to the input's end.
  if (position != size) throw std::logic_error("chunk walks did not cover the input");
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
  if (size > kLargestStored) ThrowTooLarge(size);
}

}  // namespace dat
