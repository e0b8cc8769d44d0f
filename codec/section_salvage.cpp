// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/section_salvage.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "codec/bit_format.h"
#include "codec/codec_texts.h"
#include "codec/decompressor.h"
#include "codec/internal/payload_reader.h"
#include "codec/section_header.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "platform/uninitialized_array.h"

namespace dat {

int TSalvageReport::KeptCount() const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& entry) {
    return entry.state == TSalvageEntry::TState::Kept;
  }));
}

std::int64_t TSalvageReport::LostBytes() const {
  std::int64_t lost = 0;
  for (const TSalvageEntry& entry : entries) {
    if (entry.state == TSalvageEntry::TState::Lost) lost += entry.size;
  }
  return lost;
}

namespace {

// The first part of a payload that a candidate found by trying every offset is decoded on,
// and the factor each further part grows by. Most candidates fail within their first bytes,
// and a part of 64 bytes writes at most 5,888 output bytes (DecodeOutputBound).
constexpr std::int64_t kFirstPart = 64;
constexpr std::int64_t kPartGrowth = 4;
// What one attempt of the search costs beside the bytes it reads and writes: the fast reader
// gives up, the literal reader decodes the part again to say where, and the error is raised
// and caught. That takes about 3 us on the development machine, as long as writing 1 KiB of
// a failed attempt's output does; it also bounds how many attempts the budget pays for.
constexpr std::int64_t kAttemptCost = 1024;
constexpr std::int64_t kBudgetPerFileByte = 4;
constexpr std::int64_t kBudgetBase = std::int64_t{64} << 20;
constexpr std::int64_t kXorBlock = 64;

// Whether any of the eight bytes of `word` is 1 to 8, a bit count a sound header may hold:
// each lane computes (136 - low7) & ~byte & (low7 + 127), whose top bit is set exactly when
// the byte is 1 to 8 (0 < byte < 9), and no lane borrows from or carries into another.
constexpr bool HasBitCountByte(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101u;
  constexpr std::uint64_t kTops = kOnes * 0x80;
  const std::uint64_t low7 = word & (kOnes * 127);
  return ((kOnes * (127 + 9) - low7) & ~word & (low7 + kOnes * 127) & kTops) != 0;
}

constexpr bool EveryByteValueTestsRight() {
  for (std::uint64_t value = 0; value < 256; ++value) {
    for (int lane = 0; lane < 8; ++lane) {
      const std::uint64_t filler = value == 0x55 ? 0xAA : 0x55;  // never a bit count
      std::uint64_t word = 0;
      for (int k = 0; k < 8; ++k) word |= (k == lane ? value : filler) << (8 * k);
      if (HasBitCountByte(word) != (value >= 1 && value <= 8)) return false;
    }
  }
  return true;
}
static_assert(EveryByteValueTestsRight());

// The XOR of any stretch of the file in constant time: the XOR of every 64-byte block from the
// file's start to each block edge, and at most 2 * 63 bytes read at the ends.
class TXorTable {
 public:
  explicit TXorTable(std::span<const std::uint8_t> file) : file_(file) {
    const std::size_t blocks = file.size() / kXorBlock;
    prefix_.resize(blocks + 1);
    std::uint8_t running = 0;
    for (std::size_t k = 0; k < blocks; ++k) {
      running ^= bytes::XorOf(file.subspan(k * kXorBlock, kXorBlock));
      prefix_[k + 1] = running;
    }
  }

  // XOR of the bytes [begin, end), which lie in the file.
  [[nodiscard]] std::uint8_t Of(std::int64_t begin, std::int64_t end) const {
    const std::int64_t first_edge = (begin + kXorBlock - 1) / kXorBlock;
    const std::int64_t last_edge = end / kXorBlock;
    if (first_edge >= last_edge) return Bytes(begin, end);
    return static_cast<std::uint8_t>(
        Bytes(begin, first_edge * kXorBlock) ^ prefix_[static_cast<std::size_t>(first_edge)] ^
        prefix_[static_cast<std::size_t>(last_edge)] ^ Bytes(last_edge * kXorBlock, end));
  }

 private:
  [[nodiscard]] std::uint8_t Bytes(std::int64_t begin, std::int64_t end) const {
    return bytes::XorOf(
        file_.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
  }

  std::span<const std::uint8_t> file_;
  std::vector<std::uint8_t> prefix_;
};

// An output buffer kept from one decode to the next, grown when a decode needs more; left
// uninitialised, since the reader reads only output bytes it has written.
class TOutputBuffer {
 public:
  [[nodiscard]] std::span<std::uint8_t> Room(std::int32_t size) {
    const auto needed = static_cast<std::size_t>(size);
    if (needed > capacity_) {
      bytes_.reset();
      capacity_ = 0;
      bytes_ = MakeUninitializedArray<std::uint8_t>(needed);
      capacity_ = needed;
    }
    return {bytes_.get(), needed};
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t capacity_ = 0;
};

enum class TOutcome { Kept, Failed, Undecided };

// How the walk came to a candidate.
enum class TReach {
  Walk,    // right after the file's start or a kept section, where the reader would go on
  Search,  // by trying every offset
};

struct TAttempt {
  TOutcome outcome = TOutcome::Failed;
  std::string message;
  std::span<const std::uint8_t> bytes;  // Kept: the section's bytes, in the buffer given
};

class TSalvageScan {
 public:
  TSalvageScan(std::span<const std::uint8_t> file, const TSalvageVisitor& visit,
               std::int64_t budget)
      : file_(file),
        size_(static_cast<std::int64_t>(file.size())),
        xor_(file),
        visit_(visit),
        budget_(budget),
        limit_(budget) {}

  TSalvageReport Run() {
    std::int64_t position = 0;
    while (position < size_) {
      // Where the reader would go on: right after the file's start or a kept section.
      std::string message;
      if (const std::optional<TSectionHeader> header = SoundHeader(position)) {
        const TAttempt attempt = Decode(position, *header, TReach::Walk, walk_buffer_);
        if (attempt.outcome == TOutcome::Kept) {
          Keep(position, *header, attempt.bytes);
          position += SectionSize(*header);
          continue;
        }
        if (attempt.outcome == TOutcome::Undecided) {
          report_.entries.push_back(
              {TSalvageEntry::TState::Lost, position, size_ - position, NotSearched()});
          break;
        }
        message = attempt.message;
      } else {
        message = HeaderMessage(position);
      }
      // Every later offset in turn, until one holds a section that decodes.
      const std::int64_t gap = position;
      std::int64_t offset = position + 1;
      std::optional<TAttempt> found;
      std::optional<TSectionHeader> found_header;
      bool exhausted = false;
      for (; size_ - offset >= format::kMinSectionSize; ++offset) {
        offset = SkipToBitCount(offset);
        if (size_ - offset < format::kMinSectionSize) break;
        const std::optional<TSectionHeader> header = SoundHeader(offset);
        if (!header || !ChecksumCoversPayload(offset, *header)) continue;
        TAttempt attempt = Decode(offset, *header, TReach::Search, walk_buffer_);
        if (attempt.outcome == TOutcome::Undecided) {
          exhausted = true;
          break;
        }
        if (attempt.outcome == TOutcome::Kept) {
          found = std::move(attempt);
          found_header = header;
          break;
        }
      }
      if (!found) {
        Lose(gap, exhausted ? offset : size_, message);
        if (exhausted) {
          report_.entries.push_back(
              {TSalvageEntry::TState::Lost, offset, size_ - offset, NotSearched()});
        }
        break;
      }
      // The lost stretch is reported with buffers of its own, so the kept bytes stay.
      Lose(gap, offset, message);
      Keep(offset, *found_header, found->bytes);
      position = offset + SectionSize(*found_header);
    }
    return std::move(report_);
  }

 private:
  [[nodiscard]] std::string NotSearched() const {
    return Format(texts::kSalvageNotSearched, limit_);
  }

  // What an attempt in a lost stretch leaves to report. The search passed over a section there
  // that the reader reads: its checksum does not cover its whole payload, or its reading stops
  // before the payload's first byte; either way, no writer makes such a section.
  [[nodiscard]] std::string AttemptMessage(std::int64_t offset, const TSectionHeader& header,
                                           const TAttempt& attempt) const {
    switch (attempt.outcome) {
      case TOutcome::Kept:
        return std::string(ChecksumCoversPayload(offset, header) ? texts::kSalvageStopsShort
                                                                 : texts::kSalvageUnreadPayload);
      case TOutcome::Undecided:
        return NotSearched();
      case TOutcome::Failed:
        break;
    }
    return attempt.message;
  }

  static std::int64_t SectionSize(const TSectionHeader& header) {
    return std::int64_t{header.CSize} + format::kHeaderSize;
  }

  // The header at `offset` when it can describe a section of this file; in constant time and
  // without raising, as it runs at every offset of a search.
  [[nodiscard]] std::optional<TSectionHeader> SoundHeader(std::int64_t offset) const {
    if (size_ - offset < format::kMinSectionSize) return std::nullopt;
    const std::uint8_t bit_count = file_[static_cast<std::size_t>(offset)];
    if (bit_count < 1 || bit_count > 8) return std::nullopt;
    const THeaderReading reading = ReadSectionHeader(HeaderBytes(offset));
    const TSectionHeader& header = reading.header;
    if (reading.fault != THeaderFault::None || SectionSize(header) > size_ - offset ||
        header.DSize > DecodeOutputBound(header.CSize, header.BitCount)) {
      return std::nullopt;
    }
    return header;
  }

  // The 10 bytes at `offset`, which lie in the file.
  [[nodiscard]] std::span<const std::uint8_t, format::kHeaderSize> HeaderBytes(
      std::int64_t offset) const {
    return file_.subspan(static_cast<std::size_t>(offset)).first<format::kHeaderSize>();
  }

  // The first offset from `offset` on whose byte could be a header's bit count, eight at a
  // time, never past the last offset a section fits at (so each 8-byte load lies in the file).
  [[nodiscard]] std::int64_t SkipToBitCount(std::int64_t offset) const {
    const std::int64_t last = size_ - format::kMinSectionSize;
    while (last - offset >= 7 &&
           !HasBitCountByte(bytes::Load64(file_.data() + static_cast<std::size_t>(offset)))) {
      offset += 8;
    }
    return offset;
  }

  // Why the header at `offset` is not sound, in the reader's words where it has them.
  [[nodiscard]] std::string HeaderMessage(std::int64_t offset) const {
    const std::int64_t left = size_ - offset;
    if (left < format::kHeaderSize) return Format(texts::kShortTail, left);
    const THeaderReading reading = ReadSectionHeader(HeaderBytes(offset));
    if (reading.fault != THeaderFault::None) return HeaderFaultMessage(reading);
    const TSectionHeader& header = reading.header;
    // The reader would try to read a payload that runs past the end.
    if (SectionSize(header) > left) return EReadError().Message();
    if (header.BitCount < 1 || header.BitCount > 8) {
      return Format(texts::kSalvageBitCount, std::int64_t{header.BitCount});
    }
    return Format(texts::kSalvageTooMuchOutput, std::int64_t{header.DSize},
                  std::int64_t{header.CSize});
  }

  // Every writer's section loads each payload byte, so its checksum is their XOR.
  [[nodiscard]] bool ChecksumCoversPayload(std::int64_t offset,
                                           const TSectionHeader& header) const {
    const std::int64_t begin = offset + format::kHeaderSize;
    return xor_.Of(begin, begin + header.CSize) == header.Checksum;
  }

  // Decodes the candidate at `offset`: on its whole payload where the reader itself would go
  // on, else on the last kFirstPart bytes of it, then on four times more each time that
  // proves too short. The reader starts at the payload's last byte and works down, so a part
  // gives the same tokens, bytes, checksum and errors as the whole until it runs out:
  // EPayloadExhausted on a part shorter than the payload is the one result that decides
  // nothing.
  //
  // A part of p bytes may read those p bytes and write DecodeWindowSize(p) output bytes, its
  // buffer: no more than the header's decompressed size, nor than DecodeOutputBound(p), which
  // the codec derives from the token grammar (B bits give fewer than 256 * B / 23 bytes, the
  // long copy of 256 bytes in 23 bits being the densest token; a 1 KiB part, 91,392 bytes).
  // (The codec's tests hold the densest section to that bound.) So p + window is what the
  // part is charged, before it is decoded; a part that fails is decoded by the fast reader and
  // again by the literal one, to say where, and one unit of the budget stands for a byte read
  // or written by both. A part of the search is decoded only when the budget can pay for all
  // of it, so its buffer is never larger than the budget. The reader's own walk spends what
  // the reader would (a section that `datpack test` decodes is decoded here too), and its
  // charge may take the budget below zero, after which nothing more is tried.
  //
  // Every writer's section is read down to its payload's first byte, so one found by
  // searching must be too: its parts stop at the tail just short of that byte, which must
  // run out, and only then is the whole payload decoded. A part that gives every byte shows
  // a reading that stops before (a header in junk whose payload reaches a few bytes into the
  // next section would otherwise be kept in that section's place).
  TAttempt Decode(std::int64_t offset, const TSectionHeader& header, TReach reach,
                  TOutputBuffer& buffer) {
    const std::span<const std::uint8_t> payload =
        file_.subspan(static_cast<std::size_t>(offset + format::kHeaderSize),
                      static_cast<std::size_t>(header.CSize));
    const std::int64_t whole = header.CSize;
    const bool search = reach == TReach::Search;
    const std::int64_t short_of_first = search && whole > 1 ? whole - 1 : whole;
    std::int64_t part = search ? std::min(kFirstPart, short_of_first) : whole;
    std::int64_t spent = 0;
    std::int64_t overhead = search ? kAttemptCost : 0;
    while (true) {
      if (budget_ <= 0) return {TOutcome::Undecided, {}, {}};
      if (!search) part = std::min(part, budget_);
      const auto part_size = static_cast<std::int32_t>(part);
      const std::int32_t window = DecodeWindowSize(part_size, header.BitCount, header.DSize);
      const std::int64_t charge = overhead + part + window;
      if (search && charge > budget_) return {TOutcome::Undecided, {}, {}};
      budget_ -= charge;
      spent += charge;
      overhead = 0;
      const std::span<std::uint8_t> output = buffer.Room(window);
      try {
        const std::uint32_t checksum = DecodePayloadFast(
            payload.last(static_cast<std::size_t>(part)), output, header.BitCount, header.DSize);
        if (checksum != header.Checksum) {
          return {TOutcome::Failed, std::string(texts::kChecksumError), {}};
        }
        // A section that decoded produced every output byte, so its buffer held all of them.
        if (window != header.DSize) throw std::logic_error("section output outgrew its bound");
        if (search && part < whole) {
          return {TOutcome::Failed, std::string(texts::kSalvageStopsShort), {}};
        }
        // Kept sections never overlap, so their own work is not counted.
        budget_ += spent;
        return {TOutcome::Kept, {}, output};
      } catch (const EPayloadExhausted& error) {
        if (part == whole) return {TOutcome::Failed, error.Message(), {}};
        part = part == short_of_first ? whole : std::min(part * kPartGrowth, short_of_first);
      } catch (const EDecompressError& error) {
        // Only a candidate tried on its whole payload has its message reported; a part's
        // names the part's sizes, not the section's.
        return {TOutcome::Failed, error.Message(), {}};
      }
    }
  }

  void Keep(std::int64_t offset, const TSectionHeader& header,
            std::span<const std::uint8_t> bytes) {
    report_.entries.push_back({TSalvageEntry::TState::Kept, offset, SectionSize(header), {}});
    if (visit_) visit_(row_, report_.entries.back(), bytes);
    ++row_;
  }

  // Reports [begin, end) as lost, split where a sound header there says its section ends,
  // each piece with what the reader says at its first byte; `first` is that for `begin`.
  void Lose(std::int64_t begin, std::int64_t end, std::string first) {
    std::string message = std::move(first);
    std::int64_t at = begin;
    while (at < end) {
      const std::optional<TSectionHeader> header = SoundHeader(at);
      if (at != begin) {
        message = header
                      ? AttemptMessage(at, *header, Decode(at, *header, TReach::Walk, lost_buffer_))
                      : HeaderMessage(at);
      }
      const std::int64_t piece =
          header && at + SectionSize(*header) <= end ? SectionSize(*header) : end - at;
      report_.entries.push_back({TSalvageEntry::TState::Lost, at, piece, message});
      at += piece;
    }
  }

  std::span<const std::uint8_t> file_;
  std::int64_t size_;
  TXorTable xor_;
  const TSalvageVisitor& visit_;
  std::int64_t budget_;
  std::int64_t limit_;
  TOutputBuffer walk_buffer_;
  TOutputBuffer lost_buffer_;
  TSalvageReport report_;
  int row_ = 0;
};

}  // namespace

TSalvageReport SalvageSections(std::span<const std::uint8_t> file, const TSalvageVisitor& visit,
                               const TSalvageOptions& options) {
  const std::int64_t budget =
      options.budget >= 0
          ? options.budget
          : kBudgetPerFileByte * static_cast<std::int64_t>(file.size()) + kBudgetBase;
  return TSalvageScan(file, visit, budget).Run();
}

}  // namespace dat
