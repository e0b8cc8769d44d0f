// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// datpack's JSON: the facts of a DAT file (list --json, test --json), of a diff and of a
// salvage, in the form the manual page and docs/datpack.md give as a stable interface. Field
// names never change meaning; new fields may be added.
//
// Titles are single-byte text. "title" holds them as Unicode, each byte the character of the
// same number (ISO 8859-1), which keeps every byte and can be turned back exactly; when a
// title holds anything but printable ASCII, "title_hex" gives its bytes as well, for readers
// that know the text another way.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/json_writer.h"
#include "cli/pack_facts.h"
#include "document/section_diff.h"

namespace dat {

// The version of the documents' form: raised on any change that a reader of the old form
// could misread (a field removed, or given another meaning). Adding a field is no such change.
inline constexpr int kJsonFormat = 1;

// Every document has "format" first, and "error": null, or {"message", "path"} when the command
// failed (the same message as on standard error; "path" is null when no file is involved). It
// comes last in the documents written while a file is read (list, test, diff), whose failure
// is known only at the end, and right after "format" in salvage's. A document is printed even
// when the file could not be read at all.

// {"row", "kind", "title", ["title_hex",] "size", "compressed_size", "checksum"}
[[nodiscard]] nlohmann::ordered_json SectionJson(const TSectionFacts& section);
// list --json and test --json, written as the file is read, one section at a time:
// {"format", "file", "intact", "sections": [...], "damage": null | {"row", "message"},
//  "tail": null | {"row", "size"}, "error"}. A file that could not be read is not intact and
// has no sections.
class TPackJsonWriter {
 public:
  TPackJsonWriter(TOutput& output, std::string path) : object_(output), path_(std::move(path)) {}

  // Opens the document up to its sections; once, before the first Section.
  void Begin(bool intact);
  [[nodiscard]] bool Begun() const { return begun_; }
  void Section(const TSectionFacts& section);
  // Closes the document with what ended the reading (`tail_bytes` 1 to 9 for a short tail, else
  // 0); opens it first, not intact, when it was not.
  void End(const std::optional<TPackDamage>& damage, int tail_bytes,
           const std::optional<TFailure>& failure);

 private:
  TJsonObjectWriter object_;
  std::string path_;
  bool begun_ = false;
  int sections_ = 0;
};

// diff --json, written as the entries are found: {"format", "identical", "a": {"file",
// "sections"}, "b": {...}, "entries": [{"state", "a": null | section, "b": null | section}],
// "error"}.
class TDiffJsonWriter {
 public:
  explicit TDiffJsonWriter(TOutput& output) : object_(output) {}

  struct TSide {
    std::string path;
    int sections = 0;
  };
  // Opens the document up to its entries; once, before the first Entry.
  void Begin(bool identical, const TSide& a, const TSide& b);
  [[nodiscard]] bool Begun() const { return begun_; }
  void Entry(TDiffState state, const std::optional<TSectionFacts>& a,
             const std::optional<TSectionFacts>& b);
  void End(const std::optional<TFailure>& failure);

 private:
  TJsonObjectWriter object_;
  bool begun_ = false;
};

// {"format", "error"}: a command that failed before it had anything else to say.
[[nodiscard]] nlohmann::ordered_json FailureJson(const TFailure& failure);

// {"format", "error", "file", "out", "complete", "kept", "lost_bytes", "entries":
//  [{"state": "kept", "offset", "size", "section": section} |
//   {"state": "lost", "offset", "size", "message"}]}
[[nodiscard]] nlohmann::ordered_json SalvageJson(const TSalvageFacts& salvage);

// The text to print: two-space indents, non-ASCII as UTF-8; a path that is not UTF-8 has its
// bad bytes replaced (U+FFFD) rather than making the output invalid.
[[nodiscard]] std::string JsonText(const nlohmann::ordered_json& json);

}  // namespace dat
