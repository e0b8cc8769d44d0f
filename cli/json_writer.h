// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// One JSON object written member by member as its values become known, for documents that grow
// with a file: an array member takes its items one at a time, and nothing written is held. The
// text is what the whole object dumped at once gives (JsonText, json_report.h): two-space
// indents, non-ASCII as UTF-8, bad UTF-8 replaced.
#include <nlohmann/json.hpp>

#include <string_view>

#include "cli/command.h"

namespace dat {

class TJsonObjectWriter {
 public:
  explicit TJsonObjectWriter(TOutput& output) : output_(output) {}

  // The next member: its name and its whole value.
  void Member(std::string_view name, const nlohmann::ordered_json& value);
  // The next member is an array, whose items follow (Item) until EndArray.
  void BeginArray(std::string_view name);
  void Item(const nlohmann::ordered_json& value);
  void EndArray();
  // Closes the object and ends its line.
  void End();

 private:
  void Name(std::string_view name);

  TOutput& output_;
  bool has_members_ = false;
  bool has_items_ = false;
};

// The text of a value as the whole document's dump gives it at `depth` objects deep.
[[nodiscard]] std::string NestedJsonText(const nlohmann::ordered_json& value, int depth);

}  // namespace dat
