// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Titles become Unicode byte for byte; a row as the list draws it shows every byte below 32
// as its visible symbol, so no title can break its row or take no room.
#include "document/title_text.h"

#include <gtest/gtest.h>

#include <string>

namespace dat {
namespace {

TEST(TitleText, EveryByteBecomesTheCharacterOfItsNumber) {
  EXPECT_EQ(TitleToUtf8("Mill Race"), "Mill Race");
  EXPECT_EQ(TitleToUtf8("Caf\xE9"), "Caf\u00E9");
  EXPECT_EQ(TitleToUtf8(std::string("\x00\x7F\x80\xFF", 4)),
            std::string("\0\x7F", 2) + "\u0080\u00FF");
}

TEST(ShownRow, ControlBytesBecomeTheirPictures) {
  struct {
    const char* name;
    std::string line;
    std::string shown;
  } const cases[] = {
      {.name = "plain text stays",
       .line = "#01: Fenlow Level (A B)",
       .shown = "#01: Fenlow Level (A B)"},
      {.name = "a line feed",
       .line = "#01: Fenlow Level (A\nB)",
       .shown = "#01: Fenlow Level (A\u240AB)"},
      {.name = "carriage return, form feed, tab",
       .line = "(\r\f\t)",
       .shown = "(\u240D\u240C\u2409)"},
      {.name = "the first and last control byte",
       .line = std::string("\x00\x1F", 2),
       .shown = "\u2400\u241F"},
      {.name = "a space and DEL are no control pictures", .line = " \x7F", .shown = " \x7F"},
      {.name = "high bytes as Latin-1", .line = "\xE9\x0A\xFF", .shown = "\u00E9\u240A\u00FF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownRow(c.line), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace dat
