// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// File names for extracted sections built from a template: "{row} {title}{ext}" names the
// level in the first row "01 My Level.lvl". The placeholders:
//   {row}    the row as the list numbers it, from 01 (two digits at least)
//   {index}  the row counted from 00, as the proposed names count it
//   {title}  a level's title made safe for a file name; empty for other sections
//   {kind}   the kind's fixed word (section_kind_word.h)
//   {ext}    ".lvl" for a level, empty for other sections
//
// A template names one file, never a path: its own text may hold no separator and nothing a
// file name may not hold on Windows, and what a title brings in is made safe, so a name built
// from a section can never leave the folder it is written into.
#include <string>
#include <string_view>
#include <vector>

#include "document/section_kind.h"
#include "platform/errors.h"

namespace dat {

// A template that cannot name files; the message quotes it.
class ENameTemplateError : public Exception {
 public:
  using Exception::Exception;
};

// What a template fills in for one section.
struct TNameFields {
  int index = 0;  // 0-based row
  TSectionKind kind = skUnknown;
  std::string_view title;  // a level's title bytes (SectionTitle); empty for others
  // The file name the section is proposed under (section_names.h), without its folder: the
  // name when the template leaves none.
  std::string_view proposed;
};

class TNameTemplate {
 public:
  // ENameTemplateError when the text is empty, has a brace without its partner or an unknown
  // placeholder, or holds a separator or a character file names may not hold.
  explicit TNameTemplate(std::string_view text);

  // The file name for one section, made safe as a whole (SafeFileName). Where nothing is left
  // of it but an extension or nothing at all ("{title}" of a section that is not a level,
  // "{title}{ext}" of a level without a title), which would make a hidden file ".lvl" or no
  // file, the section's proposed name instead.
  [[nodiscard]] std::string Expand(const TNameFields& fields) const;

 private:
  enum class TField { Literal, Row, Index, Title, Kind, Ext };
  struct TPart {
    TField field = TField::Literal;
    std::string literal;
  };
  std::vector<TPart> parts_;
};

// A title's bytes as part of a file name. The title's single-byte text becomes UTF-8, each byte
// the character of the same number (ISO 8859-1); control characters, separators and the
// characters Windows reserves (< > : " / \ | ? *) become "_", and so do leading dots, so a
// title never makes a hidden file, a folder name or a path.
[[nodiscard]] std::string FileNameTitle(std::string_view title);

// A whole file name made safe where its pieces could not see it: trailing dots and spaces go
// (Windows drops them, and "." and ".." name folders), and a name that Windows keeps for a
// device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension, in any case) gets a leading
// "_". Empty when nothing is left.
[[nodiscard]] std::string SafeFileName(std::string_view name);

// The form in which two names would name one file on a file system that ignores the case of
// ASCII letters (Windows, macOS): two sections must not be extracted to the same key.
[[nodiscard]] std::string FileNameKey(std::string_view name);

}  // namespace dat
