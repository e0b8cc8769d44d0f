// SPDX-License-Identifier: MIT
#include "platform/program_arguments.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <cstdio>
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
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count); wide != nullptr) {
    for (int i = 0; i < count; ++i) values_.push_back(Utf8(wide[i]));
    LocalFree(wide);
  } else {
    values_.assign(argv, argv + argc);
  }
#else
  values_.assign(argv, argv + argc);
#endif
  for (const std::string& value : values_) pointers_.push_back(value.c_str());
  pointers_.push_back(nullptr);
}

void UseUtf8StandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
#endif
}

}  // namespace dat
