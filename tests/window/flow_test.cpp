// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The commands on a shell whose dialogs answer later, as the web page's do: a command stops at
// each question, nothing changes meanwhile, and it goes on from there when the answer comes.
#include <deque>

#include "tests/window/window_fixture.h"

namespace dat {
namespace {

using test_support::BytesOf;

// Questions and save dialogs that wait for the test to answer; every request is still recorded
// by the scripted shell underneath.
class TLaterShell : public test_support::TScriptedShell {
 public:
  // Records the question, then queues an open answer and hands the command the reply tied to that
  // queue entry. The command cannot go on until AnswerNow resolves it.
  [[nodiscard]] TReply<TAnswer> Ask(std::string_view text, TQuestionButtons buttons) override {
    questions.push_back({std::string(text), buttons});
    return answers_.emplace_back().Reply();
  }
  // Only questions and save dialogs wait here. Other dialogs, such as the ones Add and Open show,
  // still take the files set beforehand with ChooseFiles.
  [[nodiscard]] std::unique_ptr<TSaveDialog> CreateSaveDialog() override {
    return std::make_unique<TLaterDialog>(*this);
  }
  // Answers the oldest question still open.
  void AnswerNow(TAnswer answer) {
    // Taken out of the queue before it is resolved, because Resolve runs the waiting command on at
    // once and that command may ask again and queue another entry. At least one question must be
    // open, as front() on an empty deque is undefined.
    TPendingReply<TAnswer> pending = answers_.front();
    answers_.pop_front();
    pending.Resolve(answer);
  }
  void ChooseNow(const std::string& file) {
    TPendingReply<TDialogResult> pending = files_.front();
    files_.pop_front();
    pending.Resolve(TDialogResult{.accepted = true, .files = {file}, .filterIndex = 1});
  }
  // Zero at the end of a test shows that no command is still stopped at a question or a save
  // dialog.
  [[nodiscard]] std::size_t Waiting() const { return answers_.size() + files_.size(); }

 private:
  class TLaterDialog : public TSaveDialog {
   public:
    explicit TLaterDialog(TLaterShell& shell) : shell_(shell) {}
    [[nodiscard]] TReply<TDialogResult> Execute(const TDialogSettings& settings) override {
      // Execute adds its own record to the shell's dialogs, so the tests find late save dialogs in
      // one sequence with the scripted ones.
      shell_.dialogs.push_back({test_support::TDialogKind::Save, 0, settings});
      return shell_.files_.emplace_back().Reply();
    }

   private:
    TLaterShell& shell_;
  };

  // Both queues belong to the shell rather than to the dialog, so a pending file choice does not
  // depend on how long the dialog object lives.
  std::deque<TPendingReply<TAnswer>> answers_;
  std::deque<TPendingReply<TDialogResult>> files_;
};

class TFlowTest : public ::testing::Test {
 protected:
  TFlowTest() { shell.SetExecutableFolder(dir.Path()); }
  test_support::TTempDir dir;
  TLaterShell shell;
  test_support::TListView list;
  // Declared last because it is built from the shell and the list; it is also destroyed before
  // them.
  TDatManager window{shell, list};
};

TEST_F(TFlowTest, OpenWaitsForTheSaveFirstQuestionAndTheSaveDialogItLeadsTo) {
  const std::string pack = dir.File("pack.dat");
  test_support::WriteFileBytes(pack, test_support::DatFileOf({test_support::FenlowLevel("Mill")}));
  const std::string added = dir.File("added.bin");
  test_support::WriteFileBytes(added, BytesOf("abc"));
  shell.ChooseFiles({added});
  window.Run(TCommand::Add);
  ASSERT_FALSE(window.Saved());

  // Set before Run, since the Open dialog answers immediately; the first stop is then the question
  // about the unsaved row.
  shell.ChooseFiles({pack});
  window.Run(TCommand::Open);
  ASSERT_EQ(shell.questions.size(), 1u);
  EXPECT_EQ(shell.questions[0].text, "Do you want to save this file first?");
  EXPECT_EQ(list.Rows(), std::vector<std::string>{"#01: Unknown File Type (Size: 3)"})
      << "nothing changes while the question is open";

  shell.AnswerNow(TAnswer::Yes);
  ASSERT_EQ(shell.dialogs.size(), 3u) << "Add, Open, then the Save dialog for the unnamed edit";
  EXPECT_EQ(shell.dialogs[2].settings.title, "Select DAT File");
  // Yes alone saves nothing: until a name is chosen the old row is still listed and still unsaved.
  EXPECT_TRUE(list.Rows().size() == 1 && !window.Saved());

  const std::string edit = dir.File("edit.dat");
  // This one answer carries the command to its end: the edit is written to edit.dat, then pack.dat
  // is opened and its name becomes the window's.
  shell.ChooseNow(edit);
  EXPECT_EQ(test_support::ReadFileBytes(edit), test_support::DatFileOf({BytesOf("abc")}));
  EXPECT_EQ(list.Rows(), std::vector<std::string>{"#01: Fenlow Level (Mill)"});
  EXPECT_EQ(window.FileName(), pack);
  EXPECT_TRUE(window.Saved());
  EXPECT_EQ(shell.Waiting(), 0u);
  EXPECT_TRUE(shell.errors.empty());
}

TEST_F(TFlowTest, AnErrorAfterAnAnswerStillReachesTheErrorDisplay) {
  const std::string added = dir.File("added.bin");
  test_support::WriteFileBytes(added, BytesOf("abc"));
  shell.ChooseFiles({added});
  window.Run(TCommand::Add);
  const std::string missing = dir.File("missing.dat");
  shell.ChooseFiles({missing});
  window.Run(TCommand::Open);
  // The missing file is not reported while the question is open, so the failure comes from the
  // part of the command that runs after the answer.
  EXPECT_TRUE(shell.errors.empty());
  shell.AnswerNow(TAnswer::No);
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Cannot open file \"" + missing +
                                                   "\". No such file or directory."});
  // Answering No gives up the added row even though the open then fails, and the window keeps the
  // missing file's name.
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_EQ(window.FileName(), missing);
}

TEST_F(TFlowTest, ExtractWaitsForEachSectionsDialogInTurn) {
  const std::string pack = dir.File("pack.dat");
  test_support::WriteFileBytes(pack, test_support::DatFileOf({BytesOf("one"), BytesOf("two")}));
  shell.ChooseFiles({pack});
  window.Run(TCommand::Open);
  list.SelectRows({0, 1});
  window.Run(TCommand::Extract);
  shell.AnswerNow(TAnswer::Yes);
  // The first dialog is the one that opened the pack, so index 1 is section #01's. Section #02's
  // must not exist yet.
  ASSERT_EQ(shell.dialogs.size(), 2u);
  EXPECT_EQ(shell.dialogs[1].settings.title, "Section #01: Unknown File Type (Size: 3)");
  shell.ChooseNow(dir.File("first"));
  ASSERT_EQ(shell.dialogs.size(), 3u);
  EXPECT_EQ(shell.dialogs[2].settings.title, "Section #02: Unknown File Type (Size: 3)");
  // The first file is already complete while the second dialog is still waiting.
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("first")), BytesOf("one"));
  shell.ChooseNow(dir.File("second"));
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("second")), BytesOf("two"));
  EXPECT_EQ(shell.Waiting(), 0u);
}

}  // namespace
}  // namespace dat
