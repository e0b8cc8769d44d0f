// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The window's behaviour for the page: a DatWindow runs the very commands of the desktop
// windows (window/dat_manager.h) and is their shell, their view and their files. Everything it
// asks of the page goes out as a plain message through the host's post(): the boxes and file
// choosers to show, the files to read and write, the rows to show. A message that wants an
// answer carries an id, and the page answers it with answer(id, value) when the user or the
// browser has; the command waits for that answer (a pending reply) and goes on from there. The
// page hands in the list's selection with every event, so nothing is asked of it on the spot:
// the module runs apart from the page, in a worker (site/core_worker.js), with the same
// messages.
//
// The page keeps its DOM, its file access and its drags: which file input or picker shows a
// dialog, where a section written under its proposed name goes (a folder, a zip), what is
// said beyond the window's own texts after a damaged Open. The page tells the sizes of the
// files it hands over (Handed), so that a pack too large for the page is refused before it is
// read, with nothing changed (web/pack_limits.h).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/stored_sections.h"
#include "document/title_text.h"
#include "document/window_texts.h"
#include "platform/memory_stream.h"
#include "web/binding_values.h"
#include "web/pack_limits.h"
#include "window/dat_manager.h"
#include "window/file_access.h"
#include "window/file_types.h"
#include "window/shell.h"
#include "window/window_layout.h"
#include "window/window_view.h"

namespace dat {
namespace {

using web::val;

// Every control, menu and entry of the layout tables with its command, by its name.
template <typename Visit>
void EachControl(Visit visit) {
  for (const TControlPlace& control : kLayout) visit(control.name, control.text, control.command);
  for (const TMenuPlace& menu : kMainMenu) {
    visit(menu.name, menu.title, TCommand::None);
    for (const TMenuEntry& entry : menu.entries) visit(entry.name, entry.text, entry.command);
  }
  for (const TMenuEntry& entry : kPopupEntries) visit(entry.name, entry.text, entry.command);
}

TCommand CommandNamed(std::string_view name) {
  TCommand found = TCommand::None;
  EachControl([&](std::string_view control, std::string_view, TCommand command) {
    if (control == name) found = command;
  });
  return found;
}

// The extension a file-type entry stands for ("*.lvl" gives ".lvl"); empty for any file.
std::string EntryExtension(const TDialogSettings& settings) {
  const std::vector<TFileType> types = ParseFileTypes(settings.filter);
  if (settings.filterIndex < 1 || std::size_t(settings.filterIndex) > types.size()) return {};
  const std::string& pattern = types[std::size_t(settings.filterIndex) - 1].pattern;
  return pattern.starts_with("*.") ? pattern.substr(1) : std::string();
}

// A typed name without an extension gets the default one, as the save dialog gives it.
std::string WithDefaultExt(std::string name, const std::string& default_ext) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("/\\");
  const bool has_ext =
      dot != std::string::npos && (separator == std::string::npos || dot > separator);
  if (!has_ext) name += default_ext;
  return name;
}

val Message(const char* kind) {
  val message = val::object();
  message.set("kind", std::string(kind));
  return message;
}

// Whether an answer has members to look at: reading one of null or undefined would throw in
// JavaScript, through the module's frames.
bool IsObject(const val& answer) {
  return answer.typeOf().as<std::string>() == "object" && !answer.isNull();
}

bool BoolOf(const val& answer) {
  return answer.isTrue();
}

class TPageWindow final : public TShell, public TWindowView, public TFileAccess {
 public:
  // `host` answers post(message).
  explicit TPageWindow(val host) : host_(std::move(host)) {
    window_.SetCommandEnded([this] {
      val ended = Message("ended");
      ended.set("fileName", window_.FileName());
      ended.set("saved", window_.Saved());
      Post(ended);
    });
  }
  TPageWindow(const TPageWindow&) = delete;
  TPageWindow& operator=(const TPageWindow&) = delete;
  ~TPageWindow() override = default;

  // The page's events, each with the list's selection as it is now.
  val Run(const std::string& control, const val& selection) {
    return web::Guarded([&] {
      TakeSelection(selection);
      window_.Run(CommandNamed(control));
    });
  }
  // A DAT file dropped on the page, or handed to it by the system ("Open with").
  val OpenDropped(const std::string& name, const val& selection) {
    return web::Guarded([&] {
      TakeSelection(selection);
      const std::string refusal = SizeRefusal({name}, true);
      if (refusal.empty()) {
        window_.OpenDropped(name);
      } else {
        Refuse(refusal);
      }
    });
  }
  val AddDropped(const val& names, const val& selection) {
    return web::Guarded([&] {
      TakeSelection(selection);
      const std::vector<std::string> files = web::TextsOf(names);
      const std::string refusal = SizeRefusal(files, false);
      if (refusal.empty()) {
        window_.AddDropped(files);
      } else {
        Refuse(refusal);
      }
    });
  }
  // The files the page hands over next, [{name, size}]: the names its next answer to an open
  // dialog, or its next drop, gives.
  val Handed(const val& files) {
    return web::Guarded([&] {
      web::CheckKind(files.isArray(), "an array of files");
      handed_sizes_.clear();
      const auto count = files["length"].as<std::size_t>();
      for (std::size_t i = 0; i < count; ++i) {
        const val file = files[i];
        web::CheckKind(IsObject(file) && file["name"].isString() && file["size"].isNumber(),
                       "an array of files");
        auto& size = handed_sizes_[file["name"].as<std::string>()];
        size = std::max(size, std::int64_t(file["size"].as<double>()));
      }
    });
  }
  val DragDrop(const val& rows, int before) {
    return web::Guarded([&] { window_.lbContentsDragDrop(web::IntsOf(rows), before); });
  }
  // The answer to the message with this id; the command that waits for it goes on.
  val Answer(int id, const val& value) {
    return web::Guarded([&] {
      const auto waiting = pending_.find(id);
      if (waiting == pending_.end()) return;
      const std::function<void(const val&)> resolve = std::move(waiting->second);
      pending_.erase(waiting);
      resolve(value);
    });
  }
  // Whether each entry of the context menu can act, by its name.
  val Enabled(const val& selection) {
    return web::Guarded([&] {
      TakeSelection(selection);
      val enabled = val::object();
      for (const TMenuEntry& entry : kPopupEntries) {
        if (!entry.Separator())
          enabled.set(std::string(entry.name), window_.Enabled(entry.command));
      }
      return enabled;
    });
  }

  // TShell
  // Files too large for the page are refused here, before the command reads them or changes
  // anything: the box says so, and the dialog counts as cancelled. The DAT dialog (Open) names
  // a pack that takes the document's place; the others (Add, Replace) add to it.
  [[nodiscard]] TReply<TDialogResult> ExecuteOpenDialog(const TDialogSettings& settings) override {
    val message = Message("open");
    message.set("accept", settings.defaultExt);
    message.set("multiSelect", settings.multiSelect);
    TPendingReply<TDialogResult> dialog;
    const bool opens = settings.filter == texts::kDatFileTypes;
    Send(message, [this, dialog, opens, index = settings.filterIndex](const val& answer) mutable {
      TDialogResult result{.filterIndex = index};
      if (answer.isArray()) result.files = web::TextsOf(answer);
      result.accepted = !result.files.empty();
      const std::string refusal = result.accepted ? SizeRefusal(result.files, opens) : "";
      if (refusal.empty()) {
        dialog.Resolve(std::move(result));
        return;
      }
      val box = Message("message");
      box.set("text", refusal);
      Send(box, [dialog, index](const val&) mutable {
        dialog.Resolve(TDialogResult{.filterIndex = index});
      });
    });
    return dialog.Reply();
  }
  [[nodiscard]] std::unique_ptr<TSaveDialog> CreateSaveDialog() override {
    return std::make_unique<TPageSaveDialog>(*this);
  }
  [[nodiscard]] TReply<TDone> ShowMessage(std::string_view text) override {
    return Box("message", text);
  }
  [[nodiscard]] TReply<TAnswer> Ask(std::string_view text, TQuestionButtons buttons) override {
    val message = Message("ask");
    message.set("text", std::string(text));
    message.set("withCancel", buttons == TQuestionButtons::YesNoCancel);
    return Request<TAnswer>(message, [](const val& answer) {
      const std::string word = answer.isString() ? answer.as<std::string>() : std::string();
      if (word == "Yes") return TAnswer::Yes;
      if (word == "No") return TAnswer::No;
      if (word == "Cancel") return TAnswer::Cancel;
      return TAnswer::Closed;
    });
  }
  [[nodiscard]] TReply<TDone> ShowError(std::string_view text) override {
    return Box("error", text);
  }
  [[nodiscard]] TReply<TDone> ShowOpenDamage(std::string_view name, int row,
                                             std::string_view message_text) override {
    val message = Message("openDamage");
    message.set("name", std::string(name));
    message.set("damageRow", row);
    message.set("message", std::string(message_text));
    return Request<TDone>(message, [](const val&) { return TDone{}; });
  }
  // The page's proposed names have no folder: they are the files' own names.
  [[nodiscard]] std::string ExecutableFolder() override { return {}; }
  [[nodiscard]] TFileAccess* Files() override { return this; }

  // TWindowView
  void SetRows(const std::vector<std::string>& rows) override {
    row_count_ = int(rows.size());
    selection_.clear();
    std::vector<std::string> shown;
    shown.reserve(rows.size());
    for (const std::string& row : rows) shown.push_back(ShownRow(row));
    val message = Message("rows");
    message.set("rows", web::ArrayOf(shown));
    Post(message);
  }
  [[nodiscard]] TRowSelection SelectedRows() const override { return selection_; }
  void SelectRows(const TRowSelection& rows) override {
    selection_.clear();
    for (const int row : rows) {
      if (row >= 0 && row < row_count_) selection_.push_back(row);
    }
    val message = Message("select");
    message.set("rows", web::ArrayOf(rows));
    Post(message);
  }
  void ShowRow(int row) override {
    val message = Message("show");
    message.set("row", row);
    Post(message);
  }
  void FocusList() override { Post(Message("focus")); }
  // The page shows a progress bar on work that lasts; it hears of each thousandth of the way.
  void ShowBusy(bool busy) override {
    progress_shown_ = -1;
    val message = Message("busy");
    message.set("busy", busy);
    Post(message);
  }
  void ShowProgress(std::int64_t done, std::int64_t total) override {
    if (total <= 0) return;
    const auto part = int(std::clamp<std::int64_t>(done, 0, total) * 1000 / total);
    if (part == progress_shown_) return;
    progress_shown_ = part;
    val message = Message("progress");
    message.set("value", double(part) / 1000.0);
    Post(message);
  }
  // A page is not ended by its program; it has no Exit.
  void Close() override {}

  // TFileAccess
  [[nodiscard]] TReply<TFileBytes> Read(const std::string& name, bool opened) override {
    val message = Message("read");
    message.set("name", name);
    message.set("opened", opened);
    return Request<TFileBytes>(message, [this, opened](const val& answer) {
      TFileBytes read;
      if (!IsObject(answer)) return read;
      if (answer["bytes"].instanceof (val::global("Uint8Array"))) {
        read = TakeBytes(answer["bytes"], opened);
      } else if (answer["reason"].isString()) {
        read.reason = answer["reason"].as<std::string>();
      }
      return read;
    });
  }
  [[nodiscard]] TReply<bool> CanWriteBack(const std::string& name) override {
    val message = Message("canWriteBack");
    message.set("name", name);
    return Request<bool>(message, BoolOf);
  }
  [[nodiscard]] TReply<bool> WriteDat(const std::string& name, TByteBuffer bytes) override {
    val message = Message("writeDat");
    message.set("name", name);
    message.set("bytes", web::ToArray(bytes));
    return Request<bool>(message, BoolOf);
  }
  [[nodiscard]] TReply<bool> BeginProposed(const std::string& dat_name) override {
    val message = Message("beginProposed");
    message.set("datName", dat_name);
    return Request<bool>(message, BoolOf);
  }
  [[nodiscard]] TReply<bool> WriteSection(const std::string& name, TByteBuffer bytes,
                                          bool proposed) override {
    val message = Message("writeSection");
    message.set("name", name);
    message.set("bytes", web::ToArray(bytes));
    message.set("proposed", proposed);
    return Request<bool>(message, BoolOf);
  }
  [[nodiscard]] TReply<TDone> EndProposed() override {
    return Request<TDone>(Message("endProposed"), [](const val&) { return TDone{}; });
  }

 private:
  // One save dialog: the browser's save picker, or the page's name box where it has none.
  class TPageSaveDialog final : public TSaveDialog {
   public:
    explicit TPageSaveDialog(TPageWindow& owner) : owner_(owner) {}
    [[nodiscard]] TReply<TDialogResult> Execute(const TDialogSettings& settings) override {
      val message = Message("save");
      message.set("title", TitleToUtf8(settings.title));
      message.set("fileName", settings.fileName);
      message.set("extension", EntryExtension(settings));
      return owner_.Request<TDialogResult>(
          message, [index = settings.filterIndex, ext = settings.defaultExt](const val& answer) {
            TDialogResult result{.filterIndex = index};
            if (!IsObject(answer) || !answer["name"].isString()) return result;
            std::string name = answer["name"].as<std::string>();
            // Only a typed name lacks what a picker would have added.
            if (answer["typed"].isTrue()) name = WithDefaultExt(std::move(name), ext);
            result.files = {std::move(name)};
            result.accepted = true;
            return result;
          });
    }

   private:
    TPageWindow& owner_;
  };

  // A message that wants an answer: `convert` makes the page's answer the reply's value.
  template <typename T, typename Convert>
  TReply<T> Request(val message, Convert convert) {
    TPendingReply<T> pending;
    Send(std::move(message),
         [pending, convert](const val& answer) mutable { pending.Resolve(convert(answer)); });
    return pending.Reply();
  }
  // A message whose answer goes to `answered`.
  void Send(val message, std::function<void(const val&)> answered) {
    const int id = ++last_id_;
    pending_.emplace(id, std::move(answered));
    message.set("id", id);
    Post(message);
  }
  // What the window reads of the bytes that arrived, unless they are more than the page can
  // hold: every file comes in here, so this check holds whatever the page asked before. A DAT
  // file is measured by what its sections decode to as well, from their headers.
  [[nodiscard]] TFileBytes TakeBytes(const val& array, bool opened) const {
    TFileBytes read;
    const auto size = std::int64_t(array["length"].as<double>());
    read.reason = web::TooLargeReason(opened ? size : HeldBytes() + size);
    if (!read.reason.empty()) return read;
    TByteBuffer bytes = web::FromArray(array);
    if (opened) {
      TMemoryStream stream;
      stream.Assign(std::move(bytes));
      std::int64_t decoded = 0;
      for (const TStoredSection& section : ReadStoredSections(stream)) decoded += section.size;
      bytes = stream.Release();
      read.reason = web::TooLargeReason(decoded);
      if (!read.reason.empty()) return read;
    }
    read.bytes = std::move(bytes);
    return read;
  }
  [[nodiscard]] std::int64_t HeldBytes() const {
    std::int64_t held = 0;
    const TSections& sections = window_.Sections();
    for (int row = 0; row < sections.Count(); ++row) held += sections.Items(row).Size();
    return held;
  }
  // The refusal of the files named, by the sizes the page handed them with: one pack to open
  // in the document's place, or files to add to it. Empty when they fit.
  [[nodiscard]] std::string SizeRefusal(const std::vector<std::string>& names, bool opens) const {
    std::int64_t total = 0;
    for (const std::string& name : names) {
      const auto size = handed_sizes_.find(name);
      if (size != handed_sizes_.end()) total += size->second;
    }
    if (opens) return names.empty() ? std::string() : web::OpenRefusal(names.front(), total);
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
    return web::AddRefusal(listed, HeldBytes(), total);
  }
  // A command refused before it began: the box, then the end of a command as any other.
  void Refuse(std::string text) {
    window_.Start([](TPageWindow& self, std::string shown) -> TFlow<> {
      co_await self.ShowMessage(shown);
    }(*this, std::move(text)));
  }
  TReply<TDone> Box(const char* kind, std::string_view text) {
    val message = Message(kind);
    message.set("text", std::string(text));
    return Request<TDone>(message, [](const val&) { return TDone{}; });
  }
  void Post(const val& message) { host_.call<void>("post", message); }
  void TakeSelection(const val& selection) {
    selection_.clear();
    for (const int row : web::IntsOf(selection)) {
      if (row >= 0 && row < row_count_) selection_.push_back(row);
    }
  }

  val host_;
  std::map<int, std::function<void(const val&)>> pending_;
  int last_id_ = 0;
  int row_count_ = 0;
  TRowSelection selection_;
  std::map<std::string, std::int64_t> handed_sizes_;
  int progress_shown_ = -1;
  TDatManager window_{*this, *this};
};

// The text of every control, menu and entry of the layout tables, by its name.
val ControlTexts() {
  return web::Guarded([] {
    val texts = val::object();
    EachControl([&](std::string_view name, std::string_view text, TCommand) {
      if (!text.empty()) texts.set(std::string(name), std::string(text));
    });
    return texts;
  });
}

}  // namespace
}  // namespace dat

EMSCRIPTEN_BINDINGS(dat_window) {
  using dat::TPageWindow;
  emscripten::class_<TPageWindow>("DatWindow")
      .constructor<emscripten::val>()
      .function("run", &TPageWindow::Run)
      .function("openDropped", &TPageWindow::OpenDropped)
      .function("addDropped", &TPageWindow::AddDropped)
      .function("handed", &TPageWindow::Handed)
      .function("dragDrop", &TPageWindow::DragDrop)
      .function("answer", &TPageWindow::Answer)
      .function("enabled", &TPageWindow::Enabled);
  emscripten::function("controlTexts", &dat::ControlTexts);
}
