// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The program keeps no settings, yet Qt's own file dialog stores its history, its last folder
// and its column widths through QSettings ("QtProject.conf" in the user's configuration folder)
// every time one closes. While a TNoSettings lives, every user-scope settings file goes to a
// private temporary folder instead, which is removed with it: nothing reaches the user's
// configuration, and nothing carries over from one run to the next.
#include <QTemporaryDir>

namespace dat {

class TNoSettings {
 public:
  // Before the first dialog: Qt looks the folder up each time a settings object is made.
  TNoSettings();
  TNoSettings(const TNoSettings&) = delete;
  TNoSettings& operator=(const TNoSettings&) = delete;
  ~TNoSettings() = default;

  // Where the settings go while this lives.
  [[nodiscard]] QString Folder() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
};

}  // namespace dat
