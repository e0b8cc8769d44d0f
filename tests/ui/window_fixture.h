// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A fresh window on a scripted shell for each test, with helpers that work the window as a
// user does: through its buttons, its menu entries and the rows of its list.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/level_fixtures.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_files.h"
#include "ui/fdat_manager.h"

namespace dat::test_support {

// One application object for the whole test program, made before the first test and gone
// before the program's static objects are destroyed (Qt's own ones go with it).
class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[8] = "ui_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

// gtest owns the environments it is given.
inline ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class TWindowTest : public ::testing::Test, protected TWindowFiles {
 protected:
  TWindowTest() {
    shell.SetExecutableFolder(dir.Path());
    window = std::make_unique<TFDatManager>(shell);
  }
  // Every answer scripted for a dialog or question must have been asked for.
  void TearDown() override {
    EXPECT_EQ(shell.UnusedAnswers(), 0u) << "a scripted answer was not used";
  }

  QListWidget& List() const { return *window->findChild<QListWidget*>("lbContents"); }
  void Click(const char* button) const { window->findChild<QPushButton*>(button)->click(); }
  void Trigger(const char* action) const { window->findChild<QAction*>(action)->trigger(); }

  [[nodiscard]] std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < List().count(); ++i)
      rows.push_back(List().item(i)->text().toLatin1().toStdString());
    return rows;
  }
  void Select(const std::vector<int>& rows) const {
    List().clearSelection();
    for (const int row : rows) List().item(row)->setSelected(true);
  }
  [[nodiscard]] std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < List().count(); ++i) {
      if (List().item(i)->isSelected()) rows.push_back(i);
    }
    return rows;
  }

  // Opens a DAT file through File > Open..., as the user would on a document without edits.
  void OpenDat(const std::string& path) {
    shell.ChooseFiles({path});
    Trigger("Open1");
  }
  // Adds files through the Add button.
  void AddFiles(const std::vector<std::string>& paths, int filter_index = 1) {
    shell.ChooseFiles(paths, filter_index);
    Click("btnAdd");
  }

  std::unique_ptr<TFDatManager> window;
};

}  // namespace dat::test_support
