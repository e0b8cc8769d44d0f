// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Save after an Open that could read only part of the file: the question before the file is
// replaced by the sections shown, what each answer writes, and when the question is not asked.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/support/descriptor_limit.h"
#include "tests/support/file_tree.h"
#include "tests/support/sanitized.h"
#include "tests/window/window_fixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dat {
namespace {

using test_support::TBytes;

std::string Question(const std::string& path, const std::string& kept) {
  return path + " could not be read completely: saving keeps only the " + kept +
         " shown and drops the rest. Do you want to overwrite it?";
}

class TPartlyReadSaveTest : public test_support::TWindowTest {
 protected:
  TPartlyReadSaveTest() {
    // Three levels, the second one's checksum byte wrong: the third is intact, and lost by a
    // save of what the window shows.
    damaged_bytes = test_support::DatFileOf({test_support::FenlowLevel("First"),
                                             test_support::FenlowLevel("Second"),
                                             test_support::FenlowLevel("Third")});
    const std::size_t second = bytes::LoadBigEndian32(&damaged_bytes[6]);
    damaged_bytes[second + 1] ^= 0x01;
    damaged = WriteFile("damaged.dat", damaged_bytes);
  }

  // Opens the damaged file; the error shows and the first row stays.
  void OpenDamaged() {
    OpenDat(damaged);
    ASSERT_EQ(shell.errors,
              std::vector<std::string>{"Checksum error occurred during decompression."});
    ASSERT_EQ(Rows(), std::vector<std::string>{"#01: Fenlow Level (First)"});
    shell.errors.clear();
  }

  TBytes damaged_bytes;
  std::string damaged;
  const TBytes first_only = test_support::DatFileOf({test_support::FenlowLevel("First")});
};

// Save and Save As onto the damaged file ask; No (or the close box) writes nothing, Yes writes
// the rows shown, and then the document is an ordinary one: the next Save asks nothing.
TEST_F(TPartlyReadSaveTest, SaveOntoThePartlyReadFileAsksFirst) {
  struct TCase {
    const char* name;
    const char* command;
    TAnswer answer;
    bool written;
  };
  for (const TCase& c : {
           TCase{"Save, No", "Save1", TAnswer::No, false},
           TCase{"Save, closed", "Save1", TAnswer::Closed, false},
           TCase{"Save, Yes", "Save1", TAnswer::Yes, true},
           TCase{"Save As the same name, No", "SaveAs1", TAnswer::No, false},
           TCase{"Save As the same name, Yes", "SaveAs1", TAnswer::Yes, true},
       }) {
    SCOPED_TRACE(c.name);
    Restart();
    test_support::WriteFileBytes(damaged, damaged_bytes);
    OpenDamaged();
    if (std::string_view(c.command) == "SaveAs1") shell.ChooseFiles({damaged});
    shell.Answer(c.answer);
    Trigger(c.command);

    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_EQ(shell.questions[0].text, Question(damaged, "1 section"));
    EXPECT_EQ(shell.questions[0].buttons, TQuestionButtons::YesNo);
    EXPECT_EQ(test_support::ReadFileBytes(damaged), c.written ? first_only : damaged_bytes);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"damaged.dat"});
    EXPECT_EQ(window->FileName(), damaged);
    EXPECT_TRUE(window->Saved());
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(shell.errors.empty());

    // Asked again while the answer was No; not after Yes.
    AddFiles({WriteFile("extra.bin", test_support::BytesOf("extra"))});
    if (!c.written) shell.Answer(TAnswer::No);
    Trigger("Save1");
    EXPECT_EQ(shell.questions.size(), c.written ? 1u : 2u);
    EXPECT_EQ(window->Saved(), c.written);
    std::filesystem::remove(dir.File("extra.bin"));
  }
}

TEST_F(TPartlyReadSaveTest, SaveAsAnotherNameAsksNothingAndMakesAnOrdinaryDocument) {
  OpenDamaged();
  const std::string copy = dir.File("copy.dat");
  shell.ChooseFiles({copy});
  Trigger("SaveAs1");
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(test_support::ReadFileBytes(copy), first_only);
  EXPECT_EQ(test_support::ReadFileBytes(damaged), damaged_bytes);
  EXPECT_EQ(window->FileName(), copy);
  // The document is the copy's now, all of it; even the damaged file's name takes it without
  // a question (the Save dialog has asked before replacing it).
  shell.ChooseFiles({damaged});
  Trigger("SaveAs1");
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(test_support::ReadFileBytes(damaged), first_only);
}

// The Open that asks to save first stops where the save stops: No to the question keeps the
// edited rows and the damaged file both.
TEST_F(TPartlyReadSaveTest, NoEndsTheOpenThatAskedForTheSave) {
  OpenDamaged();
  AddFiles({WriteFile("extra.bin", test_support::BytesOf("extra"))});
  const std::vector<std::string> rows = Rows();
  shell.ChooseFiles({WriteDat("other.dat", {test_support::BytesOf("other")})});
  shell.Answer(TAnswer::Yes);
  shell.Answer(TAnswer::No);
  Trigger("Open1");
  ASSERT_EQ(shell.questions.size(), 2u);
  EXPECT_EQ(shell.questions[0].text, "Do you want to save this file first?");
  EXPECT_EQ(shell.questions[1].text, Question(damaged, "2 sections"));
  EXPECT_EQ(test_support::ReadFileBytes(damaged), damaged_bytes);
  EXPECT_EQ(window->FileName(), damaged);
  EXPECT_EQ(Rows(), rows);
  EXPECT_FALSE(window->Saved());
}

// A file that failed at its first header, or could not be read at all, shows no rows: a save
// without the question would leave it empty.
TEST_F(TPartlyReadSaveTest, AFileWithNoRowReadIsNotEmptiedWithoutAsking) {
  TBytes first_bad = test_support::DatFileOf({test_support::FenlowLevel("Only")});
  first_bad[1] ^= 0x01;
  const std::string bad = WriteFile("bad.dat", first_bad);
  struct TCase {
    const char* name;
    bool unreadable;
  };
  std::vector<TCase> cases = {{"first header damaged", false}};
#ifndef _WIN32
  // Under a sanitizer its runtime needs descriptors of its own to check the types it meets, so
  // a run with none left cannot be checked there.
  if (!test_support::kSanitized) cases.push_back({"file that cannot be opened", true});
#endif
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    test_support::WriteFileBytes(bad, first_bad);
    shell.ChooseFiles({bad});
    if (c.unreadable) {
#ifndef _WIN32
      // No descriptor left: the file is there but cannot be opened, as one without read
      // permission (which root, who runs these tests, would read all the same).
      const int next = ::open("/dev/null", O_RDONLY);
      ASSERT_GE(next, 0);
      ::close(next);
      const test_support::TDescriptorLimit limit(static_cast<rlim_t>(next));
      Trigger("Open1");
#endif
    } else {
      Trigger("Open1");
    }
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_TRUE(Rows().empty());

    shell.Answer(TAnswer::No);
    Trigger("Save1");
    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_EQ(shell.questions[0].text, Question(bad, "0 sections"));
    EXPECT_EQ(test_support::ReadFileBytes(bad), first_bad);

    shell.Answer(TAnswer::Yes);
    Trigger("Save1");
    EXPECT_EQ(test_support::ReadFileBytes(bad), TBytes{});
    EXPECT_EQ(shell.errors.size(), 1u);
  }
}

}  // namespace
}  // namespace dat
