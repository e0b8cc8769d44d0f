// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// `datmanager [--help] [--version] [FILE]`: what each command line asks for, and the real
// program answering --help and --version without a display.
#include "ui/command_line.h"

#include "ui/display_check.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/bytes.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/no_settings.h"

namespace dat {
namespace {

using TAction = TCommandLine::TAction;

TEST(CommandLine, EachFormAsksForItsAction) {
  const std::string here = QDir::currentPath().toStdString();
  struct {
    const char* name;
    QStringList arguments;
    TAction action;
    std::optional<std::string> file;
    const char* textStart;  // what the printed text starts with
  } const cases[] = {
      {.name = "nothing",
       .arguments = {"datmanager"},
       .action = TAction::Run,
       .file = {},
       .textStart = ""},
      {.name = "a file",
       .arguments = {"datmanager", "pack.dat"},
       .action = TAction::Run,
       .file = here + "/pack.dat",
       .textStart = ""},
      {.name = "--help",
       .arguments = {"/usr/bin/datmanager", "--help"},
       .action = TAction::Help,
       .file = {},
       .textStart = "Usage: datmanager [options] [FILE]\n"},
      {.name = "-h beside a file",
       .arguments = {"datmanager", "pack.dat", "-h"},
       .action = TAction::Help,
       .file = {},
       .textStart = "Usage: datmanager"},
      {.name = "--version",
       .arguments = {"datmanager", "--version"},
       .action = TAction::Version,
       .file = {},
       .textStart = "datmanager " DAT_TEST_VERSION "\n"},
      {.name = "-v",
       .arguments = {"datmanager", "-v"},
       .action = TAction::Version,
       .file = {},
       .textStart = "datmanager "},
      {.name = "-- makes an option a file name",
       .arguments = {"datmanager", "--", "--help"},
       .action = TAction::Run,
       .file = here + "/--help",
       .textStart = ""},
      {.name = "an unknown option",
       .arguments = {"datmanager", "--bogus"},
       .action = TAction::UsageError,
       .file = {},
       .textStart = "datmanager: Unknown option 'bogus'.\nTry 'datmanager --help'"},
      {.name = "two files",
       .arguments = {"datmanager", "a.dat", "b.dat"},
       .action = TAction::UsageError,
       .file = {},
       .textStart = "datmanager: Only one FILE can be opened.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TCommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.file, c.file);
    EXPECT_TRUE(parsed.text.starts_with(c.textStart)) << parsed.text;
    if (c.action != TAction::Run) {
      EXPECT_TRUE(parsed.text.ends_with('\n'));
    }
  }
}

TEST(CommandLine, TheToolkitsOwnOptionsAreLeftToTheApplication) {
  struct {
    QStringList arguments;
    bool toolkit;
  } const cases[] = {
      {.arguments = {"datmanager", "-platform", "offscreen", "a.dat"}, .toolkit = true},
      {.arguments = {"datmanager", "--style=fusion"}, .toolkit = true},
      {.arguments = {"datmanager", "--bogus"}, .toolkit = false},
      {.arguments = {"datmanager", "--", "-style"}, .toolkit = false},
      {.arguments = {"datmanager", "style"}, .toolkit = false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasToolkitOption(c.arguments), c.toolkit) << c.arguments.join(' ').toStdString();
  }
}

TEST(CommandLine, HelpNamesEveryOption) {
  const std::string help = ParseCommandLine({"datmanager", "--help"}).text;
  for (const char* option : {"-h, --help", "-v, --version", "FILE"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option << " in\n" << help;
  }
}

// The program itself, on a display that does not exist: asking it for help or its version
// must not need one (a window would fail to connect and end the program).
TEST(CommandLine, TheProgramAnswersWithoutADisplay) {
  struct {
    const char* option;
    int exitCode;
    const char* outStart;
    const char* errStart;
  } const cases[] = {
      {.option = "--version",
       .exitCode = 0,
       .outStart = "datmanager " DAT_TEST_VERSION "\n",
       .errStart = ""},
      {.option = "--help",
       .exitCode = 0,
       .outStart = "Usage: datmanager [options] [FILE]",
       .errStart = ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    test_support::TTempDir dir;
    test_support::TChildProcess program({DATMANAGER_PATH, c.option}, dir.Path(), dir.File("out"),
                                        dir.File("err"),
                                        {"QT_QPA_PLATFORM=xcb", "DISPLAY=:no-such-display"});
    EXPECT_EQ(program.Wait(), c.exitCode);
    const std::string out = test_support::TextOf(test_support::ReadFileBytes(dir.File("out")));
    const std::string err = test_support::TextOf(test_support::ReadFileBytes(dir.File("err")));
    EXPECT_TRUE(out.starts_with(c.outStart)) << out;
    EXPECT_TRUE(err.starts_with(c.errStart)) << err;
    if (*c.errStart == '\0') {
      EXPECT_EQ(err, "");
    }
  }
}

TEST(MissingDisplay, SaysSoOnlyWhenThePlatformCertainlyHasNone) {
  const std::string no_x11 =
      "datmanager: no display to open the window on (DISPLAY is not set); datpack does the same "
      "from the command line\n";
  struct {
    const char* name;
    QStringList arguments;
    std::map<std::string, std::string> environment;
    std::optional<std::string> want;
  } const cases[] = {
      {.name = "nothing set", .arguments = {"datmanager"}, .environment = {}, .want = no_x11},
      {.name = "X11", .arguments = {"datmanager"}, .environment = {{"DISPLAY", ":0"}}, .want = {}},
      {.name = "Wayland",
       .arguments = {"datmanager"},
       .environment = {{"WAYLAND_DISPLAY", "wayland-0"}},
       .want = {}},
      {.name = "xcb asked, no DISPLAY",
       .arguments = {"datmanager"},
       .environment = {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       .want = no_x11},
      {.name = "offscreen",
       .arguments = {"datmanager"},
       .environment = {{"QT_QPA_PLATFORM", "offscreen"}},
       .want = {}},
      {.name = "-platform decides over the variable",
       .arguments = {"datmanager", "-platform", "offscreen", "pack.dat"},
       .environment = {{"QT_QPA_PLATFORM", "xcb"}},
       .want = {}},
      {.name = "-platform xcb with options",
       .arguments = {"datmanager", "-platform", "xcb:nograb"},
       .environment = {{"WAYLAND_DISPLAY", "wayland-0"}},
       .want = no_x11},
      {.name = "a list with a platform that needs no display",
       .arguments = {"datmanager"},
       .environment = {{"QT_QPA_PLATFORM", "xcb;offscreen"}},
       .want = {}},
      {.name = "Wayland asked: left to the toolkit",
       .arguments = {"datmanager"},
       .environment = {{"QT_QPA_PLATFORM", "wayland"}},
       .want = {}},
      {.name = "after --, a file named -platform",
       .arguments = {"datmanager", "--", "-platform", "offscreen"},
       .environment = {},
       .want = no_x11},
  };
  for (const auto& c : cases) {
    const auto environment = [&](const char* name) {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? std::string() : found->second;
    };
    EXPECT_EQ(MissingDisplay(c.arguments, environment), c.want) << c.name;
  }
}

// The program itself without a display, or with one it cannot reach: one line that says what
// is missing, exit code 1, no abort.
TEST(MissingDisplay, TheProgramSaysItInOneLine) {
  struct {
    const char* name;
    std::vector<std::string> environment;
    const char* errStart;
  } const cases[] = {
      {.name = "no DISPLAY",
       .environment = {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="},
       .errStart = "datmanager: no display to open the window on (DISPLAY is not set); datpack "
                   "does the same from the command line\n"},
      {.name = "xcb without DISPLAY",
       .environment = {"QT_QPA_PLATFORM=xcb", "DISPLAY="},
       .errStart = "datmanager: no display to open the window on (DISPLAY is not set)"},
      {.name = "a display that does not answer",
       .environment = {"QT_QPA_PLATFORM=xcb", "DISPLAY=:no-such-display"},
       .errStart = "datmanager: cannot open the window ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TTempDir dir;
    test_support::TChildProcess program({DATMANAGER_PATH, "pack.dat"}, dir.Path(), dir.File("out"),
                                        dir.File("err"), c.environment);
    EXPECT_EQ(program.Wait(), 1);
    const std::string err = test_support::TextOf(test_support::ReadFileBytes(dir.File("err")));
    EXPECT_TRUE(err.starts_with(c.errStart)) << err;
    EXPECT_TRUE(err.ends_with("datpack does the same from the command line\n")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

#ifdef __linux__
// Started with standard input, output and error closed, the window holds them on the null
// device before the toolkit opens anything, so that none of its own descriptors (the display's
// connection, the DAT file it opens, a save's temporary file) becomes one of them, where a
// warning printed to standard error would land in it.
TEST(CommandLine, TheProgramStartedWithoutStandardStreamsHoldsThemOnTheNullDevice) {
  test_support::TTempDir dir;
  test_support::WriteFileBytes(dir.File("a.dat"), {});
  const std::string closed(test_support::kClosedStream);
  test_support::TChildProcess program({DATMANAGER_PATH, dir.File("a.dat")}, dir.Path(), closed,
                                      closed, {"QT_QPA_PLATFORM=offscreen"}, closed);
  const std::string fds = "/proc/" + std::to_string(program.Pid()) + "/fd/";
  // Until all three are open, or for ten seconds at most: at first they are closed, as the
  // program was started; the program opens them before anything else, else the toolkit's
  // own descriptors fill them.
  const auto all_open = [&] {
    std::error_code error;
    return std::filesystem::exists(fds + "0", error) && std::filesystem::exists(fds + "1", error) &&
           std::filesystem::exists(fds + "2", error);
  };
  for (int waited = 0; waited < 10'000 && !program.Ended() && !all_open(); waited += 10) {
    QThread::msleep(10);
  }
  for (const char* descriptor : {"0", "1", "2"}) {
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(fds + descriptor, error).string(), "/dev/null")
        << "descriptor " << descriptor;
  }
  ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitForSignal(), SIGTERM);
}
#endif

// Qt's file dialog writes its history and last folder when it closes; with the program's
// TNoSettings in place that goes to its private folder, and the user's file stays as it was.
TEST(NoSettings, TheFileDialogWritesNothingToTheUsersConfiguration) {
  // A configuration folder of the test's own, holding a settings file of the user's: other
  // tests that run at the same time may show dialogs without TNoSettings, and must not write
  // to the file this one watches.
  const test_support::TTempDir config;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path()));
  test_support::WriteFileBytes(config.File("QtProject.conf"),
                               test_support::BytesOf("[FileDialog]\n"));
  const QString users =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QtProject.conf";
  ASSERT_TRUE(QFile::exists(users)) << users.toStdString();
  const auto contents = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll())
                                          : std::nullopt;
  };
  const std::optional<QByteArray> before = contents(users);
  QString folder;
  {
    const TNoSettings no_settings;
    folder = no_settings.Folder();
    {
      QFileDialog dialog(nullptr, "title", "/");
      dialog.setOption(QFileDialog::DontUseNativeDialog);
    }
    EXPECT_TRUE(QFile::exists(folder + "/QtProject.conf"))
        << "the dialog's settings go to the private folder";
  }
  EXPECT_FALSE(QDir(folder).exists()) << "and it goes when the program ends";
  EXPECT_EQ(contents(users), before);
}

}  // namespace
}  // namespace dat
