// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The program: the application object, the one window, the message loop; a DAT file named on
// the command line is opened once the window is on screen. `--help` and `--version` are
// answered before any window exists, so they need no display; without one, the program says
// so in a line.
#include <QApplication>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/file_size_signal.h"
#include "platform/large_buffers.h"
#include "platform/standard_descriptors.h"
#include "ui/command_line.h"
#include "ui/display_check.h"
#include "ui/fdat_manager.h"
#include "ui/no_settings.h"
#include "ui/qt_shell.h"

namespace {

int Print(std::FILE* stream, const std::string& text, int exit_code) {
  return std::fputs(text.c_str(), stream) < 0 || std::fflush(stream) != 0 ? 1 : exit_code;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before the toolkit opens its first file (the display's connection among them).
  dat::KeepStandardDescriptorsOpen();
  {
    // Without a display: a core application knows the arguments but opens no window.
    const QCoreApplication probe(argc, argv);
    const dat::TCommandLine asked = dat::ParseCommandLine(QCoreApplication::arguments());
    if (asked.action == dat::TCommandLine::TAction::Help ||
        asked.action == dat::TCommandLine::TAction::Version) {
      return Print(stdout, asked.text, 0);
    }
    if (asked.action == dat::TCommandLine::TAction::UsageError &&
        !dat::HasToolkitOption(QCoreApplication::arguments())) {
      return Print(stderr, asked.text, dat::kUsageExitCode);
    }
    const auto environment = [](const char* name) {
      return qEnvironmentVariable(name).toStdString();
    };
    if (const auto missing = dat::MissingDisplay(QCoreApplication::arguments(), environment)) {
      return Print(stderr, *missing, dat::kNoDisplayExitCode);
    }
  }
  std::optional<dat::TDisplayGuard> display_guard(std::in_place);
  QApplication application(argc, argv);
  display_guard.reset();
  dat::IgnoreFileSizeSignal();
  dat::ReturnLargeBuffersWhenFreed();
  // Again, now that the toolkit has taken its own options (-platform, -style) out.
  const dat::TCommandLine asked = dat::ParseCommandLine(QCoreApplication::arguments());
  if (asked.action == dat::TCommandLine::TAction::UsageError) {
    return Print(stderr, asked.text, dat::kUsageExitCode);
  }
  const dat::TNoSettings no_settings;
  // The installed launcher and icons (app/org.tarnwick.datmanager.desktop, datmanager.svg)
  // go by these names.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnwick.datmanager"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("datmanager")));
  dat::TQtShell shell;
  const auto main_window = std::make_unique<dat::TFDatManager>(shell);
  shell.SetParentWindow(main_window.get());
  main_window->show();
  // From the message loop, so a damaged or missing file's error box shows over the window.
  if (asked.file) {
    QTimer::singleShot(0, main_window.get(), [window = main_window.get(), path = *asked.file] {
      window->OpenAtStart(path);
    });
  }
  return QApplication::exec();
}
