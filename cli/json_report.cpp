// SPDX-License-Identifier: MIT
#include "cli/json_report.h"

#include <algorithm>

#include "document/section_kind_word.h"
#include "document/title_text.h"

namespace dat {

namespace {

using TJson = nlohmann::ordered_json;

// An empty title passes, so it gets no "title_hex". Bytes from 0x80 up fail whether char is signed
// (they are negative) or unsigned (they exceed 0x7E).
bool PrintableAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string Hex(std::string_view bytes) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // The shift and mask need an unsigned value: a negative char would index outside kDigits. Byte
    // 0xE9 gives "e9".
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// Tests whether a value is present, not what it is: a checksum of 0 is written as 0, and only an
// absent one as null.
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
  // Rows are 0-based inside and 1-based in the document: row 0 is written as 1.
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

TJson PackJson(const TPackFacts& pack, const std::optional<TFailure>& failure) {
  // ordered_json prints keys in the order they are first assigned, so the order of these
  // statements is the order of the output.
  TJson json;
  json["format"] = kJsonFormat;
  json["file"] = pack.path;
  // The failure counts too: a pack that was never read has neither damage nor a tail, and Intact()
  // alone would be true for it.
  json["intact"] = pack.Intact() && !failure;
  json["sections"] = TJson::array();
  for (const TSectionFacts& section : pack.sections)
    json["sections"].push_back(SectionJson(section));
  // Null first, so that the key is there, in its place, even without damage; a later assignment
  // replaces only the value.
  json["damage"] = nullptr;
  if (pack.damage)
    json["damage"] = {{"row", pack.damage->row + 1}, {"message", pack.damage->message}};
  json["tail"] = nullptr;
  if (pack.tailBytes > 0) {
    // The tail takes the row after the last section read: with three sections it is row 4.
    json["tail"] = {{"row", static_cast<int>(pack.sections.size()) + 1}, {"size", pack.tailBytes}};
  }
  json["error"] = ErrorJson(failure);
  return json;
}

TJson DiffJson(const TDiffFacts& diff, const std::optional<TFailure>& failure) {
  const auto side = [](const TPackFacts& pack) {
    return TJson{{"file", pack.path}, {"sections", pack.sections.size()}};
  };
  const auto section = [](const TPackFacts& pack, int row) {
    // A negative row means the entry has no section on this side; any other is used directly as an
    // index into that file's sections.
    return row < 0 ? TJson(nullptr) : SectionJson(pack.sections[static_cast<std::size_t>(row)]);
  };
  TJson json;
  json["format"] = kJsonFormat;
  json["identical"] = diff.Identical();
  json["a"] = side(diff.a);
  json["b"] = side(diff.b);
  json["entries"] = TJson::array();
  for (const TDiffEntry& entry : diff.entries) {
    json["entries"].push_back(TJson{{"state", DiffStateWord(entry.state)},
                                    {"a", section(diff.a, entry.aRow)},
                                    {"b", section(diff.b, entry.bRow)}});
  }
  json["error"] = ErrorJson(failure);
  return json;
}

TJson FailureJson(const TFailure& failure) {
  TJson json;
  json["format"] = kJsonFormat;
  json["error"] = ErrorJson(failure);
  return json;
}

TJson SalvageJson(const TSalvageFacts& salvage) {
  TJson json;
  json["format"] = kJsonFormat;
  json["error"] = nullptr;
  json["file"] = salvage.path;
  json["out"] = salvage.outPath;
  json["complete"] = salvage.Complete();
  json["kept"] = salvage.kept;
  json["lost_bytes"] = salvage.lostBytes;
  json["entries"] = TJson::array();
  for (const TSalvageLine& line : salvage.lines) {
    TJson entry;
    // The section's presence alone decides the state, so the dereference below is valid for every
    // kept line.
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
  // With the library's default handler, dump throws on invalid UTF-8.
  return json.dump(2, ' ', false, TJson::error_handler_t::replace);
}

}  // namespace dat
