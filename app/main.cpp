// The program: the application object, the one window, the message loop.
#include <QApplication>
#include <memory>

#include "ui/fdat_manager.h"
#include "ui/qt_shell.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  dat::TQtShell shell;
  const auto FDatManager = std::make_unique<dat::TFDatManager>(shell);
  shell.SetParentWindow(FDatManager.get());
  FDatManager->show();
  return QApplication::exec();
}
