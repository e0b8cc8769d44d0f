// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// `datmanager FILE` on Qt: the name it takes from the command line, made a full path. How the
// file is then opened is tested in tests/window.
#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/start_file.h"

namespace dat {
namespace {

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

}  // namespace
}  // namespace dat
