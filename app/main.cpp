// SPDX-License-Identifier: MIT
// The program: the application object, the one window, the message loop; a DAT file named on
// the command line is opened once the window is on screen.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <memory>

#include "platform/file_size_signal.h"
#include "ui/fdat_manager.h"
#include "ui/qt_shell.h"
#include "ui/start_file.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  dat::IgnoreFileSizeSignal();
  // The installed launcher and icon (app/datmanager.desktop, datmanager.svg) go by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("datmanager"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("datmanager")));
  dat::TQtShell shell;
  const auto FDatManager = std::make_unique<dat::TFDatManager>(shell);
  shell.SetParentWindow(FDatManager.get());
  FDatManager->show();
  // From the message loop, so a damaged or missing file's error box shows over the window.
  if (const std::optional<std::string> file = dat::StartFile(QCoreApplication::arguments())) {
    QTimer::singleShot(0, FDatManager.get(),
                       [window = FDatManager.get(), path = *file] { window->OpenAtStart(path); });
  }
  return QApplication::exec();
}
