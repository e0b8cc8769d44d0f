// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The commands on a skin whose dialogs name files only it can reach, as the web page's do: the
// bytes of what a dialog named come from the skin, the bytes written go to it, and every
// question and message around them is the same as where the document opens paths itself.
#include <map>
#include <set>

#include "platform/bytes.h"
#include "tests/window/window_fixture.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::FenlowLevel;
using test_support::TBytes;

// A scripted shell with files of its own, kept in memory by name; it records each read, write
// and batch, and answers at once.
class TFilesShell : public test_support::TScriptedShell, public TFileAccess {
 public:
  // The shell is its own file access, so the object that the window gets here lives exactly as
  // long as the shell.
  [[nodiscard]] TFileAccess* Files() override { return this; }

  [[nodiscard]] TReply<TFileBytes> Read(const std::string& name, bool opened) override {
    // Logged before the look-up, so a read that fails shows in the log as well. A DAT file being
    // opened and a file read as a section are told apart by the first word.
    log.push_back((opened ? "open " : "read ") + name);
    const auto file = files.find(name);
    // The missing bytes mark the failure, and the reason becomes the end of the window's error
    // text: Cannot open file "gone.dat". Gone.
    if (file == files.end()) return TFileBytes{.bytes = std::nullopt, .reason = "Gone."};
    return TFileBytes{.bytes = TByteBuffer(file->second.begin(), file->second.end()), .reason = {}};
  }
  [[nodiscard]] TReply<bool> CanWriteBack(const std::string& name) override {
    log.push_back("can write back " + name);
    return writeBack;
  }
  [[nodiscard]] TReply<bool> WriteDat(const std::string& name, TByteBuffer bytes) override {
    return Store("dat " + name, name, bytes);
  }
  [[nodiscard]] TReply<bool> BeginProposed(const std::string& dat_name) override {
    log.push_back("begin " + dat_name);
    // False stands for a user who cancelled the choice of a place for the files.
    return beginProposed;
  }
  [[nodiscard]] TReply<bool> WriteSection(const std::string& name, TByteBuffer bytes,
                                          bool proposed) override {
    // The flag changes the word in the log and nothing else; both kinds are stored in the same
    // way.
    return Store((proposed ? "proposed " : "section ") + name, name, bytes);
  }
  [[nodiscard]] TReply<TDone> EndProposed() override {
    log.push_back("end");
    return TDone{};
  }

  std::map<std::string, TBytes> files;
  // Names that Store refuses. The attempt is logged all the same, and a file already held under
  // that name keeps its bytes.
  std::set<std::string> unwritable;
  bool writeBack = true;
  bool beginProposed = true;
  std::vector<std::string> log;

 private:
  TReply<bool> Store(std::string entry, const std::string& name, const TByteBuffer& bytes) {
    log.push_back(std::move(entry));
    if (unwritable.contains(name)) return false;
    files[name] = TBytes(bytes.begin(), bytes.end());
    return true;
  }
};

class TSkinFilesTest : public ::testing::Test {
 protected:
  TSkinFilesTest() { shell.files["pack.dat"] = DatFileOf({FenlowLevel("Mill"), BytesOf("abc")}); }
  void Open(const std::string& name) {
    shell.ChooseFiles({name});
    window.Run(TCommand::Open);
  }

  // The order of these three members matters: the window is built from the shell and the list, so
  // both must be constructed before it, and being destroyed in reverse order they also outlast it.
  TFilesShell shell;
  test_support::TListView list;
  TDatManager window{shell, list};
};

TEST_F(TSkinFilesTest, OpenTakesTheBytesOfTheChosenFile) {
  Open("pack.dat");
  EXPECT_EQ(shell.log, std::vector<std::string>{"open pack.dat"});
  EXPECT_EQ(list.Rows(), (std::vector<std::string>{"#01: Fenlow Level (Mill)",
                                                   "#02: Unknown File Type (Size: 3)"}));
  EXPECT_EQ(window.FileName(), "pack.dat");
  EXPECT_TRUE(window.Saved());
}

TEST_F(TSkinFilesTest, AFileTheSkinCannotReadLeavesAnEmptyDocumentUnderItsName) {
  // Opened first so that there are rows to lose; the failed Open must clear them and take over the
  // new name.
  Open("pack.dat");
  Open("gone.dat");
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Cannot open file \"gone.dat\". Gone."});
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_EQ(window.FileName(), "gone.dat");
}

TEST_F(TSkinFilesTest, ADamagedFileKeepsTheSectionsBeforeTheDamageAndSaysWhy) {
  // The four bytes at offset 6 say where the second section starts, and the byte changed is the
  // one right after that start. Flipping a single bit is certain to make it differ.
  TBytes damaged = DatFileOf({FenlowLevel("First"), FenlowLevel("Second")});
  // The second section's checksum byte is wrong.
  damaged[bytes::LoadBigEndian32(&damaged[6]) + 1] ^= 0x01;
  shell.files["damaged.dat"] = damaged;
  Open("damaged.dat");
  EXPECT_EQ(list.Rows(), std::vector<std::string>{"#01: Fenlow Level (First)"});
  ASSERT_EQ(shell.errors.size(), 1u);
  EXPECT_FALSE(shell.errors[0].empty());
}

TEST_F(TSkinFilesTest, SaveWritesBackOnlyWhereTheSkinCan) {
  struct TCase {
    const char* name;
    bool writeBack;
    std::vector<std::string> expectedLog;
    std::size_t expectedDialogs;  // Open's, and Save's where it asks
  };
  // Both cases ask the skin first whether it can write back. On yes the bytes go to pack.dat with
  // no dialog beyond Open's; on no a Save dialog supplies copy.dat, which makes two.
  const TCase cases[] = {
      {"written back", true, {"open pack.dat", "can write back pack.dat", "dat pack.dat"}, 1},
      {"asked where", false, {"open pack.dat", "can write back pack.dat", "dat copy.dat"}, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // These locals hide the fixture's members of the same names, so each case starts with an empty
    // log and no dialogs recorded.
    TFilesShell shell;
    shell.files["pack.dat"] = DatFileOf({BytesOf("one"), BytesOf("two")});
    shell.writeBack = c.writeBack;
    test_support::TListView list;
    TDatManager window{shell, list};
    shell.ChooseFiles({"pack.dat"});
    window.Run(TCommand::Open);
    list.SelectRows({0});
    // Gives Save a real change to write: section "one" goes, so the file must hold "two" alone.
    window.Run(TCommand::Delete);
    // Queued just for the case that shows a Save dialog.
    if (!c.writeBack) shell.ChooseFiles({"copy.dat"});
    window.Run(TCommand::Save);
    EXPECT_EQ(shell.log, c.expectedLog);
    EXPECT_EQ(shell.dialogs.size(), c.expectedDialogs);
    const std::string written = c.writeBack ? "pack.dat" : "copy.dat";
    EXPECT_EQ(shell.files[written], DatFileOf({BytesOf("two")}));
    EXPECT_EQ(window.FileName(), written);
    EXPECT_TRUE(window.Saved());
  }
}

TEST_F(TSkinFilesTest, AFailedWriteSaysSoAndKeepsTheEditsUnsavedUnderTheOldName) {
  Open("pack.dat");
  list.SelectRows({1});
  window.Run(TCommand::Delete);
  // The write is refused after the dialog has named the file, so the name must not pass to the
  // document before the write has succeeded.
  shell.unwritable.insert("full.dat");
  shell.ChooseFiles({"full.dat"});
  window.Run(TCommand::SaveAs);
  EXPECT_EQ(shell.messages, std::vector<std::string>{"Error: Could not save to\rfull.dat"});
  EXPECT_FALSE(window.Saved());
  EXPECT_EQ(window.FileName(), "pack.dat");
  EXPECT_EQ(shell.files["pack.dat"], DatFileOf({FenlowLevel("Mill"), BytesOf("abc")}));
}

TEST_F(TSkinFilesTest, AddReadsInTheDialogsOrderUpToAFileItCannotRead) {
  shell.files["a.bin"] = BytesOf("aa");
  shell.files["b.bin"] = BytesOf("bbb");
  // a.bin comes a second time behind the missing file. It could be read, so its absence from the
  // log shows that reading stopped at gone.bin.
  shell.ChooseFiles({"a.bin", "b.bin", "gone.bin", "a.bin"});
  window.Run(TCommand::Add);
  EXPECT_EQ(shell.log, (std::vector<std::string>{"read a.bin", "read b.bin", "read gone.bin"}));
  EXPECT_EQ(list.Rows(), (std::vector<std::string>{"#01: Unknown File Type (Size: 2)",
                                                   "#02: Unknown File Type (Size: 3)"}));
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Cannot open file \"gone.bin\". Gone."});
}

TEST_F(TSkinFilesTest, ReplaceWithAFileItCannotReadChangesNothing) {
  Open("pack.dat");
  list.SelectRows({1});
  shell.ChooseFiles({"gone.bin"});
  window.Run(TCommand::Replace);
  // The row stays selected and the document saved, because the new bytes are fetched before the
  // old section is touched.
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});
  EXPECT_TRUE(window.Saved());
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Cannot open file \"gone.bin\". Gone."});
}

TEST_F(TSkinFilesTest, ExtractAnsweredNoWritesTheProposedNamesInOnePlaceSettledFirst) {
  Open("pack.dat");
  list.SelectRows({0, 1});
  shell.Answer(TAnswer::No);
  window.Run(TCommand::Extract);
  // The place is settled once, before the first write, and closed once after the last. The names
  // carry no folder, as the DAT file's own name has none.
  EXPECT_EQ(shell.log, (std::vector<std::string>{"open pack.dat", "begin pack.dat",
                                                 "proposed pack00.lvl", "proposed pack01", "end"}));
  EXPECT_EQ(shell.files["pack01"], BytesOf("abc"));
  EXPECT_EQ(shell.dialogs.size(), 1u) << "only Open's";
}

TEST_F(TSkinFilesTest, ExtractStopsWhereThePlaceForTheProposedNamesIsCancelled) {
  Open("pack.dat");
  list.SelectRows({0, 1});
  shell.beginProposed = false;
  shell.Answer(TAnswer::No);
  window.Run(TCommand::Extract);
  // After the refusal no section is offered for writing, and no "end" follows a batch that did not
  // begin. Cancelling is the user's choice, so no message is shown either.
  EXPECT_EQ(shell.log, (std::vector<std::string>{"open pack.dat", "begin pack.dat"}));
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(TSkinFilesTest, ExtractSaysWhichSectionItCouldNotWriteAndGoesOn) {
  Open("pack.dat");
  list.SelectRows({0, 1});
  shell.unwritable.insert("one.lvl");
  // Yes leads to one dialog for each section, which is why two choices are queued.
  shell.Answer(TAnswer::Yes);
  shell.ChooseFiles({"one.lvl"});
  shell.ChooseFiles({"two.bin"});
  window.Run(TCommand::Extract);
  EXPECT_EQ(shell.messages, std::vector<std::string>{"Could not save Section 00 to\rone.lvl"});
  // The second section reaches its file although the first was refused.
  EXPECT_EQ(shell.files["two.bin"], BytesOf("abc"));
}

}  // namespace
}  // namespace dat
