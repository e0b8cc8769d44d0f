// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The fast section reader.
//
// Bits come from a 64-bit reservoir whose most significant bit is the next bit of the stream,
// so a field of n bits is simply the reservoir's top n bits: the stream takes each payload
// byte from its least significant end, so every byte enters the reservoir bit-reversed.
// While eight payload bytes lie below the reading point, a refill loads them with one read
// and keeps only the whole bytes that fit; the partly fitting byte's leading bits sit below
// the valid ones and are ORed in again, unchanged, by the next refill.
//
// Each token is read whole (at most 23 bits of code and fields) and checked once: a copy
// must stay within the bytes produced so far and the output's bottom, a literal run must fit
// below the bytes produced so far. Every such check is exactly the union of the literal
// reader's per-byte checks for that token. When one fails, or the bits run out, or the header
// bit count is one the writer never produces (0, or above 8), the fast reader gives up and the
// section is decoded again by the literal reader, which then raises exactly what it meets with
// the state it meets it in. On success the fast reader has taken the same bits and written the
// same bytes, so its checksum, the XOR of the payload bytes from the last one loaded up to the
// end, is the literal reader's.
//
// Copies and literal runs may write a few bytes below the ones they produce, into output not
// yet produced; a later token overwrites them, and such writes are made only where those
// bytes exist (at least eight bytes remain below).
//
// The same reader can compare instead of write: given the bytes a section should give, it
// checks each token's bytes against them, so a save can read back a section it compressed
// without a buffer for its whole output. A copy's bytes are then checked against the expected
// bytes above them, which is the same as checking them against the decoded ones: every byte
// above the reading point has already been found equal.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "codec/bit_format.h"
#include "codec/codec_progress.h"
#include "codec/internal/payload_reader.h"
#include "platform/bytes.h"

namespace dat {

namespace {

using format::kLongCopyTokenBits;

using bytes::kReversedBytes;
using bytes::LoadLittleEndian64;
using bytes::ReverseBitsOfEachByte;
using bytes::StoreLittleEndian64;

// Two 64-bit words that the compiler keeps in one vector register where it has them.
using TWordPair = std::uint64_t __attribute__((vector_size(16)));

// ReverseBitsOfEachByte on both words at once.
[[nodiscard]] TWordPair ReverseBitsOfEachByte(TWordPair x) {
  x = (x >> 1 & 0x5555555555555555u) | (x & 0x5555555555555555u) << 1;
  x = (x >> 2 & 0x3333333333333333u) | (x & 0x3333333333333333u) << 2;
  x = (x >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (x & 0x0F0F0F0F0F0F0F0Fu) << 4;
  return x;
}

// The field of `width` bits that ends `end` bits below the top of the reservoir's view `top`
// (its first bit is the stream's next one).
[[nodiscard]] constexpr std::int64_t Field(std::uint64_t top, int end, int width) {
  return static_cast<std::int64_t>(top >> (64 - end) & bytes::LowBits(width));
}

// Writes into the output (Compare false) or compares with the expected output (Compare true).
template <bool Compare>
class TFastReader {
  using TOutput = std::conditional_t<Compare, const std::uint8_t, std::uint8_t>;

 public:
  TFastReader(std::span<const std::uint8_t> source, std::span<TOutput> destination,
              std::uint8_t bit_count)
      : TFastReader(source, source.back(), bit_count, destination,
                    static_cast<std::int64_t>(destination.size()), 0) {}

  // Reads the stream up to its bit `end_bit` only, as if the writer had stopped there, and
  // produces the output from `remaining` down to `stop`, the bytes above being final (or, when
  // comparing, known). A payload byte holds its bits from the most significant down, except the
  // section's last, which holds its `bit_count` bits in its low end.
  TFastReader(std::span<const std::uint8_t> source, std::uint8_t bit_count, std::int64_t end_bit,
              std::span<TOutput> destination, std::int64_t remaining, std::int64_t stop)
      : TFastReader(source.first(static_cast<std::size_t>((end_bit + 7) / 8)),
                    PrefixLastByte(source, bit_count, end_bit),
                    static_cast<std::uint8_t>(end_bit - 8 * ((end_bit - 1) / 8)), destination,
                    remaining, stop) {}

  // The checksum when the section decoded; nothing when the literal reader must decide, or
  // when a byte differed from the expected one (Differed then tells).
  std::optional<std::uint32_t> Run() {
    if (!RunTokens()) return std::nullopt;
    return Checksum();
  }

  // Run, telling `progress` how far the output has got about every kProgressStep bytes; the
  // same tokens are read, a stretch of output at a time.
  std::optional<std::uint32_t> RunTelling(const TCodecProgress& progress) {
    TProgressSteps steps(&progress, output_size_);
    while (remaining_ > stop_) {
      if (!RunTokensDownTo(std::max(stop_, remaining_ - kProgressStep))) return std::nullopt;
      steps.Passed(output_size_ - remaining_);
    }
    return Checksum();
  }

  // Reads tokens until the output is produced down to the stop; false when the literal
  // reader must decide, or a token would cross the stop, or a byte differed.
  bool RunTokens() { return RunTokensDownTo(stop_); }

  // The same, pausing once the output is produced down to `until` (at or above the stop; the
  // last token may go below it, not below the stop).
  bool RunTokensDownTo(std::int64_t until) {
    while (remaining_ > until) {
      if (available_ < kLongCopyTokenBits) Refill();
      const std::uint64_t top = reservoir_;
      int token_bits;
      std::int64_t count;
      std::int64_t offset = -1;  // stays -1 for a literal run
      if (top >> 63) {
        switch (top >> 61 & 3) {
          case 0:
            token_bits = 3 + format::kCopy3DistanceBits;
            count = 3;
            offset = Field(top, token_bits, format::kCopy3DistanceBits);
            break;
          case 1:
            token_bits = 3 + format::kCopy4DistanceBits;
            count = 4;
            offset = Field(top, token_bits, format::kCopy4DistanceBits);
            break;
          case 2:
            token_bits = kLongCopyTokenBits;
            count = Field(top, 3 + format::kLongCopyLengthBits, format::kLongCopyLengthBits) + 1;
            offset = Field(top, token_bits, format::kLongCopyDistanceBits);
            break;
          default:
            token_bits = 3 + format::kLongRunCountBits;
            count = Field(top, token_bits, format::kLongRunCountBits) + format::kMaxShortRun + 1;
            break;
        }
      } else if ((top >> 62 & 1) == 0) {
        token_bits = 2 + format::kShortRunCountBits;
        count = Field(top, token_bits, format::kShortRunCountBits) + 1;
      } else {
        token_bits = 2 + format::kCopy2DistanceBits;
        count = 2;
        offset = Field(top, token_bits, format::kCopy2DistanceBits);
      }
      if (available_ < token_bits || count > remaining_ - stop_) return false;
      Skip(token_bits);
      if (offset >= 0) {
        // The first byte copied, the highest, comes from remaining_ + offset.
        if (remaining_ + offset >= output_size_) return false;
        if (!Copy(count, offset + 1)) return false;
      } else if (!Literals(count)) {
        return false;
      }
    }
    return true;
  }

  // The stream bits read so far.
  [[nodiscard]] std::int64_t TakenBits() const {
    return bit_count_ + 8 * (source_size_ - 2 - next_) - available_;
  }

  [[nodiscard]] bool Differed() const { return differed_; }

 private:
  // The bits of `last` (the stream's last byte as far as it is read) that belong to the stream
  // are its `bit_count` low ones.
  TFastReader(std::span<const std::uint8_t> source, std::uint8_t last, std::uint8_t bit_count,
              std::span<TOutput> destination, std::int64_t remaining, std::int64_t stop)
      : source_(source.data()),
        source_size_(static_cast<std::int64_t>(source.size())),
        next_(source_size_ - 2),
        bit_count_(bit_count),
        available_(bit_count),
        output_(destination.data()),
        output_size_(static_cast<std::int64_t>(destination.size())),
        remaining_(remaining),
        stop_(stop) {
    // Only the last byte's bitCount low bits are stream bits; the rest are masked away.
    reservoir_ = std::uint64_t{kReversedBytes[last]} << 56 & ~std::uint64_t{0} << (64 - bit_count);
  }

  // The byte holding the stream's bit `end_bit - 1`, its bits up to that one moved to its low
  // end.
  [[nodiscard]] static std::uint8_t PrefixLastByte(std::span<const std::uint8_t> source,
                                                   std::uint8_t bit_count, std::int64_t end_bit) {
    const std::int64_t index = (end_bit - 1) / 8;
    const std::int64_t kept = end_bit - 8 * index;
    const std::int64_t held = index + 1 == static_cast<std::int64_t>(source.size()) ? bit_count : 8;
    return static_cast<std::uint8_t>(source[static_cast<std::size_t>(index)] >> (held - kept));
  }

  void Refill() {
    if (next_ >= 7) {
      reservoir_ |= ReverseBitsOfEachByte(LoadLittleEndian64(source_ + next_ - 7)) >> available_;
      const int bytes = (63 - available_) >> 3;
      next_ -= bytes;
      available_ += bytes << 3;
    } else {
      for (; available_ <= 55 && next_ >= 0; --next_, available_ += 8) {
        reservoir_ |= std::uint64_t{kReversedBytes[source_[next_]]} << (56 - available_);
      }
    }
  }

  void Skip(int bits) {
    reservoir_ <<= bits;
    available_ -= bits;
  }

  // Output bytes [remaining_ - count, remaining_) from distance bytes above, highest first.
  // False when they differ from the expected ones.
  bool Copy(std::int64_t count, std::int64_t distance) {
    TOutput* const end = output_ + remaining_;
    remaining_ -= count;
    if constexpr (Compare) {
      // Byte p must equal byte p + distance for each p of the copy: ranges compared as read.
      // Where eight bytes lie below the copy's top, in words: a short copy (most of them) is
      // the top bytes of the one word below its top, a longer one words down from its top and
      // one more at its bottom, which may overlap the one above. Every word lies between the
      // output's bottom and the copy's source top, which the caller found inside the output.
      // Copies longer than kWordCompared bytes (a run's 256, mostly) go to the library's
      // compare, which takes wider steps.
      constexpr std::int64_t kWordCompared = 32;
      const TOutput* const low = end - count;
      if (end - output_ >= 8 && count <= kWordCompared) {
        std::uint64_t diff;
        if (count <= 8) {
          diff = (LoadLittleEndian64(end - 8) ^ LoadLittleEndian64(end - 8 + distance)) >>
                 (64 - 8 * count);
        } else {
          diff = 0;
          const TOutput* word = end;
          do {
            word -= 8;
            diff |= LoadLittleEndian64(word) ^ LoadLittleEndian64(word + distance);
          } while (word - low > 8);
          diff |= LoadLittleEndian64(low) ^ LoadLittleEndian64(low + distance);
        }
        differed_ = diff != 0;
      } else {
        differed_ = std::memcmp(low, low + distance, static_cast<std::size_t>(count)) != 0;
      }
      return !differed_;
    } else {
      if (distance >= 8 && remaining_ >= 8) {
        // Chunks of eight, highest first; with a distance of eight or more no chunk overlaps
        // its own source, which lies wholly in bytes already final.
        std::uint8_t* chunk = end;
        do {
          chunk -= 8;
          std::memcpy(chunk, chunk + distance, 8);
        } while (chunk > end - count);
      } else if (distance == 1) {
        std::memset(end - count, *end, static_cast<std::size_t>(count));
      } else {
        for (std::uint8_t* byte = end; byte > end - count;) {
          --byte;
          *byte = byte[distance];
        }
      }
      return true;
    }
  }

  // The first 8-bit field is the run's highest byte. Up to seven fields sit in the reservoir's
  // top bytes in the order they fill the output downwards, which is a little-endian store.
  bool Literals(std::int64_t count) {
    // Eight fields at a time straight from the payload: the reservoir's valid bits, then the
    // next eight payload bytes, make the next 64 bits of the stream; what does not fit stays.
    // Locals, as the stores could otherwise alias the members.
    const std::int64_t words = std::min({count, remaining_, next_ + 1}) / 8;
    if (words > 0) {
      const int shift = available_;
      std::uint64_t carried = reservoir_;
      const std::uint8_t* from = source_ + next_ - 7;
      TOutput* to = output_ + remaining_ - 8;
      std::int64_t k = 0;
      if constexpr (std::endian::native == std::endian::little) {
        // Two words at a time, the lower one in the low lane: each takes its leading bits
        // from the word above it, the pair's other one or, for the upper one, the carry.
        if (shift != 0) {
          for (; k + 2 <= words; k += 2, from -= 16, to -= 16) {
            TWordPair pair;
            std::memcpy(&pair, from - 8, sizeof pair);
            pair = ReverseBitsOfEachByte(pair);
            const TWordPair carry = {pair[1] << (64 - shift), carried};
            const TWordPair out = pair >> shift | carry;
            if constexpr (Compare) {
              if (LoadLittleEndian64(to - 8) != out[0] || LoadLittleEndian64(to) != out[1]) {
                return Differs();
              }
            } else {
              std::memcpy(to - 8, &out, sizeof out);
            }
            carried = pair[0] << (64 - shift);
          }
        }
      }
      for (; k < words; ++k, from -= 8, to -= 8) {
        const std::uint64_t word = ReverseBitsOfEachByte(LoadLittleEndian64(from));
        if constexpr (Compare) {
          if (LoadLittleEndian64(to) != (carried | word >> shift)) return Differs();
        } else {
          StoreLittleEndian64(to, carried | word >> shift);
        }
        carried = shift == 0 ? 0 : word << (64 - shift);
      }
      reservoir_ = carried;
      next_ -= 8 * words;
      remaining_ -= 8 * words;
      count -= 8 * words;
    }
    while (count > 0) {
      if (available_ < 56) Refill();
      const std::int64_t fields = std::min<std::int64_t>(count, available_ >> 3);
      if (fields == 0) return false;
      if constexpr (Compare) {
        for (std::int64_t i = 0; i < fields; ++i) {
          if (output_[remaining_ - 1 - i] != static_cast<std::uint8_t>(reservoir_ >> (56 - 8 * i)))
            return Differs();
        }
      } else if (remaining_ >= 8) {
        StoreLittleEndian64(output_ + remaining_ - 8, reservoir_);
      } else {
        for (std::int64_t i = 0; i < fields; ++i) {
          output_[remaining_ - 1 - i] = static_cast<std::uint8_t>(reservoir_ >> (56 - 8 * i));
        }
      }
      Skip(static_cast<int>(8 * fields));
      remaining_ -= fields;
      count -= fields;
    }
    return true;
  }

  bool Differs() {
    differed_ = true;
    return false;
  }

  // The literal reader loads a byte only when it needs one of its bits, so the bytes loaded
  // are those from the one holding the last bit taken up to the end.
  std::uint32_t Checksum() const {
    const std::int64_t taken = TakenBits();
    std::int64_t first = source_size_ - 1;
    if (taken > bit_count_) first -= (taken - bit_count_ + 7) / 8;
    return bytes::XorOf(std::span(source_ + first, source_ + source_size_));
  }

  const std::uint8_t* source_;
  std::int64_t source_size_;
  std::int64_t next_;  // the next payload byte to enter the reservoir; counts down
  int bit_count_;
  std::uint64_t reservoir_ = 0;
  int available_;  // valid bits at the reservoir's top
  TOutput* output_;
  std::int64_t output_size_;
  std::int64_t remaining_;  // output bytes not yet produced
  std::int64_t stop_;       // where this reader's part of the output begins
  bool differed_ = false;
};

}  // namespace

std::uint32_t DecodePayloadFast(std::span<const std::uint8_t> source,
                                std::span<std::uint8_t> destination, std::uint8_t bit_count,
                                std::int32_t decompressed_size, const TCodecProgress* progress) {
  // A buffer smaller than the output means the payload cannot fill it: the section fails,
  // and only the literal reader knows where. Bit counts the writer never produces go there too.
  if (static_cast<std::int64_t>(destination.size()) == decompressed_size && bit_count >= 1 &&
      bit_count <= 8) {
    TFastReader<false> reader(source, destination, bit_count);
    const std::optional<std::uint32_t> checksum =
        progress != nullptr && *progress ? reader.RunTelling(*progress) : reader.Run();
    if (checksum) return *checksum;
  }
  return DecodePayload(source, destination, bit_count, decompressed_size);
}

bool PayloadPartGives(std::span<const std::uint8_t> source, std::uint8_t bit_count,
                      std::span<const std::uint8_t> expected, const TStreamPart& part) {
  const std::int64_t total_bits = 8 * (static_cast<std::int64_t>(source.size()) - 1) + bit_count;
  const auto size = static_cast<std::int64_t>(expected.size());
  if (bit_count < 1 || bit_count > 8 || part.beginBit < 0 || part.beginBit >= part.endBit ||
      part.endBit > total_bits || part.begin < 0 || part.begin >= part.end || part.end > size) {
    return false;
  }
  TFastReader<true> reader(source, bit_count, part.endBit, expected, part.end, part.begin);
  return reader.RunTokens() && part.endBit - reader.TakenBits() == part.beginBit;
}

TPayloadComparison ComparePayloadFast(std::span<const std::uint8_t> source,
                                      std::span<const std::uint8_t> expected,
                                      std::uint8_t bit_count) {
  if (bit_count < 1 || bit_count > 8) return {TPayloadComparison::TResult::Undecided, 0};
  TFastReader<true> reader(source, expected, bit_count);
  if (const auto checksum = reader.Run()) return {TPayloadComparison::TResult::Same, *checksum};
  return {reader.Differed() ? TPayloadComparison::TResult::Differs
                            : TPayloadComparison::TResult::Undecided,
          0};
}

}  // namespace dat
