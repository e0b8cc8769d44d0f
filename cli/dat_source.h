// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Where datpack reads a file: the file of that name, or, for "-", standard input. "-" stands for
// standard input wherever a command reads a file (the DAT file of list, test, diff and
// extract; the inputs of create, add and replace); after "--" it is a file named "-", which
// the program passes on as "./-".
//
// Standard input can be read once, from start to end, and has no size to look at first: a DAT
// file from it is read as a file is, header by header, as far as the command reads it (a
// command that goes back to its sections keeps what it has read), and an input too large for
// one section is refused as soon as it has given one byte more than a section holds.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/dat_reader.h"
#include "document/dat_section.h"

namespace dat {

inline constexpr std::string_view kStandardInputName = "-";
// What "-" is passed on as after "--": the file of that name in the current folder.
inline constexpr std::string_view kFileNamedDash = "./-";

[[nodiscard]] bool IsStandardInput(std::string_view path);
// ECommandError (usage) when standard input is named more than once among `paths`: the second
// read would find it empty.
void CheckStandardInputOnce(const std::vector<std::string>& paths);
// ECommandError (usage) when `path` names standard input where a command must write the file
// it names.
void RefuseStandardInput(const std::string& path);

// The section for an input of create, add or replace: standard input for "-", otherwise the
// file (LoadSectionFile). The errors of reading, and the compressor's "Cannot compress" error
// for an input too large for one section.
[[nodiscard]] std::shared_ptr<TDatSection> LoadInput(const std::string& path);

// A DAT file a command only reads, open from its start: the document's reader of the file, or
// of standard input for "-".
class TDatSource {
 public:
  // How a command reads it: once from start to end, or going back to sections it has passed
  // (a file is the same either way; standard input then keeps what it has read).
  enum class TPasses { One, Several };

  // ECommandError, naming the path, when it cannot be opened or read.
  explicit TDatSource(std::string path, TPasses passes = TPasses::Several);
  [[nodiscard]] TDatReader& Reader() { return *reader_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] bool FromStandardInput() const { return IsStandardInput(path_); }

 private:
  std::string path_;
  std::unique_ptr<TDatReader> reader_;
};

}  // namespace dat
