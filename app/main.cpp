// The program: the application object, the one window, the message loop.
#include <QApplication>
#include <QIcon>
#include <memory>

#include "ui/fdat_manager.h"
#include "ui/qt_shell.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The installed launcher and icon (app/datmanager.desktop, datmanager.svg) go by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("datmanager"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("datmanager")));
  dat::TQtShell shell;
  const auto FDatManager = std::make_unique<dat::TFDatManager>(shell);
  shell.SetParentWindow(FDatManager.get());
  FDatManager->show();
  return QApplication::exec();
}
