// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Byte helpers, written once for every layer: loads and stores at any alignment, the
// big-endian 32-bit numbers of a section header, little-endian 64-bit words, and bit
// reversal, which the section format needs because its fields are written least significant
// bit first and read most significant bit first.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace dat::bytes {

// 32 bits, high byte first, as a section header stores its sizes.
[[nodiscard]] constexpr std::uint32_t LoadBigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}
constexpr void StoreBigEndian32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

[[nodiscard]] constexpr std::uint64_t SwapBytes64(std::uint64_t x) {
  std::uint64_t swapped = 0;
  for (int i = 0; i < 8; ++i) swapped = swapped << 8 | (x >> (8 * i) & 0xFF);
  return swapped;
}

// Eight bytes in the machine's own order, at any alignment.
[[nodiscard]] inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Byte k of the value is memory byte k: the highest lane lands at the highest address.
[[nodiscard]] inline std::uint64_t LoadLittleEndian64(const std::uint8_t* p) {
  std::uint64_t value = Load64(p);
  if constexpr (std::endian::native == std::endian::big) value = SwapBytes64(value);
  return value;
}
inline void StoreLittleEndian64(std::uint8_t* p, std::uint64_t value) {
  if constexpr (std::endian::native == std::endian::big) value = SwapBytes64(value);
  std::memcpy(p, &value, sizeof value);
}

// 64 bits, high byte first: eight bytes of a bit stream that is written most significant bit
// first, as one number.
[[nodiscard]] inline std::uint64_t LoadBigEndian64(const std::uint8_t* p) {
  std::uint64_t value = Load64(p);
  if constexpr (std::endian::native == std::endian::little) value = SwapBytes64(value);
  return value;
}
inline void StoreBigEndian64(std::uint8_t* p, std::uint64_t value) {
  if constexpr (std::endian::native == std::endian::little) value = SwapBytes64(value);
  std::memcpy(p, &value, sizeof value);
}

// The bits of one byte in reverse order: bit 0 becomes bit 7.
[[nodiscard]] constexpr std::uint8_t ReverseByte(std::uint8_t byte) {
  std::uint8_t reversed = 0;
  for (int i = 0; i < 8; ++i) reversed = static_cast<std::uint8_t>(reversed << 1 | (byte >> i & 1));
  return reversed;
}

inline constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    table[static_cast<std::size_t>(i)] = ReverseByte(static_cast<std::uint8_t>(i));
  }
  return table;
}();

// The bits of each of the eight bytes reversed, the bytes staying in place.
[[nodiscard]] constexpr std::uint64_t ReverseBitsOfEachByte(std::uint64_t x) {
  x = (x >> 1 & 0x5555555555555555u) | (x & 0x5555555555555555u) << 1;
  x = (x >> 2 & 0x3333333333333333u) | (x & 0x3333333333333333u) << 2;
  x = (x >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (x & 0x0F0F0F0F0F0F0F0Fu) << 4;
  return x;
}
static_assert(ReverseBitsOfEachByte(0x0102'0304'0506'0780u) == 0x8040'C020'A060'E001u);
static_assert(kReversedBytes[0x01] == 0x80 && kReversedBytes[0x86] == 0x61);

// The XOR of all the bytes (a section's checksum). Four words at a time in independent
// lanes, so that the loads do not wait on one another.
[[nodiscard]] inline std::uint8_t XorOf(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  std::uint64_t lanes[4] = {0, 0, 0, 0};
  for (; end - p >= 32; p += 32) {
    for (int k = 0; k < 4; ++k) lanes[k] ^= Load64(p + 8 * k);
  }
  for (; end - p >= 8; p += 8) lanes[0] ^= Load64(p);
  std::uint64_t wide = lanes[0] ^ lanes[1] ^ lanes[2] ^ lanes[3];
  for (; p < end; ++p) wide ^= *p;
  wide ^= wide >> 32;
  wide ^= wide >> 16;
  wide ^= wide >> 8;
  return static_cast<std::uint8_t>(wide);
}

// The low `bits` bits set: the mask of a field that wide.
[[nodiscard]] constexpr std::uint64_t LowBits(int bits) {
  return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

}  // namespace dat::bytes
