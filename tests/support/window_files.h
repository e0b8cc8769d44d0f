// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// What every test of the window works with, whatever skin it drives: a folder of its own, the
// scripted shell that answers the window's dialogs and questions, and the files it writes into
// that folder.
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/level_fixtures.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/temp_dir.h"

namespace dat::test_support {

class TWindowFiles {
 protected:
  // A file in the test's folder holding the bytes; its full path.
  std::string WriteFile(std::string_view name, const TBytes& bytes) const {
    std::string path = dir.File(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  // A DAT file with one section per byte string.
  std::string WriteDat(std::string_view name, const std::vector<TBytes>& sections) const {
    return WriteFile(name, DatFileOf(sections));
  }

  TTempDir dir;
  TScriptedShell shell;
};

}  // namespace dat::test_support
