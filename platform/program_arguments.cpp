// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/program_arguments.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

// The C runtime's own parse of the wide command line (msvcrt and the UCRT both have it), which
// MinGW's start-up code calls when a program sets _dowildcard. No header declares it.
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expand_wildcards,
                              int* startup_info);
#endif

namespace dat {

namespace {

#ifdef _WIN32
std::string Utf8(const wchar_t* text) {
  const int count = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(count > 0 ? count - 1 : 0, '\0');
  if (count > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), count, nullptr, nullptr);
  return utf8;
}
#endif

}  // namespace

TProgramArguments::TProgramArguments(int argc, const char* const* argv) {
#ifdef _WIN32
  // The command prompt passes `*.lvl` as it is typed; Windows programs expand it themselves,
  // as the runtime does for a MinGW program built with _dowildcard: an unquoted argument with
  // `*` or `?` becomes the names of the files it matches (with its folder part), in the order
  // the folder lists them; one that matches nothing stays as typed. (No Windows file name can
  // hold `*` or `?`, so no name is lost.) The runtime keeps the arguments until the program
  // ends.
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  int new_mode = 0;
  if (__wgetmainargs(&count, &wide, &environment, 1, &new_mode) >= 0 && wide != nullptr) {
    for (int i = 0; i < count && wide[i] != nullptr; ++i) values_.push_back(Utf8(wide[i]));
  } else if (wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count); split != nullptr) {
    for (int i = 0; i < count; ++i) values_.push_back(Utf8(split[i]));
    LocalFree(split);
  } else {
    values_.assign(argv, argv + argc);
  }
#else
  values_.assign(argv, argv + argc);
#endif
  for (const std::string& value : values_) pointers_.push_back(value.c_str());
  pointers_.push_back(nullptr);
}

#ifdef _WIN32
namespace {

// The console's output code page before this program set it; it gets it back at exit, so the
// command prompt that ran the program shows its later output as before.
UINT console_code_page_before = 0;

void RestoreConsoleOutputCodePage() {
  if (console_code_page_before != 0) SetConsoleOutputCP(console_code_page_before);
}

}  // namespace
#endif

void UseUtf8StandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // For this run only. Without a console (output to a file or a pipe) there is nothing to set:
  // the bytes written are UTF-8 either way.
  const UINT previous = GetConsoleOutputCP();
  if (previous != 0 && previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    console_code_page_before = previous;
    std::atexit(RestoreConsoleOutputCodePage);
  }
#endif
}

}  // namespace dat
