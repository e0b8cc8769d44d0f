// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "ui/start_file.h"

#include <QDir>
#include <QFileInfo>

#include "ui/qt_shell.h"

namespace dat {

std::optional<std::string> StartFile(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments[1].isEmpty()) return std::nullopt;
  // Full paths, as the Open dialog gives them: the folder of the name is where the next Open
  // and Add dialogs start, and Save writes there.
  return ToPath(QDir::cleanPath(QFileInfo(arguments[1]).absoluteFilePath()));
}

}  // namespace dat
