// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The reference sections: small inputs and the exact sections the compressor makes of them,
// which the reader must turn back into the inputs. Every test that needs one takes it here.
#include <span>
#include <string_view>

#include "tests/support/bytes.h"

namespace dat::test_support {

struct TReferenceSection {
  std::string_view name;
  std::string_view input;
  std::string_view section;  // hexadecimal, as Hex reads it
};

// "abc": bit count 5, checksum 0E, 3 bytes out, 14 in all; three literals and their run.
inline constexpr TReferenceSection kAbc = {"abc", "abc",
                                           "05 0E 00 00 00 03 00 00 00 0E 86 46 C6 08"};
// "abc" four times: a long copy of 9 at distance 3 (written first), then the run "abc".
inline constexpr TReferenceSection kAbcFourTimes = {
    "abc four times", "abcabcabcabc", "04 43 00 00 00 0C 00 00 00 11 40 01 07 0C 8D 8C 08"};
// "a": bit count 5, checksum 86, 1 byte out, 12 in all.
inline constexpr TReferenceSection kSingleA = {"a", "a", "05 86 00 00 00 01 00 00 00 0C 86 00"};
// Ten literals: the long run header, its count field 1 in the payload byte 80.
inline constexpr TReferenceSection kTenLetters = {
    "ten letters", "abcdefghij",
    "03 57 00 00 00 0A 00 00 00 16 86 46 C6 26 A6 66 E6 16 96 56 80 07"};
// An empty input has no byte to encode: one payload byte 0, bit count 8, checksum 0.
inline constexpr TReferenceSection kEmpty = {"empty", "", "08 00 00 00 00 00 00 00 00 0B 00"};

inline constexpr TReferenceSection kReferenceSections[] = {kAbc, kAbcFourTimes, kSingleA,
                                                           kTenLetters, kEmpty};

[[nodiscard]] inline TBytes InputOf(const TReferenceSection& reference) {
  return BytesOf(reference.input);
}
[[nodiscard]] inline TBytes SectionOf(const TReferenceSection& reference) {
  return Hex(reference.section);
}

}  // namespace dat::test_support
