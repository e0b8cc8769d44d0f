// SPDX-License-Identifier: MIT
// The document for JavaScript: the page holds one DatDocument and calls its commands with
// Uint8Array bytes, arrays of row numbers and strings; it never sees a C++ type. Every text
// the page shows comes from the window's own text tables through texts().
//
// Strings cross as UTF-8. The list rows hold single-byte text (level titles), which the window
// shows as Latin-1; they are widened to UTF-8 here so the page shows the same characters. File
// names come from the page in UTF-8 and go back unchanged.
//
// An error a command lets pass comes back as the command's result: a JavaScript Error with the
// error's message, never thrown, which the page throws on its side and shows as the window's
// default error display does. Nothing is thrown out of the module: an exception that leaves
// WebAssembly frames to reach JavaScript skips their epilogues, and the module's stack pointer
// stays where they moved it, so after some tens of thousands of failures the stack runs into
// the module's data and every call traps.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dat_version.h"
#include "document/dat_document.h"
#include "document/document_texts.h"
#include "document/message_text.h"
#include "document/section_kind.h"
#include "document/title_text.h"
#include "document/window_texts.h"
#include "platform/format.h"
#include "platform/platform_texts.h"

namespace dat {
namespace {

using emscripten::val;

// A JavaScript Error with the message, as a value.
val ErrorValue(std::string_view message) {
  return val::global("Error").new_(std::string(message));
}

// Runs a command and hands back its result, or the Error of what it let pass.
template <typename Command>
val Guarded(Command&& command) noexcept {
  try {
    if constexpr (std::is_void_v<decltype(command())>) {
      command();
      return val::undefined();
    } else {
      return val(command());
    }
  } catch (const Exception& error) {
    return ErrorValue(error.Message());
  } catch (const std::bad_alloc&) {
    return ErrorValue(texts::kOutOfMemory);
  } catch (const std::exception& error) {
    return ErrorValue(error.what());
  } catch (...) {
    return ErrorValue(texts::kUnknownError);
  }
}

// A value from the page that is not of the kind a command takes; the page's own fault, which
// is refused here, in C++, before JavaScript would throw it from inside the module.
void CheckKind(bool fits, std::string_view expected) {
  if (!fits) throw std::invalid_argument("expected " + std::string(expected));
}

// Copies a Uint8Array into memory the document can read: one set() call, not a byte at a time.
TByteBuffer FromArray(const val& array) {
  CheckKind(array.instanceof (val::global("Uint8Array")), "a Uint8Array");
  TByteBuffer bytes(array["length"].as<std::size_t>());
  val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
  return bytes;
}

// A new Uint8Array holding a copy of the bytes, so it outlives a change of the document.
val ToArray(std::span<const std::uint8_t> bytes) {
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

std::vector<int> IntsOf(const val& array) {
  CheckKind(array.isArray(), "an array of row numbers");
  return emscripten::convertJSArrayToNumberVector<int>(array);
}

val ArrayOf(const std::vector<int>& values) {
  val array = val::array();
  for (const int value : values) array.call<void>("push", value);
  return array;
}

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
    return Guarded([&] { document_.SavedAs(name); });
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

// The window's texts by their names without the k ("SaveFirst"), the version filled into
// About, and the caption of every box: the window's, whose program is called datmanager.
val TextsObject() {
  val t = val::object();
  const auto put = [&](const char* name, std::string_view text) { t.set(name, std::string(text)); };
  put("WindowCaption", texts::kWindowCaption);
  put("ContentsLabel", texts::kContentsLabel);
  put("AddButton", texts::kAddButton);
  put("DeleteButton", texts::kDeleteButton);
  put("MoveUpButton", texts::kMoveUpButton);
  put("MoveDownButton", texts::kMoveDownButton);
  put("ExtractButton", texts::kExtractButton);
  put("FileMenu", texts::kFileMenu);
  put("NewItem", texts::kNewItem);
  put("OpenItem", texts::kOpenItem);
  put("SaveItem", texts::kSaveItem);
  put("SaveAsItem", texts::kSaveAsItem);
  put("HelpMenu", texts::kHelpMenu);
  put("AboutItem", texts::kAboutItem);
  t.set("About", Format(texts::kAbout, kProgramVersion));
  put("DatDialogTitle", texts::kDatDialogTitle);
  put("DatDefaultExt", texts::kDatDefaultExt);
  put("SaveFirst", texts::kSaveFirst);
  put("CouldNotSaveDat", texts::kCouldNotSaveDat);
  put("AddDialogTitle", texts::kAddDialogTitle);
  put("ManualNames", texts::kManualNames);
  put("ExtractDialogTitle", texts::kExtractDialogTitle);
  put("CouldNotSaveSection", texts::kCouldNotSaveSection);
  put("UndoItem", texts::kUndoItem);
  put("RedoItem", texts::kRedoItem);
  put("ReplaceItem", texts::kReplaceItem);
  put("AddItem", texts::kAddItem);
  put("DeleteItem", texts::kDeleteItem);
  put("MoveUpItem", texts::kMoveUpItem);
  put("MoveDownItem", texts::kMoveDownItem);
  put("ExtractItem", texts::kExtractItem);
  put("ReplaceDialogTitle", texts::kReplaceDialogTitle);
  put("LevelExtension", texts::kLevelExtension);
  put("CannotOpenFile", texts::kCannotOpenFile);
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
    CheckKind(args.isArray(), "an array of texts");
    const auto count = args["length"].as<std::size_t>();
    std::vector<std::string> values;
    for (std::size_t i = 0; i < count; ++i) {
      CheckKind(args[i].isString(), "an array of texts");
      values.push_back(args[i].as<std::string>());
    }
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
