// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The numbers that fix the compressed section format. The bit stream is written forwards and
// read backwards; every field is written least significant bit first, so the reader, taking
// bits in reverse, assembles each field most significant bit first.
#include <cstdint>

namespace dat::format {

// Header: bit count (1), checksum (1), decompressed size (4, big-endian), compressed size
// (4, big-endian, header included).
inline constexpr std::int32_t kHeaderSize = 10;
inline constexpr std::int32_t kBitCountOffset = 0;
inline constexpr std::int32_t kChecksumOffset = 1;
inline constexpr std::int32_t kDecompressedSizeOffset = 2;
inline constexpr std::int32_t kCompressedSizeOffset = 6;
// The smallest section: the header and one payload byte.
inline constexpr std::int32_t kMinSectionSize = kHeaderSize + 1;

// Token codes as the writer emits them (3-bit codes 4..7 read back as a 1 then 2 bits).
inline constexpr std::uint32_t kCodeShortLiterals = 0;  // 2 bits
inline constexpr std::uint32_t kCodeCopy2 = 1;          // 2 bits
inline constexpr std::uint32_t kCodeCopy3 = 4;          // 3 bits
inline constexpr std::uint32_t kCodeCopy4 = 5;          // 3 bits
inline constexpr std::uint32_t kCodeLongCopy = 6;       // 3 bits
inline constexpr std::uint32_t kCodeLongLiterals = 7;   // 3 bits

// Distance fields and the windows they allow: a copy of 2, 3 or 4 bytes reaches distances
// below 256, 512 or 1024, a long copy below 4096 (the field holds distance - 1).
inline constexpr int kCopy2DistanceBits = 8;
inline constexpr int kCopy3DistanceBits = 9;
inline constexpr int kCopy4DistanceBits = 10;
inline constexpr int kLongCopyDistanceBits = 12;
inline constexpr int kLongCopyLengthBits = 8;
inline constexpr std::int32_t kCopy2Window = 1 << kCopy2DistanceBits;
inline constexpr std::int32_t kCopy3Window = 1 << kCopy3DistanceBits;
inline constexpr std::int32_t kCopy4Window = 1 << kCopy4DistanceBits;
inline constexpr std::int32_t kLongCopyWindow = 1 << kLongCopyDistanceBits;

// Long copies run from 6 to 256 bytes (5 equal bytes do not make one).
inline constexpr std::int32_t kMinLongCopy = 6;
inline constexpr std::int32_t kMaxLongCopy = 1 << kLongCopyLengthBits;

// Literal runs: 1 to 8 bytes with a 3-bit count, 9 to 264 with an 8-bit one.
inline constexpr int kShortRunCountBits = 3;
inline constexpr int kLongRunCountBits = 8;
inline constexpr std::int32_t kMaxShortRun = 1 << kShortRunCountBits;
inline constexpr std::int32_t kMaxLongRun = kMaxShortRun + (1 << kLongRunCountBits);

// The densest token: a long copy spends 1 + 2 + 8 + 12 bits on up to 256 bytes.
inline constexpr int kLongCopyTokenBits = 1 + 2 + kLongCopyLengthBits + kLongCopyDistanceBits;

static_assert(kCopy2Window < kCopy3Window && kCopy3Window < kCopy4Window &&
              kCopy4Window < kLongCopyWindow);
static_assert(kMinLongCopy > 4, "a long copy must be longer than the longest short copy");
static_assert(kMaxShortRun == 8 && kMaxLongRun == 264);
static_assert(kLongCopyTokenBits == 23);

}  // namespace dat::format
