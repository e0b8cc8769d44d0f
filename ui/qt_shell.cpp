// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "ui/qt_shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>

#include "document/message_text.h"
#include "platform/file_system.h"
#include "window/file_types.h"

namespace dat {

QString FromText(std::string_view text) {
  // A "\r" is the program's line break; Qt's boxes break on "\n".
  QString result = QString::fromLatin1(text.data(), qsizetype(text.size()));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

QString FromPath(std::string_view path) {
  return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

std::string ToPath(const QString& path) {
  return path.toUtf8().toStdString();
}

QString FromMessage(std::string_view text) {
  // Messages join the program's single-byte texts with paths, which the platform layer keeps
  // as UTF-8; a message that is not valid UTF-8 is taken byte for byte.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString result = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
  if (utf8.hasError()) result = QString::fromLatin1(text.data(), qsizetype(text.size()));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

namespace {

// Qt's non-native dialog on every platform: it honours each setting the commands give (the
// selected file type, the default extension, the proposed name and overwrite confirmation),
// where some native dialogs quietly ignore one or the other.
void Apply(QFileDialog& dialog, const TDialogSettings& settings, bool saving) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setWindowTitle(FromText(settings.title));
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!saving && settings.fileMustExist) {
    dialog.setFileMode(settings.multiSelect ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.confirmOverwrite);
  // The Qt dialog has no read-only check box, so hideReadOnly is always met.

  QStringList filters;
  for (const TFileType& type : ParseFileTypes(settings.filter)) {
    QString patterns = FromText(type.pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << FromText(type.label) + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  dialog.setNameFilters(filters);
  if (settings.filterIndex >= 1 && settings.filterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[settings.filterIndex - 1]);
  }

  QString suffix = FromText(settings.defaultExt);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);

  if (!settings.initialDir.empty()) dialog.setDirectory(FromPath(settings.initialDir));
  if (!settings.fileName.empty()) dialog.selectFile(FromPath(settings.fileName));
}

TDialogResult Run(QFileDialog& dialog) {
  TDialogResult result;
  result.accepted = dialog.exec() == QDialog::Accepted;
  const int index = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
  result.filterIndex = index >= 0 ? index + 1 : 1;
  if (result.accepted) {
    for (const QString& file : dialog.selectedFiles()) result.files.push_back(ToPath(file));
    result.accepted = !result.files.empty();
  }
  return result;
}

class TQtSaveDialog : public TSaveDialog {
 public:
  explicit TQtSaveDialog(QWidget* parent) : dialog_(parent) {}
  TReply<TDialogResult> Execute(const TDialogSettings& settings) override {
    Apply(dialog_, settings, true);
    return Run(dialog_);
  }

 private:
  QFileDialog dialog_;
};

// A question box that can tell a press of Escape from a click on the close box: Qt reports
// both as the escape button, but only the first is an answer.
class TQuestionBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  [[nodiscard]] bool ClosedByCloseBox() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (clickedButton() == nullptr) closed_ = true;
    QMessageBox::closeEvent(event);
  }

 private:
  bool closed_ = false;
};

}  // namespace

TQtShell::TQtShell() : title_(FromText(ApplicationTitle(ExecutablePath()))) {}

TReply<TDialogResult> TQtShell::ExecuteOpenDialog(const TDialogSettings& settings) {
  QFileDialog dialog(parent_);
  Apply(dialog, settings, false);
  return Run(dialog);
}

std::unique_ptr<TSaveDialog> TQtShell::CreateSaveDialog() {
  return std::make_unique<TQtSaveDialog>(parent_);
}

TReply<TDone> TQtShell::ShowMessage(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, title_, FromMessage(text), QMessageBox::Ok, parent_);
  box.exec();
  return TDone{};
}

TReply<TAnswer> TQtShell::Ask(std::string_view text, TQuestionButtons buttons) {
  const bool with_cancel = buttons == TQuestionButtons::YesNoCancel;
  QMessageBox::StandardButtons standard = QMessageBox::Yes | QMessageBox::No;
  if (with_cancel) standard |= QMessageBox::Cancel;
  TQuestionBox box(QMessageBox::NoIcon, title_, FromMessage(text), standard, parent_);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(with_cancel ? QMessageBox::Cancel : QMessageBox::No);
  const int pressed = box.exec();
  if (box.ClosedByCloseBox()) return TAnswer::Closed;
  switch (pressed) {
    case QMessageBox::Yes:
      return TAnswer::Yes;
    case QMessageBox::No:
      return TAnswer::No;
    case QMessageBox::Cancel:
      return TAnswer::Cancel;
    default:
      return TAnswer::Closed;
  }
}

TReply<TDone> TQtShell::ShowError(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, title_, FromMessage(text), QMessageBox::Ok, parent_);
  box.exec();
  return TDone{};
}

void TQtShell::ShowBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

std::string TQtShell::ExecutableFolder() {
  return ExtractFilePath(ExecutablePath());
}

}  // namespace dat
