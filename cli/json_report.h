// SPDX-License-Identifier: MIT
#pragma once
// datpack's JSON: the facts of a DAT file (list --json, test --json) and of a diff, in the
// form the README gives as a stable interface. Field names never change meaning; new fields
// may be added.
//
// Titles are single-byte text. "title" holds them as Unicode, each byte the character of the
// same number (ISO 8859-1), which keeps every byte and can be turned back exactly; when a
// title holds anything but printable ASCII, "title_hex" gives its bytes as well, for readers
// that know the text another way.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "cli/pack_facts.h"

namespace dat {

// {"row", "kind", "title", ["title_hex",] "size", "compressed_size", "checksum"}
[[nodiscard]] nlohmann::ordered_json SectionJson(const TSectionFacts& section);
// {"file", "intact", "sections": [...], "damage": null | {"row", "message"},
//  "tail": null | {"row", "size"}}
[[nodiscard]] nlohmann::ordered_json PackJson(const TPackFacts& pack);
// {"identical", "a": {"file", "sections"}, "b": {...},
//  "entries": [{"state", "a": null | section, "b": null | section}]}
[[nodiscard]] nlohmann::ordered_json DiffJson(const TDiffFacts& diff);

// {"file", "out", "complete", "kept", "lost_bytes", "entries": [{"state": "kept", "offset",
//  "size", "section": section} | {"state": "lost", "offset", "size", "message"}]}
[[nodiscard]] nlohmann::ordered_json SalvageJson(const TSalvageFacts& salvage);

// The text to print: two-space indents, non-ASCII as UTF-8; a path that is not UTF-8 has its
// bad bytes replaced (U+FFFD) rather than making the output invalid.
[[nodiscard]] std::string JsonText(const nlohmann::ordered_json& json);

}  // namespace dat
