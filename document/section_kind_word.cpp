// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_kind_word.h"

namespace dat {

// Gives each level kind a word of its own, while skUnknown and any value outside the enum yield
// "unknown".
std::string_view SectionKindWord(TSectionKind kind) {
  switch (kind) {
    case skFenlowLevel:
      return "fenlow-level";
    case skTarnwickFixedLevel:
      return "tarnwick-level";
    case skTarnwickFormat4Level:
      return "tarnwick-format4-level";
    default:
      return "unknown";
  }
}

}  // namespace dat
