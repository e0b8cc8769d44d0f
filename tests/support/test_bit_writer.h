// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Hand-built sections for the reader's tests: a bit writer that packs fields exactly as the
// compressor does, token helpers in the writer's terms, and a header builder that can state
// any field falsely.
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/decompressor.h"
#include "tests/support/temp_dir.h"

namespace dat::test_support {

class TTestBitWriter {
 public:
  // Appends a field of `count` bits (0 to 32) holding `value`, least significant bit first.
  // Bits enter the byte being filled at its low end; after eight a new byte starts.
  TTestBitWriter& Put(int count, std::uint32_t value);

  // Tokens in the writer's order: operand fields, then the code. A run of 1 to 8 bytes gets
  // the short header, 9 to 264 the long one.
  TTestBitWriter& Literals(std::string_view bytes);
  // Lengths 2, 3 and 4 take their own codes, any other (1 to 256) the long copy.
  TTestBitWriter& Copy(int length, int distance);

  // The reader takes fields in the exact reverse of the writer's order; writes `fields`
  // (count, value) so that the reader meets them in the order given.
  TTestBitWriter& PutInReadOrder(const std::vector<std::pair<int, std::uint32_t>>& fields);

  [[nodiscard]] const TBytes& Payload() const { return bytes_; }
  // Valid bits in the last payload byte (1 to 8); 8 when nothing has been written.
  [[nodiscard]] std::uint8_t BitCount() const;

 private:
  TBytes bytes_;
  int bits_in_last_ = 8;
};

// A section with the header fields given; checksum and compressed size are the true ones
// unless given.
[[nodiscard]] TBytes SectionBytes(const TBytes& payload, std::uint8_t bit_count,
                                  std::uint32_t decompressed_size,
                                  std::optional<std::uint8_t> checksum = {},
                                  std::optional<std::uint32_t> compressed_size = {});
// A section whose header tells the truth about the writer's payload.
[[nodiscard]] TBytes SectionBytes(const TTestBitWriter& writer, std::uint32_t decompressed_size);
[[nodiscard]] std::uint8_t XorOfBytes(const TBytes& bytes);

// A valid section made of random tokens, and the bytes it decodes to. Tokens are chosen as the
// reader meets them, from the data's end, each within the bytes produced so far, so every
// kind, distance and length the format allows turns up. `alphabet` letters (1 to 256) make the
// literal bytes; up to seven unread bits may follow the last token.
struct TGeneratedSection {
  TBytes section;
  TBytes data;
};
[[nodiscard]] TGeneratedSection GenerateSection(std::mt19937& random, std::int32_t size,
                                                int alphabet = 256);

// What one UnpackSection did with a whole file as its source: the result, the target's bytes
// (which start as kTargetBefore), how far the source moved, and the error raised, as
// "<class>: <message>" (empty when none).
inline constexpr std::string_view kTargetBefore = "kept";
struct TUnpackOutcome {
  std::int32_t result = 0;
  TBytes target;
  std::int64_t sourcePosition = 0;
  std::string error;
  bool operator==(const TUnpackOutcome&) const = default;
};
[[nodiscard]] TUnpackOutcome UnpackForTest(const TBytes& file,
                                           TDecodePath path = TDecodePath::Literal);
void PrintTo(const TUnpackOutcome& outcome, std::ostream* out);

// Whether an error is one of those a damaged section may raise.
[[nodiscard]] bool IsKnownDecodeError(const std::string& error);

}  // namespace dat::test_support
