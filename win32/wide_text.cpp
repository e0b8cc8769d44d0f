// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "win32/wide_text.h"

#include <windows.h>

namespace dat {

namespace {

// UTF-8 to UTF-16; empty when the bytes are not valid UTF-8 and `strict` is set.
bool Utf16Of(std::string_view utf8, bool strict, std::wstring& wide) {
  wide.clear();
  // MultiByteToWideChar fails on a length of 0, so empty text must succeed here, before the call.
  if (utf8.empty()) return true;
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  // The first call only counts the UTF-16 units; the second fills the buffer sized from that
  // count.
  const int count = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), int(utf8.size()), nullptr, 0);
  if (count <= 0) return false;
  wide.resize(std::size_t(count));
  MultiByteToWideChar(CP_UTF8, flags, utf8.data(), int(utf8.size()), wide.data(), count);
  return true;
}

std::wstring WithLineBreaks(std::wstring text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    // A "\r" already followed by "\n" gets no second one: "a\rb" becomes "a\r\nb", while "a\r\nb"
    // stays as it is.
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) result += L'\n';
  }
  return result;
}

}  // namespace

std::wstring WideOfPath(std::string_view utf8) {
  std::wstring wide;
  // Not strict, so invalid bytes become U+FFFD and the rest of the path survives.
  Utf16Of(utf8, false, wide);
  return wide;
}

std::string PathOfWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int count =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(count > 0 ? count : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), count, nullptr,
                      nullptr);
  return utf8;
}

std::wstring WideOfText(std::string_view latin1) {
  std::wstring wide;
  wide.reserve(latin1.size());
  // Through unsigned char, since a signed char would extend its sign: byte 0xE9 must give 0x00E9,
  // not 0xFFE9.
  for (const char byte : latin1) wide += wchar_t(static_cast<unsigned char>(byte));
  return wide;
}

std::wstring WideOfMessage(std::string_view text) {
  std::wstring wide;
  // One invalid sequence makes the whole message Latin-1, its UTF-8 parts included.
  if (!Utf16Of(text, true, wide)) wide = WideOfText(text);
  return WithLineBreaks(std::move(wide));
}

}  // namespace dat
