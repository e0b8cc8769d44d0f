// SPDX-License-Identifier: MIT
// `datmanager FILE`: the file named at start is opened as Open opens the file its dialog gave,
// with the same rows, name, saved state and errors, and without a dialog or a question.
#include <QDir>

#include "tests/ui/window_fixture.h"
#include "ui/start_file.h"

namespace dat {
namespace {

using test_support::TBytes;

TEST(StartFile, IsTheFirstArgumentAsAFullPath) {
  // Relative names are resolved against the folder the test runs in, so the expected paths are
  // built from it.
  const std::string here = QDir::currentPath().toStdString();
  struct {
    const char* name;
    QStringList arguments;
    std::optional<std::string> file;
  } const cases[] = {
      {.name = "no file named", .arguments = {"datmanager"}, .file = std::nullopt},
      {.name = "an empty argument", .arguments = {"datmanager", ""}, .file = std::nullopt},
      {.name = "a full path",
       .arguments = {"datmanager", "/data/levels/pack.dat"},
       .file = "/data/levels/pack.dat"},
      {.name = "a name in the folder started in",
       .arguments = {"datmanager", "pack.dat"},
       .file = here + "/pack.dat"},
      {.name = "a relative path, tidied",
       .arguments = {"datmanager", "./a/../levels/pack.dat"},
       .file = here + "/levels/pack.dat"},
      {.name = "further arguments ignored",
       .arguments = {"datmanager", "/data/one.dat", "/data/two.dat"},
       .file = "/data/one.dat"},
  };
  // The test creates none of these files: the answer depends on the arguments alone. Index 0 is
  // the program's name, so the file is taken from index 1, and "./a/.." is tidied away without a
  // folder "a" being made.
  for (const auto& c : cases) EXPECT_EQ(StartFile(c.arguments), c.file) << c.name;
}

class TOpenAtStartTest : public test_support::TWindowTest {};

TEST_F(TOpenAtStartTest, OpensTheFileAsOpenDoesAfterItsDialog) {
  // One flipped bit spoils this section. It is placed behind an intact one below, so the reader
  // has a good section to keep before it meets the error.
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
    // Each case gets an empty record and a new window, so rows and errors of the case before
    // cannot be mistaken for its own. The shell is reset in place because the windows are given
    // this same object.
    shell = {};
    window = std::make_unique<TFDatManager>(shell);
    window->OpenAtStart(c.path);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(shell.errors, c.errors);
    // Name and saved state hold for the failing cases too: an error while opening does not count
    // as an edit.
    EXPECT_EQ(window->FileName(), c.path);
    EXPECT_TRUE(window->Saved());
    // The path is already known, so nothing may be asked or announced except the errors above.
    EXPECT_TRUE(shell.dialogs.empty());
    EXPECT_TRUE(shell.questions.empty());
    EXPECT_TRUE(shell.messages.empty());

    // The same file through File > Open... gives the same window.
    test_support::TScriptedShell by_dialog;
    // The second window has its own shell, declared before it so that it outlives it. This keeps
    // the dialog it shows out of the first record.
    const auto opened = std::make_unique<TFDatManager>(by_dialog);
    // The answer has to be scripted before the action is triggered, since the dialog is answered
    // during that call.
    by_dialog.ChooseFiles({c.path});
    opened->findChild<QAction*>("Open1")->trigger();
    EXPECT_EQ(opened->FileName(), window->FileName());
    EXPECT_EQ(opened->Sections().Count(), window->Sections().Count());
    EXPECT_EQ(by_dialog.errors, shell.errors);
  }
}

}  // namespace
}  // namespace dat
