// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/json_report.h"

#include <algorithm>

#include "document/section_kind_word.h"
#include "document/title_text.h"

namespace dat {

namespace {

using TJson = nlohmann::ordered_json;

// Bytes of 0x80 and up fail whether char is signed (they compare below 0x20) or unsigned (above
// 0x7E). An empty text passes, so an empty title gets no "title_hex".
bool PrintableAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string Hex(std::string_view bytes) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // Without the cast, a signed char above 0x7F would shift to a negative index. Byte 0xE9 gives
    // digits 14 and 9, "e9".
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// Tests whether a value is present, not what it is: a checksum of 0 is written as 0, and only a
// missing one as null.
TJson Optional(const auto& value) {
  return value ? TJson(*value) : TJson(nullptr);
}

TJson ErrorJson(const std::optional<TFailure>& failure) {
  if (!failure) return nullptr;
  return TJson{{"message", failure->message},
               {"path", failure->path.empty() ? TJson(nullptr) : TJson(failure->path)}};
}

}  // namespace

TJson SectionJson(const TSectionFacts& section) {
  TJson json;
  // Rows are counted from 0 in the facts and from 1 in the JSON: row 0 is written as 1.
  json["row"] = section.row + 1;
  json["kind"] = SectionKindWord(section.kind);
  if (IsLevel(section.kind)) {
    json["title"] = TitleToUtf8(section.title);
    if (!PrintableAscii(section.title)) json["title_hex"] = Hex(section.title);
  } else {
    json["title"] = nullptr;
  }
  json["size"] = section.size;
  json["compressed_size"] = Optional(section.compressedSize);
  json["checksum"] = Optional(section.checksum);
  return json;
}

void TPackJsonWriter::Begin(bool intact) {
  begun_ = true;
  object_.Member("format", kJsonFormat);
  object_.Member("file", path_);
  object_.Member("intact", intact);
  object_.BeginArray("sections");
}

void TPackJsonWriter::Section(const TSectionFacts& section) {
  object_.Item(SectionJson(section));
  ++sections_;
}

void TPackJsonWriter::End(const std::optional<TPackDamage>& damage, int tail_bytes,
                          const std::optional<TFailure>& failure) {
  // When reading failed before Begin, the document is opened here, so that EndArray has an array
  // to close and the members keep their order.
  if (!begun_) Begin(false);
  object_.EndArray();
  object_.Member("damage", damage ? TJson{{"row", damage->row + 1}, {"message", damage->message}}
                                  : TJson(nullptr));
  // The tail takes the row after the last section written: after 3 calls of Section it is row 4.
  object_.Member("tail", tail_bytes > 0 ? TJson{{"row", sections_ + 1}, {"size", tail_bytes}}
                                        : TJson(nullptr));
  object_.Member("error", ErrorJson(failure));
  object_.End();
}

void TDiffJsonWriter::Begin(bool identical, const TSide& a, const TSide& b) {
  begun_ = true;
  const auto side = [](const TSide& file) {
    return TJson{{"file", file.path}, {"sections", file.sections}};
  };
  object_.Member("format", kJsonFormat);
  object_.Member("identical", identical);
  object_.Member("a", side(a));
  object_.Member("b", side(b));
  object_.BeginArray("entries");
}

void TDiffJsonWriter::Entry(TDiffState state, const std::optional<TSectionFacts>& a,
                            const std::optional<TSectionFacts>& b) {
  const auto section = [](const std::optional<TSectionFacts>& facts) {
    return facts ? SectionJson(*facts) : TJson(nullptr);
  };
  object_.Item(TJson{{"state", DiffStateWord(state)}, {"a", section(a)}, {"b", section(b)}});
}

// Begin must have run first: unlike TPackJsonWriter::End, this does not open the document itself.
void TDiffJsonWriter::End(const std::optional<TFailure>& failure) {
  object_.EndArray();
  object_.Member("error", ErrorJson(failure));
  object_.End();
}

TJson FailureJson(const TFailure& failure) {
  TJson json;
  json["format"] = kJsonFormat;
  json["error"] = ErrorJson(failure);
  return json;
}

// An ordered_json keeps its members in the order they are first assigned, so the order of these
// lines is the order of the output.
TJson SalvageJson(const TSalvageFacts& salvage) {
  TJson json;
  json["format"] = kJsonFormat;
  json["error"] = nullptr;
  json["file"] = salvage.path;
  json["out"] = salvage.outPath;
  json["complete"] = salvage.Complete();
  json["kept"] = salvage.kept;
  json["lost_bytes"] = salvage.lostBytes;
  // Set before the loop so that a salvage with no lines gives [] and not a missing member.
  json["entries"] = TJson::array();
  for (const TSalvageLine& line : salvage.lines) {
    TJson entry;
    // Having a section is what makes a line kept; it also decides which of "section" and "message"
    // follows.
    const bool kept = line.section.has_value();
    entry["state"] = kept ? "kept" : "lost";
    entry["offset"] = line.entry.offset;
    entry["size"] = line.entry.size;
    if (kept) {
      entry["section"] = SectionJson(*line.section);
    } else {
      entry["message"] = line.entry.message;
    }
    json["entries"].push_back(std::move(entry));
  }
  return json;
}

std::string JsonText(const TJson& json) {
  // The replace handler matters: by default dump throws on invalid UTF-8, which a path can hold.
  return json.dump(2, ' ', false, TJson::error_handler_t::replace);
}

}  // namespace dat
