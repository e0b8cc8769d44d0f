// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The document for JavaScript, as the page's tests and benchmarks call it: one DatDocument with
// its commands on Uint8Array bytes, arrays of row numbers and strings; it never sees a C++
// type. The page itself runs the window's commands (page_window.cpp) over the same document.
//
// Strings cross as UTF-8. The list rows hold single-byte text (level titles), which the window
// shows as Latin-1; they are widened to UTF-8 here so the page shows the same characters. File
// names come from the page in UTF-8 and go back unchanged.
//
// An error a command lets pass comes back as the command's result: a JavaScript Error with the
// error's message, never thrown (binding_values.h says why).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/dat_document.h"
#include "document/document_texts.h"
#include "document/message_text.h"
#include "document/section_kind.h"
#include "document/title_text.h"
#include "document/window_texts.h"
#include "platform/format.h"
#include "web/binding_values.h"

namespace dat {
namespace {

using web::ArrayOf;
using web::CheckKind;
using web::FromArray;
using web::Guarded;
using web::IntsOf;
using web::ToArray;
using web::val;

// Every command returns a value (an Error when it failed): see Guarded.
class TWebDocument {
 public:
  TWebDocument() { document_.SetWriteOptions({.threads = 1}); }

  [[nodiscard]] val Count() const {
    return Guarded([&] { return document_.Count(); });
  }
  // The rows' texts, each byte as the character of its number.
  [[nodiscard]] val Lines() const { return EachLine(TitleToUtf8); }
  [[nodiscard]] val FileName() const {
    return Guarded([&] { return document_.FileName(); });
  }
  [[nodiscard]] val Saved() const {
    return Guarded([&] { return document_.Saved(); });
  }
  [[nodiscard]] val CanUndo() const {
    return Guarded([&] { return document_.CanUndo(); });
  }
  [[nodiscard]] val CanRedo() const {
    return Guarded([&] { return document_.CanRedo(); });
  }
  // The rows as the list draws them: each byte below 32 as its visible symbol.
  [[nodiscard]] val ShownLines() const { return EachLine(ShownRow); }

  val New() {
    return Guarded([&] { document_.New(); });
  }

  // {damageRow, message}: damageRow is -1 for a file read to its end.
  val OpenBytes(const std::string& name, const val& bytes) {
    return Guarded([&] {
      const TOpenResult opened = document_.OpenBytes(name, FromArray(bytes));
      val result = val::object();
      result.set("damageRow", opened.damage ? opened.damage->row : -1);
      result.set("message", opened.damage ? opened.damage->message : std::string());
      return result;
    });
  }
  // The page could not read the file `name`: the document is empty under its name.
  val OpenUnreadable(const std::string& name) {
    return Guarded([&] { document_.OpenUnreadable(name); });
  }
  val SaveToBytes() const {
    return Guarded([&] { return ToArray(document_.SaveToBytes()); });
  }
  val SavedAs(const std::string& name) {
    return Guarded([&] { document_.BytesStoredAs(name); });
  }
  // The question to ask before the bytes are stored as the file `name`, or null when there is
  // nothing to ask: only a file that was read in part loses sections by being replaced.
  [[nodiscard]] val OverwriteQuestion(const std::string& name) const {
    return Guarded([&] {
      if (!document_.OverwritesPartlyRead(name)) return val::null();
      return val(OverwritePartlyReadQuestion(name, document_.Count()));
    });
  }
  // The user said Yes to that question.
  val AcceptPartlyRead() {
    return Guarded([&] { document_.AcceptPartlyRead(); });
  }

  val AddBytes(const val& files, const val& selection) {
    return Guarded([&] {
      CheckKind(files.isArray(), "an array of Uint8Arrays");
      std::vector<TByteBuffer> contents;
      const auto count = files["length"].as<std::size_t>();
      for (std::size_t i = 0; i < count; ++i) contents.push_back(FromArray(files[i]));
      return document_.AddBytes({contents.begin(), contents.end()}, IntsOf(selection));
    });
  }
  val ReplaceBytes(int row, const val& bytes) {
    return Guarded([&] { document_.ReplaceBytes(row, FromArray(bytes)); });
  }
  val DeleteRows(const val& rows) {
    return Guarded([&] { return document_.DeleteRows(IntsOf(rows)); });
  }
  // Takes and gives the selected rows, ascending, as the page keeps them.
  val MoveUp(const val& rows) { return Move(rows, &TDatDocument::MoveUp); }
  val MoveDown(const val& rows) { return Move(rows, &TDatDocument::MoveDown); }
  val MoveRows(const val& rows, int before) {
    return Guarded([&] { return ArrayOf(document_.MoveRows(IntsOf(rows), before)); });
  }
  // The rows to select afterwards, or null when there was nothing to take back (bring again).
  val Undo(const val& rows) { return Step(rows, &TDatDocument::Undo); }
  val Redo(const val& rows) { return Step(rows, &TDatDocument::Redo); }

  [[nodiscard]] val Bytes(int row) const {
    return Guarded([&] { return ToArray(document_.Bytes(row)); });
  }
  [[nodiscard]] val ProposedName(int row) const {
    return Guarded([&] { return document_.ProposedName(row, ""); });
  }
  [[nodiscard]] val IsLevel(int row) const {
    return Guarded([&] { return dat::IsLevel(IdentifySection(document_.Bytes(row))); });
  }

 private:
  // An array of every row's text, each made Unicode by `to_text`.
  template <typename ToText>
  [[nodiscard]] val EachLine(ToText to_text) const {
    return Guarded([&] {
      val lines = val::array();
      for (int row = 0; row < document_.Count(); ++row) {
        lines.call<void>("push", to_text(document_.Line(row)));
      }
      return lines;
    });
  }

  val Move(const val& rows, TRowSelection (TDatDocument::*move)(const TRowSelection&)) {
    return Guarded([&] { return ArrayOf((document_.*move)(IntsOf(rows))); });
  }
  val Step(const val& rows, bool (TDatDocument::*step)(TRowSelection&)) {
    return Guarded([&] {
      TRowSelection selection = IntsOf(rows);
      if (!(document_.*step)(selection)) return val::null();
      return ArrayOf(selection);
    });
  }

  TDatDocument document_;
};

// The texts the page's own parts show: the caption, the boxes' caption (the window's, whose
// program is called datmanager) and their buttons. The controls' texts come with the window
// (DatWindow.controlTexts), from the layout table.
val TextsObject() {
  val t = val::object();
  const auto put = [&](const char* name, std::string_view text) { t.set(name, std::string(text)); };
  put("WindowCaption", texts::kWindowCaption);
  put("DatDefaultExt", texts::kDatDefaultExt);
  put("YesButton", texts::kYesButton);
  put("NoButton", texts::kNoButton);
  put("CancelButton", texts::kCancelButton);
  put("OkButton", texts::kOkButton);
  put("CloseBox", texts::kCloseBox);
  t.set("BoxCaption", ApplicationTitle("datmanager"));
  return t;
}

val Texts() {
  return Guarded(TextsObject);
}

val TwoDigits(int value) {
  return Guarded([&] { return ZeroPad(value, 2); });
}

val ErrorText(const std::string& message) {
  return Guarded([&] { return ErrorDisplayText(message); });
}

// Fills a text's "%s" in order, as the window does; the page passes every argument as a text.
// Too few arguments, or one that is not a text, is an Error that says so.
val FormatText(const std::string& pattern, const val& args) {
  return Guarded([&] {
    const std::vector<std::string> values = web::TextsOf(args);
    const std::vector<TFormatArg> filled(values.begin(), values.end());
    return FillPlaceholders(pattern, filled);
  });
}

}  // namespace
}  // namespace dat

EMSCRIPTEN_BINDINGS(dat_document) {
  using dat::TWebDocument;
  emscripten::class_<TWebDocument>("DatDocument")
      .constructor<>()
      .function("count", &TWebDocument::Count)
      .function("lines", &TWebDocument::Lines)
      .function("shownLines", &TWebDocument::ShownLines)
      .function("fileName", &TWebDocument::FileName)
      .function("saved", &TWebDocument::Saved)
      .function("canUndo", &TWebDocument::CanUndo)
      .function("canRedo", &TWebDocument::CanRedo)
      .function("newDocument", &TWebDocument::New)
      .function("openBytes", &TWebDocument::OpenBytes)
      .function("openUnreadable", &TWebDocument::OpenUnreadable)
      .function("saveToBytes", &TWebDocument::SaveToBytes)
      .function("savedAs", &TWebDocument::SavedAs)
      .function("overwriteQuestion", &TWebDocument::OverwriteQuestion)
      .function("acceptPartlyRead", &TWebDocument::AcceptPartlyRead)
      .function("addBytes", &TWebDocument::AddBytes)
      .function("replaceBytes", &TWebDocument::ReplaceBytes)
      .function("deleteRows", &TWebDocument::DeleteRows)
      .function("moveUp", &TWebDocument::MoveUp)
      .function("moveDown", &TWebDocument::MoveDown)
      .function("moveRows", &TWebDocument::MoveRows)
      .function("undo", &TWebDocument::Undo)
      .function("redo", &TWebDocument::Redo)
      .function("bytes", &TWebDocument::Bytes)
      .function("proposedName", &TWebDocument::ProposedName)
      .function("isLevel", &TWebDocument::IsLevel);
  emscripten::function("texts", &dat::Texts);
  emscripten::function("errorDisplayText", &dat::ErrorText);
  emscripten::function("formatText", &dat::FormatText);
  emscripten::function("twoDigits", &dat::TwoDigits);
}
