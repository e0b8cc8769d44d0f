// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/test_bit_writer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/bytes.h"
#include "platform/memory_stream.h"

namespace dat::test_support {

// Builds compressed sections from bit fields, generates random valid ones and runs the
// decompressor on them. Tokens become fields, Put packs the fields into the payload, and
// SectionBytes sets a header before it. The payload is read from its last bit back to its first,
// so code that thinks in the reader's order, as GenerateSection does, goes through PutInReadOrder.
// UnpackForTest turns the outcome, errors included, into a value that tests can compare.
TTestBitWriter& TTestBitWriter::Put(int count, std::uint32_t value) {
  for (int i = 0; i < count; ++i) {
    // The count starts at 8, so the first bit opens the first byte and an empty writer has no
    // bytes.
    if (bits_in_last_ == 8) {
      bytes_.push_back(0);
      bits_in_last_ = 0;
    }
    // Earlier bits move up as later ones enter: Put(3, 4) into a new byte writes 0, 0, 1 and
    // leaves 1. Reading back from the low end meets the value's highest bit first.
    bytes_.back() = static_cast<std::uint8_t>(bytes_.back() << 1 | (value & 1u));
    value >>= 1;
    ++bits_in_last_;
  }
  return *this;
}

TTestBitWriter& TTestBitWriter::Literals(std::string_view bytes) {
  // The long header's 8-bit field holds the size minus 9, so 9 + 255 = 264 is the limit; an empty
  // run has no encoding.
  if (bytes.empty() || bytes.size() > 264) throw std::invalid_argument("literal run length");
  for (const char c : bytes) Put(8, static_cast<std::uint8_t>(c));
  if (bytes.size() <= 8) {
    // For three bytes the field is 2, written 0, 1, 0; with the two code bits the last byte
    // becomes 08 with 5 valid bits.
    Put(3, static_cast<std::uint32_t>(bytes.size() - 1));
    return Put(2, 0);
  }
  Put(8, static_cast<std::uint32_t>(bytes.size() - 9));
  return Put(3, 7);
}

TTestBitWriter& TTestBitWriter::Copy(int length, int distance) {
  // Distance 1 is stored as 0, so 8 bits reach 256 and 12 bits reach 4096.
  const auto field = static_cast<std::uint32_t>(distance - 1);
  switch (length) {
    case 2:
      return Put(8, field).Put(2, 1);
    case 3:
      return Put(9, field).Put(3, 4);
    case 4:
      return Put(10, field).Put(3, 5);
    default:
      return Put(12, field).Put(8, static_cast<std::uint32_t>(length - 1)).Put(3, 6);
  }
}

TTestBitWriter& TTestBitWriter::PutInReadOrder(
    const std::vector<std::pair<int, std::uint32_t>>& fields) {
  // Reversing the order of the fields is enough, because Put already writes each value low bit
  // first.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) Put(it->first, it->second);
  return *this;
}

std::uint8_t TTestBitWriter::BitCount() const {
  return static_cast<std::uint8_t>(bits_in_last_);
}

std::uint8_t XorOfBytes(const TBytes& bytes) {
  std::uint8_t x = 0;
  for (const std::uint8_t b : bytes) x ^= b;
  return x;
}

TBytes SectionBytes(const TBytes& payload, std::uint8_t bit_count, std::uint32_t decompressed_size,
                    std::optional<std::uint8_t> checksum,
                    std::optional<std::uint32_t> compressed_size) {
  // The size includes the 10 header bytes, two single bytes and two 32-bit numbers: a payload of 4
  // gives 14.
  const std::uint32_t compressed =
      compressed_size.value_or(static_cast<std::uint32_t>(payload.size() + 10));
  TBytes bytes = {bit_count, checksum.value_or(XorOfBytes(payload))};
  for (const std::uint32_t value : {decompressed_size, compressed}) {
    bytes.resize(bytes.size() + 4);
    bytes::StoreBigEndian32(&bytes[bytes.size() - 4], value);
  }
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

TBytes SectionBytes(const TTestBitWriter& writer, std::uint32_t decompressed_size) {
  return SectionBytes(writer.Payload(), writer.BitCount(), decompressed_size);
}

}  // namespace dat::test_support

namespace dat::test_support {

TGeneratedSection GenerateSection(std::mt19937& random, std::int32_t size, int alphabet) {
  TGeneratedSection generated;
  generated.data.assign(static_cast<std::size_t>(size), 0);
  TBytes& data = generated.data;
  std::vector<std::pair<int, std::uint32_t>> fields;
  const auto pick = [&](std::int64_t low, std::int64_t high) {
    // The standard does not fix the distribution's algorithm, so one seed can give different
    // sections with different standard libraries.
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  std::int64_t remaining = size;
  while (remaining > 0) {
    const std::int64_t produced = size - remaining;
    // A copy needs bytes already produced, so the first token is a literal run.
    const int kind = static_cast<int>(pick(0, produced == 0 ? 1 : 5));
    if (kind <= 1) {
      // With fewer than 9 bytes left, kind 1 falls back to a short run.
      const bool long_run = kind == 1 && remaining >= 9;
      const std::int64_t count = long_run ? pick(9, std::min<std::int64_t>(264, remaining))
                                          : pick(1, std::min<std::int64_t>(8, remaining));
      if (long_run) {
        fields.insert(fields.end(), {{1, 1}, {2, 3}, {8, static_cast<std::uint32_t>(count - 9)}});
      } else {
        fields.insert(fields.end(), {{1, 0}, {1, 0}, {3, static_cast<std::uint32_t>(count - 1)}});
      }
      for (std::int64_t i = 0; i < count; ++i) {
        const auto byte = static_cast<std::uint8_t>(pick(0, alphabet - 1));
        fields.emplace_back(8, byte);
        // Data fills from its end: with size 5 the first literal lands at index 4. From then on
        // remaining is also the index of the lowest byte produced.
        data[static_cast<std::size_t>(--remaining)] = byte;
      }
      continue;
    }
    // A copy: kind 2, 3, 4 copy that many bytes, 5 is a long copy.
    std::int64_t length = kind;
    std::int64_t window = kind == 2 ? 256 : kind == 3 ? 512 : 1024;
    if (kind == 5) {
      // Short lengths and short distances make runs and overlapping patterns.
      length = pick(0, 3) == 0 ? pick(1, 256) : pick(1, 24);
      window = pick(0, 3) == 0 ? 4096 : 16;
    }
    length = std::min(length, remaining);
    // A fixed-length copy that no longer fits is drawn again before any field is added; literals
    // and long copies can still finish the data.
    if (kind < 5 && length != kind) continue;
    const std::int64_t distance = pick(1, std::min(window, produced));
    const auto field = static_cast<std::uint32_t>(distance - 1);
    switch (kind) {
      case 2:
        fields.insert(fields.end(), {{1, 0}, {1, 1}, {8, field}});
        break;
      case 3:
        fields.insert(fields.end(), {{1, 1}, {2, 0}, {9, field}});
        break;
      case 4:
        fields.insert(fields.end(), {{1, 1}, {2, 1}, {10, field}});
        break;
      default:
        fields.insert(fields.end(),
                      {{1, 1}, {2, 2}, {8, static_cast<std::uint32_t>(length - 1)}, {12, field}});
        break;
    }
    for (std::int64_t i = 0; i < length; ++i) {
      --remaining;
      // The source lies above the target, and with a distance below the length it includes bytes
      // this copy has just written: distance 1 and length 4 repeat one byte four times.
      data[static_cast<std::size_t>(remaining)] =
          data[static_cast<std::size_t>(remaining + distance)];
    }
  }
  // Fewer than eight, so byte 0 still holds a bit of the first token and is loaded, which
  // keeps the checksum of the whole payload the right one.
  const int unread = static_cast<int>(pick(0, 7));
  // Last in read order means written first, so these bits sit at the top of byte 0. Put ignores
  // the random number's higher bits.
  if (unread > 0) fields.emplace_back(unread, static_cast<std::uint32_t>(random()));
  TTestBitWriter writer;
  writer.PutInReadOrder(fields);
  generated.section = SectionBytes(writer, static_cast<std::uint32_t>(size));
  return generated;
}

TUnpackOutcome UnpackForTest(const TBytes& file, TDecodePath path) {
  TMemoryStream source;
  source.Write(file);
  source.Seek(0);
  TMemoryStream target;
  target.Write(BytesOf(kTargetBefore));
  TUnpackOutcome outcome;
  try {
    outcome.result = TDosDatDecompressor(path).UnpackSection(source, target);
  } catch (const EDecompressError& error) {
    outcome.error = "EDecompressError: " + error.Message();
  } catch (const EReadError& error) {
    outcome.error = "EReadError: " + error.Message();
  } catch (const EOutOfMemory& error) {
    outcome.error = "EOutOfMemory: " + error.Message();
  } catch (const Exception& error) {
    outcome.error = "Exception: " + error.Message();
  }
  // Taken after an error too, so output written before the failure is part of the comparison.
  outcome.target.assign(target.Bytes().begin(), target.Bytes().end());
  outcome.sourcePosition = source.Position();
  return outcome;
}

void PrintTo(const TUnpackOutcome& outcome, std::ostream* out) {
  *out << "{result " << outcome.result << ", target " << outcome.target.size()
       << " bytes, source at " << outcome.sourcePosition << ", error \"" << outcome.error << "\"}";
}

bool IsKnownDecodeError(const std::string& error) {
  // Only this class is matched by prefix; the other two texts must match whole. EOutOfMemory and
  // an empty error give false.
  return error.starts_with("EDecompressError: Decompress error. ") ||
         error == "Exception: Checksum error occurred during decompression" ||
         error == "EReadError: Stream read error";
}

}  // namespace dat::test_support
