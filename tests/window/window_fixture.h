// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The window's behaviour on a scripted shell and a list kept in memory, fresh for each test,
// with helpers that work it as a user does: through the buttons, the menu entries and the
// context-menu entries of the window's layout table, and the rows of its list. What every skin
// does with a click is tested here once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/level_fixtures.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_files.h"
#include "window/dat_manager.h"
#include "window/window_layout.h"

namespace dat::test_support {

// Every setting of a dialog on one line, so a mismatch shows which one differs.
inline std::string Describe(const TDialogSettings& s) {
  return "title=" + s.title + " filter=" + s.filter + " index=" + std::to_string(s.filterIndex) +
         " ext=" + s.defaultExt + " dir=" + s.initialDir + " name=" + s.fileName +
         " multi=" + std::to_string(s.multiSelect) + " exist=" + std::to_string(s.fileMustExist) +
         " hideReadOnly=" + std::to_string(s.hideReadOnly) +
         " overwrite=" + std::to_string(s.confirmOverwrite);
}

// The list as a skin keeps it: its rows, which of them are selected, the row in view.
class TListView : public TWindowView {
 public:
  void SetRows(const std::vector<std::string>& rows) override {
    rows_ = rows;
    selected_.assign(rows.size(), false);
    shown_ = rows.empty() ? -1 : 0;
  }
  [[nodiscard]] TRowSelection SelectedRows() const override {
    TRowSelection rows;
    for (std::size_t i = 0; i < selected_.size(); ++i) {
      if (selected_[i]) rows.push_back(int(i));
    }
    return rows;
  }
  void SelectRows(const TRowSelection& rows) override {
    selected_.assign(rows_.size(), false);
    for (const int row : rows) {
      if (row >= 0 && row < int(rows_.size())) selected_[std::size_t(row)] = true;
    }
  }
  void ShowRow(int row) override { shown_ = row; }
  void Close() override { ++closed_; }

  [[nodiscard]] const std::vector<std::string>& Rows() const { return rows_; }
  [[nodiscard]] int Shown() const { return shown_; }
  [[nodiscard]] int Closed() const { return closed_; }

 private:
  std::vector<std::string> rows_;
  std::vector<bool> selected_;
  int shown_ = -1;
  int closed_ = 0;
};

class TWindowTest : public ::testing::Test, protected TWindowFiles {
 protected:
  TWindowTest() { Restart(); }
  // Every answer scripted for a dialog or question must have been asked for.
  void TearDown() override {
    EXPECT_EQ(shell.UnusedAnswers(), 0u) << "a scripted answer was not used";
  }
  // A new window on a new shell, as a fresh start of the program.
  void Restart() {
    window.reset();
    shell = {};
    shell.SetExecutableFolder(dir.Path());
    list = {};
    window = std::make_unique<TDatManager>(shell, list);
  }

  // A button of the layout table, by name.
  void Click(std::string_view button) const {
    for (const TControlPlace& place : kLayout) {
      if (place.name == button) return window->Run(place.command);
    }
    ADD_FAILURE() << "no button " << button;
  }
  // An entry of the menu bar, by name.
  void Trigger(std::string_view entry) const {
    for (const TMenuPlace& menu : kMainMenu) {
      for (const TMenuEntry& item : menu.entries) {
        if (item.name == entry) return window->Run(item.command);
      }
    }
    ADD_FAILURE() << "no menu entry " << entry;
  }
  // The context menu's entries that are enabled now, in order.
  [[nodiscard]] std::vector<std::string> OpenPopup() const {
    std::vector<std::string> enabled;
    for (const TMenuEntry& entry : kPopupEntries) {
      if (!entry.Separator() && window->Enabled(entry.command)) enabled.emplace_back(entry.name);
    }
    return enabled;
  }
  // Chooses an entry of the context menu, which must be enabled.
  void Choose(std::string_view name) const {
    for (const TMenuEntry& entry : kPopupEntries) {
      if (entry.name != name) continue;
      ASSERT_TRUE(window->Enabled(entry.command)) << name << " is disabled";
      return window->Run(entry.command);
    }
    ADD_FAILURE() << "no context-menu entry " << name;
  }
  // Drags the selected rows into the gap before row `gap`.
  void DragTo(int gap) const { window->lbContentsDragDrop(SelectedRows(), gap); }

  [[nodiscard]] std::vector<std::string> Rows() const { return list.Rows(); }
  void Select(const std::vector<int>& rows) { list.SelectRows(rows); }
  [[nodiscard]] std::vector<int> SelectedRows() const { return list.SelectedRows(); }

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

  TListView list;
  std::unique_ptr<TDatManager> window;
};

}  // namespace dat::test_support
