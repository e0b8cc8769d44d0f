// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/json_writer.h"

#include <string>

namespace dat {

namespace {

constexpr std::size_t kIndent = 2;

}  // namespace

std::string NestedJsonText(const nlohmann::ordered_json& value, int depth) {
  const std::string text = value.dump(static_cast<int>(kIndent), ' ', false,
                                      nlohmann::ordered_json::error_handler_t::replace);
  // A dump has line breaks only between its parts (strings hold theirs escaped), so each of
  // them takes the indent of the depth the value is written at.
  std::string nested;
  nested.reserve(text.size());
  for (const char c : text) {
    nested += c;
    if (c == '\n') nested.append(static_cast<std::size_t>(depth) * kIndent, ' ');
  }
  return nested;
}

void TJsonObjectWriter::Name(std::string_view name) {
  std::string text = has_members_ ? ",\n" : "{\n";
  text.append(kIndent, ' ');
  text += NestedJsonText(std::string(name), 0);
  text += ": ";
  output_.Json(text);
  has_members_ = true;
}

void TJsonObjectWriter::Member(std::string_view name, const nlohmann::ordered_json& value) {
  Name(name);
  output_.Json(NestedJsonText(value, 1));
}

void TJsonObjectWriter::BeginArray(std::string_view name) {
  Name(name);
  output_.Json("[");
  has_items_ = false;
}

void TJsonObjectWriter::Item(const nlohmann::ordered_json& value) {
  std::string text = has_items_ ? ",\n" : "\n";
  text.append(2 * kIndent, ' ');
  text += NestedJsonText(value, 2);
  output_.Json(text);
  has_items_ = true;
}

void TJsonObjectWriter::EndArray() {
  if (has_items_) {
    std::string text = "\n";
    text.append(kIndent, ' ');
    output_.Json(text + "]");
  } else {
    output_.Json("]");
  }
}

void TJsonObjectWriter::End() {
  output_.Json(has_members_ ? "\n}\n" : "{}\n");
}

}  // namespace dat
