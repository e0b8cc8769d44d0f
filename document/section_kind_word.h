// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The section kinds as fixed lowercase words, for what scripts read and file names carry:
// datpack's JSON and the {kind} of an extract name. Unlike the list's labels these are never
// translated, and the two Tarnwick kinds keep words of their own.
#include <string_view>

#include "document/section_kind.h"

namespace dat {

// "unknown", "fenlow-level", "tarnwick-level", "tarnwick-format4-level".
[[nodiscard]] std::string_view SectionKindWord(TSectionKind kind);

}  // namespace dat
