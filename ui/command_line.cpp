// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "ui/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "dat_version.h"
#include "ui/qt_shell.h"
#include "ui/start_file.h"
#include "ui/ui_texts.h"

namespace dat {

// Turns the argument list into one result that says what to do, what to print and which file to
// open; nothing is printed and the program is not ended here. The order of the checks sets the
// priority: a parse error beats help, help beats version, and both beat the limit of one file. So
// "--help a b" gives the help, not a usage error.
TCommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(FromText(texts::kCommandLineDescription));
  parser.addPositionalArgument(QStringLiteral("FILE"), FromText(texts::kCommandLineFile),
                               QStringLiteral("[FILE]"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                FromText(texts::kCommandLineHelp));
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                   FromText(texts::kCommandLineVersion));
  parser.addOption(help);
  parser.addOption(version);

  TCommandLine result;
  // An empty list has no first element to read, hence the fixed name.
  const QString program =
      arguments.isEmpty() ? QStringLiteral("datmanager") : QFileInfo(arguments.first()).fileName();
  const auto usage_error = [&](const QString& message) {
    result.action = TCommandLine::TAction::UsageError;
    result.text = ToPath(program + QStringLiteral(": ") + message + QLatin1Char('\n') +
                         FromText(texts::kCommandLineTryHelp).arg(program) + QLatin1Char('\n'));
    return result;
  };
  if (!parser.parse(arguments)) return usage_error(parser.errorText());
  if (parser.isSet(help)) {
    result.action = TCommandLine::TAction::Help;
    // The usage names the program without the folder it was started from.
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    // Finds where the program's path ends. For "Usage: /usr/bin/datmanager [options]" this is 26,
    // so the 19 characters from index 7 give way to "datmanager". Help text of another shape is
    // left unchanged.
    const qsizetype options = text.indexOf(QStringLiteral(" [options]"));
    if (text.startsWith(usage) && options > 0) {
      text.replace(usage.size(), options - usage.size(), program);
    }
    result.text = ToPath(text);
    return result;
  }
  if (parser.isSet(version)) {
    result.action = TCommandLine::TAction::Version;
    result.text = "datmanager " + std::string(kProgramVersion) + "\n";
    return result;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) return usage_error(FromText(texts::kCommandLineOneFile));
  // The program name goes first, so the list has the form of a command line. Without a file the
  // action stays Run and the file stays unset.
  if (!files.isEmpty()) result.file = StartFile({program, files.first()});
  return result;
}

bool HasToolkitOption(const QStringList& arguments) {
  // The options that QGuiApplication and QApplication take out of the command line themselves.
  static const QStringList toolkit_options = {"platform",        "platformpluginpath",
                                              "platformtheme",   "plugin",
                                              "qwindowgeometry", "qwindowicon",
                                              "qwindowtitle",    "reverse",
                                              "session",         "display",
                                              "geometry",        "style",
                                              "stylesheet",      "widgetcount",
                                              "qmljsdebugger",   "nograb",
                                              "dograb",          "sync",
                                              "title",           "name"};
  // Starts at 1 to skip the program's own name; an empty list gives false.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    QString word = arguments[i];
    // Checked before the dashes are stripped, because what follows is a file name even if it looks
    // like an option.
    if (word == QStringLiteral("--")) return false;
    if (!word.startsWith(QLatin1Char('-'))) continue;
    while (word.startsWith(QLatin1Char('-'))) word.remove(0, 1);
    // Only the part before "=" is compared, so "--style=fusion" is looked up as "style". A file
    // called "style" has no dash and never gets here.
    if (toolkit_options.contains(word.section(QLatin1Char('='), 0, 0))) return true;
  }
  return false;
}

}  // namespace dat
