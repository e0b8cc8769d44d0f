// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "ui/no_settings.h"

#include <QSettings>

namespace dat {

TNoSettings::TNoSettings() {
  // Without a temporary folder (none can be made) the settings go to one that cannot exist,
  // beneath a file: writing them fails quietly, as Qt's settings do, and still reaches nothing
  // of the user's.
  const QString folder =
      folder_.isValid() ? folder_.path() : QStringLiteral("/dev/null/datmanager-no-settings");
  // The file dialog asks for the native format; on POSIX systems that is the ini file in the
  // user's configuration folder. Both formats are redirected.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace dat
