// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/name_template.h"

#include <gtest/gtest.h>

#include <string>

namespace dat {
namespace {

// One expansion and the exact name it must give. The fields before the expected name are what
// Expand works from, together with the proposed name at the end.
struct TExpandCase {
  const char* nameTemplate;
  // Counts from zero. {index} prints it as it is and {row} prints one more, both padded to at
  // least two digits: index 0 gives "00" and "01", index 99 gives "99" and "100".
  int index;
  TSectionKind kind;
  // One byte per character, not UTF-8: byte E9 comes out as the two bytes C3 A9. The template's
  // own text is already UTF-8 and passes through unchanged.
  const char* title;
  const char* name;
  // The name Expand falls back to when the template leaves nothing usable. Rows that don't set it
  // keep this default, which no expected name contains, so an unwanted fallback shows up as a
  // mismatch.
  const char* proposed = "proposed";
};

TEST(NameTemplate, FillsEveryPlaceholder) {
  const TExpandCase cases[] = {
      {.nameTemplate = "{row} {title}{ext}",
       .index = 0,
       .kind = skFenlowLevel,
       .title = "My Level",
       .name = "01 My Level.lvl"},
      {.nameTemplate = "{index}{ext}",
       .index = 0,
       .kind = skFenlowLevel,
       .title = "X",
       .name = "00.lvl"},
      {.nameTemplate = "{row}-{index}",
       .index = 99,
       .kind = skUnknown,
       .title = "",
       .name = "100-99"},
      {.nameTemplate = "{kind}",
       .index = 1,
       .kind = skTarnwickFormat4Level,
       .title = "",
       .name = "tarnwick-format4-level"},
      {.nameTemplate = "{kind}_{row}",
       .index = 1,
       .kind = skTarnwickFixedLevel,
       .title = "T",
       .name = "tarnwick-level_02"},
      {.nameTemplate = "{kind}", .index = 1, .kind = skUnknown, .title = "", .name = "unknown"},
      // Not a level: no title and no extension, so the trailing space goes too.
      {.nameTemplate = "{row} {title}{ext}",
       .index = 4,
       .kind = skUnknown,
       .title = "Ignored",
       .name = "05"},
      // An empty level title leaves the row and the extension.
      {.nameTemplate = "{row} {title}{ext}",
       .index = 2,
       .kind = skFenlowLevel,
       .title = "",
       .name = "03 .lvl"},
      {.nameTemplate = "level {title}.bin",
       .index = 0,
       .kind = skFenlowLevel,
       .title = "Caf\xe9",
       .name = "level Caf\xc3\xa9.bin"},
      // A name with nothing before its extension, or nothing at all, would be a hidden file
      // or none: the section keeps its proposed name.
      {.nameTemplate = "{title}",
       .index = 0,
       .kind = skUnknown,
       .title = "",
       .name = "pack00",
       .proposed = "pack00"},
      {.nameTemplate = "{title}{ext}",
       .index = 2,
       .kind = skFenlowLevel,
       .title = "",
       .name = "pack02.lvl",
       .proposed = "pack02.lvl"},
      {.nameTemplate = "{title} . {ext}",
       .index = 1,
       .kind = skUnknown,
       .title = "",
       .name = "pack01",
       .proposed = "pack01"},
      {.nameTemplate = ".{row}",
       .index = 0,
       .kind = skUnknown,
       .title = "",
       .name = "pack00",
       .proposed = "pack00"},
      // A title of dots alone is made safe, not dropped.
      {.nameTemplate = "{title}{ext}",
       .index = 0,
       .kind = skFenlowLevel,
       .title = "...",
       .name = "___.lvl"},
      // UTF-8 in the template is the template's own text.
      {.nameTemplate = "\xc3\xa9t\xc3\xa9 {row}",
       .index = 0,
       .kind = skUnknown,
       .title = "",
       .name = "\xc3\xa9t\xc3\xa9 01"},
  };
  for (const TExpandCase& row : cases) {
    const TNameTemplate name_template(row.nameTemplate);
    // A fallback returns the proposed name whole, with its own extension, and appends nothing from
    // the template.
    EXPECT_EQ(name_template.Expand({row.index, row.kind, row.title, row.proposed}), row.name)
        << row.nameTemplate << " " << row.index;
  }
}

// What a title brings into a file name can never make it a path, a folder, a hidden file or a
// device, whatever the title holds.
TEST(NameTemplate, TitlesCannotLeaveTheFolder) {
  struct TTitleCase {
    const char* title;
    const char* name;  // by "{title}{ext}" for a level
  };
  // Forbidden characters become "_" one for one, and so does each dot of a leading run:
  // "../../etc/passwd" turns its first two dots and three slashes into "_", while the inner ".."
  // stays because it no longer starts the name. Device names match in any case and only as the
  // whole stem, so "lpt9" gets a "_" in front and "CONSOLE" does not. Bytes 80 to 9F count as
  // control characters; A0 and above are kept as UTF-8.
  const TTitleCase cases[] = {
      {.title = "../../etc/passwd", .name = "___.._etc_passwd.lvl"},
      {.title = "..", .name = "__.lvl"},
      {.title = ".hidden", .name = "_hidden.lvl"},
      {.title = "a\\b/c", .name = "a_b_c.lvl"},
      {.title = "C:\\boot", .name = "C__boot.lvl"},
      {.title = "<>:\"|?*", .name = "_______.lvl"},
      {.title = "tab\there\x7f\x80\x9f", .name = "tab_here___.lvl"},
      {.title = "CON", .name = "_CON.lvl"},
      {.title = "lpt9", .name = "_lpt9.lvl"},
      {.title = "Nul ", .name = "_Nul .lvl"},
      {.title = "COM0", .name = "COM0.lvl"},
      {.title = "CONSOLE", .name = "CONSOLE.lvl"},
      {.title = "end...", .name = "end....lvl"},
      {.title = "\xff\xa0", .name = "\xc3\xbf\xc2\xa0.lvl"},
  };
  const TNameTemplate name_template("{title}{ext}");
  for (const TTitleCase& row : cases) {
    EXPECT_EQ(name_template.Expand({0, skFenlowLevel, row.title, "proposed"}), row.name)
        << row.title;
  }

  // Every byte value, alone, doubled after dots, and around a separator.
  const TNameTemplate bare("{title}");
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int b = 1; b < 256; ++b) {
    const char c = static_cast<char>(b);
    // For "." the three titles are ".", "...." and "./.", and for "/" they are "/", "..//" and
    // "///".
    for (const std::string& title :
         {std::string(1, c), std::string("..") + c + c, std::string(1, c) + "/" + c}) {
      // A single space is trimmed to nothing, so that title yields the proposed name, which has to
      // pass the same checks.
      const std::string name = bare.Expand({0, skFenlowLevel, title, "proposed"});
      EXPECT_EQ(name.find_first_of("/\\:"), std::string::npos) << b;
      // rfind with position 0 can match only at the very start, so this fails just for a name that
      // begins with a dot.
      EXPECT_NE(name.rfind('.', 0), 0u) << b;
      // The cast matters where char is signed: the UTF-8 bytes from 80 up would be negative and
      // fail the comparison. 7F passes here; the table above covers it.
      for (const char n : name) EXPECT_GE(static_cast<unsigned char>(n), 0x20) << b;
      EXPECT_NE(name, "..");
    }
  }
}

// Trailing dots and spaces go, as Windows would drop them; device names get a "_" in front.
TEST(SafeFileName, WholeNames) {
  // Dots and spaces are trimmed as one mixed run, not one kind after the other.
  EXPECT_EQ(SafeFileName("name. . "), "name");
  // An empty result is possible, so a caller needs a name to fall back on, as Expand has with the
  // proposed one.
  EXPECT_EQ(SafeFileName(". .."), "");
  EXPECT_EQ(SafeFileName("aux.lvl"), "_aux.lvl");
  // The stem is compared without the spaces before its dot, yet the name keeps them.
  EXPECT_EQ(SafeFileName("AUX .txt"), "_AUX .txt");
  EXPECT_EQ(SafeFileName("auxiliary"), "auxiliary");
  EXPECT_EQ(SafeFileName(" leading"), " leading");
}

TEST(FileNameKey, IgnoresTheCaseOfAsciiLettersOnly) {
  EXPECT_EQ(FileNameKey("Level.LVL"), FileNameKey("level.lvl"));
  // These are the capital and small e with acute accent in UTF-8; their keys differ, so they count
  // as two names.
  EXPECT_NE(FileNameKey("\xc3\x89"), FileNameKey("\xc3\xa9"));
}

// The message is compared whole, including the list of known placeholders, so adding a placeholder
// changes the expected texts here.
struct TBadTemplate {
  const char* nameTemplate;
  const char* message;
};

TEST(NameTemplate, RefusesTemplatesThatCannotNameAFile) {
  // Braces have no escape: in "{{row}}" the second "{" arrives before the first is closed, which
  // is reported as a missing "}". Placeholder names are case-sensitive, and a separator gets the
  // message about paths, not the one about forbidden characters.
  const TBadTemplate cases[] = {
      {.nameTemplate = "", .message = "the name template is empty"},
      {.nameTemplate = "{row",
       .message = "the name template \"{row\" has a \"{\" without its \"}\""},
      {.nameTemplate = "{{row}}",
       .message = "the name template \"{{row}}\" has a \"{\" without its \"}\""},
      {.nameTemplate = "row}",
       .message = "the name template \"row}\" has a \"}\" without its \"{\""},
      {.nameTemplate = "{Row}",
       .message = "unknown placeholder \"{Row}\" in the name template \"{Row}\" (known: {row}, "
                  "{index}, {title}, {kind}, {ext})"},
      {.nameTemplate = "{}",
       .message = "unknown placeholder \"{}\" in the name template \"{}\" (known: {row}, "
                  "{index}, {title}, {kind}, {ext})"},
      {.nameTemplate = "out/{row}",
       .message = "the name template \"out/{row}\" names a path; it may only name a file (no "
                  "\"/\" or \"\\\")"},
      {.nameTemplate = "..\\{row}",
       .message = "the name template \"..\\{row}\" names a path; it may only name a file (no "
                  "\"/\" or \"\\\")"},
      {.nameTemplate = "{row}?",
       .message = "the name template \"{row}?\" holds a character that file names may not hold "
                  "(< > : \" | ? * or a control character)"},
      {.nameTemplate = "a\tb",
       .message = "the name template \"a\tb\" holds a character that file names may not hold "
                  "(< > : \" | ? * or a control character)"},
  };
  for (const TBadTemplate& row : cases) {
    try {
      // The constructor alone must refuse the template, before any section is expanded.
      const TNameTemplate name_template(row.nameTemplate);
      // Reached only when nothing was thrown. It records the failure without ending the test, so
      // the remaining rows still run.
      ADD_FAILURE() << "accepted: " << row.nameTemplate;
    } catch (const ENameTemplateError& error) {
      EXPECT_EQ(error.Message(), row.message);
    }
  }
}

}  // namespace
}  // namespace dat
