// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The files of a skin whose dialogs name files that only the skin can reach: the web page has
// a file the browser handed over, a file picked to save into, a folder, a download, but no
// paths the document could open. The window's commands then take the bytes of what a dialog
// or a drop named from here and hand here the bytes they write; every question and message
// around them stays the commands' own. A desktop shell has none (TShell::Files): there the
// document opens and saves its paths itself, through the safe save.
//
// Every answer is a TReply, so the skin may take its time (the browser reads and writes files
// asynchronously), and everything crosses as plain data: names and bytes.
#include <optional>
#include <string>

#include "platform/byte_buffer.h"
#include "window/flow.h"

namespace dat {

// A file's bytes, or why it could not be read, in the system's words.
struct TFileBytes {
  std::optional<TByteBuffer> bytes;
  std::string reason;
};

class TFileAccess {
 public:
  virtual ~TFileAccess() = default;

  // The file that the last dialog or drop named `name`. `opened`: it becomes the document's
  // file (Open), so Save may write back to it where the skin can.
  [[nodiscard]] virtual TReply<TFileBytes> Read(const std::string& name, bool opened) = 0;
  // Whether Save can store the document as its file `name` again without asking where.
  [[nodiscard]] virtual TReply<bool> CanWriteBack(const std::string& name) = 0;
  // Stores the DAT file's bytes as `name`: the name a save dialog gave, or the document's own.
  // True once they are stored.
  [[nodiscard]] virtual TReply<bool> WriteDat(const std::string& name, TByteBuffer bytes) = 0;

  // Extract answered with No writes its sections under their proposed names, all into one
  // place that the skin settles once, before the first (a folder the user picks, or a zip
  // named after the DAT file `dat_name`); false when the user cancelled, and nothing is written.
  [[nodiscard]] virtual TReply<bool> BeginProposed(const std::string& dat_name) = 0;
  // One section's bytes as `name`: where a save dialog named it, or (`proposed`) into the place
  // BeginProposed settled. True once they are stored.
  [[nodiscard]] virtual TReply<bool> WriteSection(const std::string& name, TByteBuffer bytes,
                                                  bool proposed) = 0;
  // The last section of such an Extract has been written.
  [[nodiscard]] virtual TReply<TDone> EndProposed() = 0;
};

}  // namespace dat
