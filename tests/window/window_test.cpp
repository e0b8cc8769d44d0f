// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The window as it starts, New, Exit and About, the list's rows; the rules for the texts of
// the error display and the caption of every box.
#include "document/message_text.h"
#include "tests/window/window_fixture.h"

namespace dat {
namespace {

using test_support::TWindowTest;

// Each window test sends menu entries or buttons by name through the fixture, then reads the list,
// the document state and what the scripted shell recorded. A dialog's answer has to be scripted
// before the command that opens the dialog, and the fixture fails a test that leaves an answer
// unused. The two table tests at the end need no window and call ErrorDisplayText and
// ApplicationTitle directly.
TEST_F(TWindowTest, StartsWithAnEmptyUnnamedSavedDocument) {
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(window->FileName(), "");
  EXPECT_TRUE(window->Saved());
  EXPECT_EQ(window->AddFilterIndex(), 1);
  // Save asks for a name at once.
  shell.CancelDialog();
  Trigger("Save1");
  // Stops the test here if no dialog was recorded, since the next line indexes the first one.
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialogs[0].kind, test_support::TDialogKind::Save);
}

TEST_F(TWindowTest, NewForgetsTheDocumentAndItsEditsWithoutAsking) {
  OpenDat(WriteDat("pack.dat", {test_support::FenlowLevel("One")}));
  AddFiles({WriteFile("extra.bin", test_support::BytesOf("xyz"))});
  ASSERT_EQ(Rows().size(), 2u);
  // Without unsaved edits at this point, the check below that New asks nothing would prove
  // nothing.
  ASSERT_FALSE(window->Saved());

  Trigger("New1");
  EXPECT_TRUE(Rows().empty());
  // The list holds its own copy of the rows, so the document is checked separately.
  EXPECT_EQ(window->Sections().Count(), 0);
  EXPECT_EQ(window->FileName(), "");
  EXPECT_TRUE(window->Saved());
  EXPECT_TRUE(shell.questions.empty());
}

TEST_F(TWindowTest, AboutNamesTheProgramItsVersionAndWhatItDoes) {
  Trigger("About1");
  ASSERT_EQ(shell.messages.size(), 1u);
  const std::string& text = shell.messages[0];
  // A search from the end limited to position 0 matches only at the start, so this tests a prefix.
  EXPECT_EQ(text.rfind("Tarnwick DAT Manager\rVersion " DAT_TEST_VERSION "\r\r", 0), 0u) << text;
  EXPECT_NE(text.find("DAT file"), std::string::npos);
  EXPECT_TRUE(shell.errors.empty());
}

TEST_F(TWindowTest, ExitEndsTheProgramWithCodeZeroAskingNothing) {
  AddFiles({WriteFile("extra.bin", test_support::BytesOf("xyz"))});
  Trigger("Exit1");
  // The test's list only counts the call and the test goes on; the Qt window answers the same call
  // with exit code 0.
  EXPECT_EQ(list.Closed(), 1);
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(shell.dialogs.size(), 1u) << "only the Add dialog";
}

TEST_F(TWindowTest, RefreshListNumbersAHundredRowsUpToHash100) {
  std::vector<test_support::TBytes> sections;
  // Section i gets i + 1 bytes, so size and row number agree: index 98 shows #99 and size 99.
  for (int i = 0; i < 100; ++i) sections.push_back(test_support::TBytes(std::size_t(i + 1), 'x'));
  OpenDat(WriteDat("hundred.dat", sections));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows[0], "#01: Unknown File Type (Size: 1)");
  EXPECT_EQ(rows[98], "#99: Unknown File Type (Size: 99)");
  EXPECT_EQ(rows[99], "#100: Unknown File Type (Size: 100)");
}

// The last character decides: "g", "0" and the byte 0xE9 gain a full stop, while a blank, a comma,
// a closing bracket and an empty message stay as they are.
TEST(ErrorDisplayText, AddsAFullStopOnlyWhereTheMessageDoesNotEndAlready) {
  struct {
    const char* message;
    const char* shown;
  } const cases[] = {
      {"Checksum error occurred during decompression",
       "Checksum error occurred during decompression."},
      {"Stream read error.", "Stream read error."},
      {"Cannot open file \"a.dat\". No such file (2)",
       "Cannot open file \"a.dat\". No such file (2)"},
      {"ends in a blank ", "ends in a blank "},
      {"", ""},
      {"Size 10", "Size 10."},
      {"line one\rline two", "line one\rline two."},
      {"ends in Latin-1 \xe9", "ends in Latin-1 \xe9."},
      {"ends in a comma,", "ends in a comma,"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorDisplayText(c.message), c.shown) << c.message;
}

// The folder goes first, at either kind of slash, so the dot in "Tools.d" does not cut "Packer".
// "dat.manager.bin" then stops at "dat", and ".hidden" leaves nothing.
TEST(ApplicationTitle, IsTheExecutableNameUpToItsFirstFullStopLoweredAfterItsFirstCharacter) {
  struct {
    const char* path;
    const char* title;
  } const cases[] = {
      {.path = "/usr/bin/datmanager", .title = "datmanager"},
      {.path = "datmanager", .title = "datmanager"},
      {.path = "/usr/local/bin/DATMANAGER", .title = "Datmanager"},
      {.path = "C:\\Program Files\\Tarnwick\\DatManager.exe", .title = "Datmanager"},
      {.path = "C:\\Tools\\datManager.EXE", .title = "datmanager"},
      {.path = "/home/me/bin/my-DAT_Tool", .title = "my-dat_tool"},
      {.path = "/opt/tools/dat.manager.bin", .title = "dat"},
      {.path = "/opt/Tools.d/Packer", .title = "Packer"},
      {.path = "/home/me/_Copy of DatManager.exe", .title = "_copy of datmanager"},
      {.path = "/home/me/.hidden", .title = ""},
      {.path = "", .title = ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
}

}  // namespace
}  // namespace dat
