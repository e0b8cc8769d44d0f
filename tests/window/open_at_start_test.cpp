// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// A DAT file named at start (`datmanager FILE`) or dropped onto the window: opened as Open
// opens the file its dialog gave, with the same rows, name, saved state and errors; at start
// without a dialog or a question, when dropped after the save-first question.
#include "tests/window/window_fixture.h"

namespace dat {
namespace {

using test_support::TBytes;

class TOpenAtStartTest : public test_support::TWindowTest {};

TEST_F(TOpenAtStartTest, OpensTheFileAsOpenDoesAfterItsDialog) {
  TBytes bad_checksum = test_support::SingleASection();
  bad_checksum[1] ^= 0x01;
  const std::string good = WriteDat("good.dat", {test_support::FenlowLevel("Down the Mill Race"),
                                                 test_support::BytesOf("notes")});
  TBytes damaged_file = test_support::DatFileOf({test_support::TarnwickLevel("Causeway")});
  damaged_file.insert(damaged_file.end(), bad_checksum.begin(), bad_checksum.end());
  const std::string damaged = WriteFile("damaged.dat", damaged_file);
  const std::string missing = dir.File("missing.dat");

  struct {
    const char* name;
    std::string path;
    std::vector<std::string> rows;
    std::vector<std::string> errors;
  } const cases[] = {
      {.name = "good",
       .path = good,
       .rows = {"#01: Fenlow Level (Down the Mill Race)", "#02: Unknown File Type (Size: 5)"},
       .errors = {}},
      {.name = "damaged: the sections before the damage, then the error",
       .path = damaged,
       .rows = {"#01: Tarnwick Level (Causeway)"},
       .errors = {"Checksum error occurred during decompression."}},
      {.name = "missing: an empty document under its name, and the error",
       .path = missing,
       .rows = {},
       .errors = {"Cannot open file \"" + missing + "\". No such file or directory."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    window->OpenAtStart(c.path);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(shell.errors, c.errors);
    EXPECT_EQ(window->FileName(), c.path);
    EXPECT_TRUE(window->Saved());
    EXPECT_TRUE(shell.dialogs.empty());
    EXPECT_TRUE(shell.questions.empty());
    EXPECT_TRUE(shell.messages.empty());

    // The same file through File > Open... gives the same window.
    test_support::TScriptedShell by_dialog;
    test_support::TListView by_dialog_list;
    const auto opened = std::make_unique<TDatManager>(by_dialog, by_dialog_list);
    by_dialog.ChooseFiles({c.path});
    opened->Run(TCommand::Open);
    EXPECT_EQ(opened->FileName(), window->FileName());
    EXPECT_EQ(opened->Sections().Count(), window->Sections().Count());
    EXPECT_EQ(by_dialog.errors, shell.errors);
  }
}

TEST_F(TOpenAtStartTest, ADroppedDatFileOpensAfterTheSaveFirstQuestion) {
  const std::string pack = WriteDat("pack.dat", {test_support::FenlowLevel("Dropped")});
  AddFiles({WriteFile("edit.bin", test_support::BytesOf("edit"))});
  shell.Answer(TAnswer::Cancel);
  window->OpenDropped(pack);
  EXPECT_EQ(Rows(), std::vector<std::string>{"#01: Unknown File Type (Size: 4)"});
  EXPECT_FALSE(window->Saved());

  shell.Answer(TAnswer::No);
  window->OpenDropped(pack);
  EXPECT_EQ(Rows(), std::vector<std::string>{"#01: Fenlow Level (Dropped)"});
  EXPECT_EQ(window->FileName(), pack);
  EXPECT_TRUE(window->Saved());
  EXPECT_EQ(shell.questions.size(), 2u);
  EXPECT_EQ(shell.questions[0].text, "Do you want to save this file first?");
  EXPECT_EQ(shell.dialogs.size(), 1u) << "only the Add dialog";

  // Without edits it opens at once.
  window->OpenDropped(pack);
  EXPECT_EQ(shell.questions.size(), 2u);
}

}  // namespace
}  // namespace dat
