// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/name_template.h"

#include <algorithm>
#include <array>

#include "document/document_texts.h"
#include "document/section_kind_word.h"
#include "document/title_text.h"
#include "platform/format.h"

namespace dat {

namespace {

// Turns a name template into file names in two stages. The constructor parses the text once into
// literal and placeholder parts and throws at the first fault, then Expand walks those parts for
// each section. Bad characters are refused in the template but replaced in a title, and the joined
// name goes through SafeFileName before it is used.
bool IsControl(unsigned char c) {
  // C0, DEL and the C1 block, which ISO 8859-1 leaves to control characters too.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsReserved(char c) {
  return std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

// Leaves every byte outside A to Z alone, whatever the locale, so UTF-8 sequences stay whole.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the name, up to its first dot and without the spaces before it, is a device name.
bool IsDeviceName(std::string_view name) {
  // "CON .txt" is cut to "CON " and then becomes "con", a match; "console.txt" is none, as the
  // whole stem must be equal.
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), AsciiLower);
  static constexpr std::array<std::string_view, 4> kDevices = {"con", "prn", "aux", "nul"};
  if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) return true;
  // "com1" to "com9" match, "com0" and "com10" do not.
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

TNameTemplate::TNameTemplate(std::string_view text) {
  if (text.empty()) throw ENameTemplateError(std::string(texts::kTemplateEmpty));
  struct TPlaceholder {
    std::string_view name;
    TField field;
  };
  static constexpr std::array<TPlaceholder, 5> kPlaceholders = {{
      {"{row}", TField::Row},
      {"{index}", TField::Index},
      {"{title}", TField::Title},
      {"{kind}", TField::Kind},
      {"{ext}", TField::Ext},
  }};
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '{') {
      const std::size_t close = text.find('}', at);
      const std::size_t next_open = text.find('{', at + 1);
      // In "{row{ext}" the second "{" is at 4, before the "}" at 8, so the first counts as open.
      // With no further "{", next_open is npos and never below close.
      if (close == std::string_view::npos || next_open < close) {
        throw ENameTemplateError(Format(texts::kTemplateOpenBrace, text));
      }
      // Keeps both braces, as the table's names do; "{}" is therefore an unknown placeholder.
      const std::string_view name = text.substr(at, close - at + 1);
      const auto known = std::find_if(kPlaceholders.begin(), kPlaceholders.end(),
                                      [&](const TPlaceholder& p) { return p.name == name; });
      if (known == kPlaceholders.end()) {
        throw ENameTemplateError(Format(texts::kTemplateUnknownPlaceholder, name, text));
      }
      parts_.push_back(TPart{known->field, {}});
      at = close + 1;
      continue;
    }
    if (c == '}') throw ENameTemplateError(Format(texts::kTemplateCloseBrace, text));
    if (IsSeparator(c)) throw ENameTemplateError(Format(texts::kTemplateSeparator, text));
    // Bytes from 0x80 on are parts of the UTF-8 that the command line brings, not characters.
    const bool ascii = static_cast<unsigned char>(c) < 0x80;
    if (ascii && (IsReserved(c) || IsControl(static_cast<unsigned char>(c)))) {
      throw ENameTemplateError(Format(texts::kTemplateReserved, text));
    }
    // Neighbouring characters share one part: "{row} - {ext}" gives Row, the literal " - " and
    // Ext.
    if (parts_.empty() || parts_.back().field != TField::Literal) parts_.push_back(TPart{});
    parts_.back().literal += c;
    ++at;
  }
}

std::string TNameTemplate::Expand(const TNameFields& fields) const {
  // Title and extension add nothing for other kinds, so "{title}{ext}" then comes out empty and
  // the proposed name is used.
  const bool level = IsLevel(fields.kind);
  std::string name;
  for (const TPart& part : parts_) {
    switch (part.field) {
      case TField::Literal:
        name += part.literal;
        break;
      case TField::Row:
        // For index 4, {row} gives "05" and {index} gives "04".
        name += ZeroPad(fields.index + 1, 2);
        break;
      case TField::Index:
        name += ZeroPad(fields.index, 2);
        break;
      case TField::Title:
        if (level) name += FileNameTitle(fields.title);
        break;
      case TField::Kind:
        name += SectionKindWord(fields.kind);
        break;
      case TField::Ext:
        if (level) name += texts::kLevelExtension;
        break;
    }
  }
  std::string safe = SafeFileName(name);
  // A leading dot would hide the file on Unix systems. The proposed name is returned as it came,
  // without SafeFileName.
  if (safe.empty() || safe.front() == '.') return std::string(fields.proposed);
  return safe;
}

std::string FileNameTitle(std::string_view title) {
  std::string bytes(title);
  // A title of dots alone finds npos, which min brings down to its length, so all of them are
  // replaced; "..a" becomes "__a".
  const std::size_t leading_dots = std::min(title.find_first_not_of('.'), title.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (i < leading_dots || IsControl(static_cast<unsigned char>(c)) || IsSeparator(c) ||
        IsReserved(c)) {
      bytes[i] = '_';
    }
  }
  // Converted last, because UTF-8 uses bytes 0x80 to 0x9F inside ordinary characters and the loop
  // would replace them.
  return TitleToUtf8(bytes);
}

// Windows drops dots and spaces at the end of a name, so they are cut here. A name of nothing else
// comes back empty, which Expand checks for.
std::string SafeFileName(std::string_view name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  std::string safe;
  // The prefix ends the match with a device: "aux.lvl" becomes "_aux.lvl".
  if (!name.empty() && IsDeviceName(name)) safe += '_';
  safe += name;
  return safe;
}

// "A.lvl" and "a.LVL" get the same key; letters outside ASCII keep their case and stay distinct.
std::string FileNameKey(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), AsciiLower);
  return key;
}

}  // namespace dat
