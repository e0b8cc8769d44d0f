// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "ui/display_check.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/format.h"
#include "ui/ui_texts.h"

namespace dat {

namespace {

// The platform the toolkit will use: the -platform option (as "-platform NAME" or
// "--platform NAME"), else QT_QPA_PLATFORM; its name before any ":options". May be a list
// ("wayland;xcb"): the toolkit tries each.
std::string PlatformAsked(const QStringList& arguments, const TEnvironment& environment) {
  for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "-platform" || arguments[i] == "--platform") {
      return arguments[i + 1].toStdString();
    }
    if (arguments[i] == "--") break;
  }
  return environment("QT_QPA_PLATFORM");
}

std::vector<std::string> PlatformNames(const std::string& platform) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= platform.size()) {
    std::size_t end = platform.find(';', start);
    if (end == std::string::npos) end = platform.size();
    std::string entry = platform.substr(start, end - start);
    entry = entry.substr(0, entry.find(':'));
    if (!entry.empty()) names.push_back(entry);
    start = end + 1;
  }
  return names;
}

std::string NoDisplayLine(const char* variable) {
  return Format(texts::kNoDisplay, variable) + "\n";
}

// What the guard holds back while the application object is made.
struct THeldMessages {
  std::mutex lock;
  std::vector<std::string> lines;
  QtMessageHandler previous = nullptr;
};

THeldMessages& Held() {
  static THeldMessages held;
  return held;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
  THeldMessages& held = Held();
  const std::string text = message.toStdString();
  if (type != QtFatalMsg) {
    const std::lock_guard guard(held.lock);
    held.lines.push_back(text);
    return;
  }
  // The toolkit gives up after it has said why (e.g. "could not connect to display :5"); its
  // first complaint is that reason.
  std::string reason;
  {
    const std::lock_guard guard(held.lock);
    reason = held.lines.empty() ? text : held.lines.front();
  }
  const std::string line = Format(texts::kCannotOpenDisplay, reason) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(kNoDisplayExitCode);
}

}  // namespace

std::optional<std::string> MissingDisplay(const QStringList& arguments,
                                          const TEnvironment& environment) {
  const std::vector<std::string> names = PlatformNames(PlatformAsked(arguments, environment));
  const bool has_x11 = !environment("DISPLAY").empty();
  const bool has_wayland = !environment("WAYLAND_DISPLAY").empty();
  if (names.empty()) {
    // The default: Wayland where a compositor is named, else X11.
    if (has_x11 || has_wayland) return std::nullopt;
    return NoDisplayLine("DISPLAY");
  }
  // Only when every platform asked for is one that needs X11 and it is missing. A Wayland
  // client may find its compositor without WAYLAND_DISPLAY (its default socket), so that one
  // is left to the toolkit, whose failure the guard then words.
  for (const std::string& name : names) {
    if (name != "xcb") return std::nullopt;
  }
  if (has_x11) return std::nullopt;
  return NoDisplayLine("DISPLAY");
}

TDisplayGuard::TDisplayGuard() {
  Held().previous = qInstallMessageHandler(HoldMessage);
}

TDisplayGuard::~TDisplayGuard() {
  THeldMessages& held = Held();
  qInstallMessageHandler(held.previous);
  std::vector<std::string> lines;
  {
    const std::lock_guard guard(held.lock);
    lines.swap(held.lines);
  }
  for (const std::string& line : lines) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace dat
