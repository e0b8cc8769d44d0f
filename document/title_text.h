// SPDX-License-Identifier: MIT
#pragma once
// Titles are single-byte text of no fixed code page. Where they must become Unicode (JSON,
// file names) each byte becomes the character of the same number (ISO 8859-1): every byte
// survives, and the text turns back into the same bytes.
#include <string>
#include <string_view>

namespace dat {

[[nodiscard]] std::string TitleToUtf8(std::string_view title);

}  // namespace dat
