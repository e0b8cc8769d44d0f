// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/dat_document.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>

#include "codec/bit_format.h"
#include "codec/codec_texts.h"
#include "codec/compressor.h"
#include "document/document_texts.h"
#include "document/extract_files.h"
#include "document/message_text.h"
#include "document/row_moves.h"
#include "document/section_kind.h"
#include "document/section_names.h"
#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/format.h"
#include "platform/memory_stream.h"
#include "platform/platform_texts.h"

namespace dat {

namespace {

void CheckRow(int row, int count) {
  if (row < 0 || row >= count) {
    throw std::out_of_range("TDatDocument: row " + std::to_string(row) + " outside 0.." +
                            std::to_string(count));
  }
}

// A section holding a copy of bytes a caller has read.
std::shared_ptr<TDatSection> BytesSection(std::span<const std::uint8_t> bytes) {
  return std::make_shared<TDatSection>(TByteBuffer(bytes.begin(), bytes.end()));
}

// Called in a catch block: the error in flight as the error of the item at `index`. Errors
// that are not the program's (a fault in the code) go on as they are.
[[noreturn]] void RethrowForItem(int index) {
  const std::exception_ptr error = std::current_exception();
  if (!IsProgramError(error)) throw;
  throw EItemError(index, ErrorMessage(error), error);
}

// Reads through to a stream and keeps the header bytes of the section being read, so that a
// scan learns what the file stores of each section in the same read: nothing is read twice,
// and a stream that can be read only once works too.
class THeaderTap final : public TStream {
 public:
  explicit THeaderTap(TStream& source)
      : source_(source), first_(source.Position()), start_(first_) {}

  [[nodiscard]] std::int64_t Size() const override { return source_.Size(); }
  [[nodiscard]] std::int64_t Position() const override { return source_.Position(); }
  void Seek(std::int64_t offset) override { source_.Seek(offset); }
  void Write(std::span<const std::uint8_t> bytes) override { source_.Write(bytes); }
  void ReadAhead(std::int64_t count) override { source_.ReadAhead(count); }
  // A payload held in memory is read where it is; the header is read before it, by Read.
  [[nodiscard]] std::span<const std::uint8_t> HeldBytes(std::int64_t count) const override {
    return source_.HeldBytes(count);
  }
  [[nodiscard]] std::size_t Read(std::span<std::uint8_t> buffer) override {
    const std::int64_t at = source_.Position();
    const std::size_t count = source_.Read(buffer);
    // The part of [at, at + count) that lies in the header [start_, start_ + header size).
    const std::int64_t from = std::max(at, start_);
    const std::int64_t to =
        std::min(at + static_cast<std::int64_t>(count), start_ + format::kHeaderSize);
    for (std::int64_t i = from; i < to; ++i) {
      header_[static_cast<std::size_t>(i - start_)] = buffer[static_cast<std::size_t>(i - at)];
    }
    return count;
  }

  // The section that ends at the position, of `size` bytes decoded; the next one starts here.
  TStoredSection TakeSection(std::int64_t size) {
    const TStoredSection stored{start_ - first_, Position() - start_, size,
                                header_[format::kChecksumOffset]};
    start_ = Position();
    header_.fill(0);
    return stored;
  }

 private:
  TStream& source_;
  std::int64_t first_;
  std::int64_t start_;
  std::array<std::uint8_t, format::kHeaderSize> header_{};
};

// Reads every section of the open file, handing each to `take`, and turns what stopped it
// into the result: the damaged section, or a tail too short for a header.
TOpenResult ReadSections(TStream& file, const TSectionSink& take, const TReadProgress& progress) {
  // Where the last two sections ended: a last section that took fewer bytes than a header is
  // the tail the reader turned into an empty section.
  // The reader has read a section to its end when it hands it over. (Progress is told inside
  // a large section too, so it cannot tell where sections end.)
  int count = 0;
  std::int64_t last_end = file.Position();
  std::int64_t end = last_end;
  const auto counted = [&](int index, std::unique_ptr<TDatSection> section) {
    take(index, std::move(section));
    count = index + 1;
    last_end = end;
    end = file.Position();
  };
  // No progress asked for, none is counted.
  TProgress told;
  if (progress) {
    told = [&](std::int64_t done, std::int64_t total) { progress(count, done, total); };
  }
  TOpenResult result;
  try {
    ScanDatFile(file, counted, told);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (!IsProgramError(error)) throw;
    result.damage = TDamage{count, ErrorMessage(error), error};
    return result;
  }
  if (count > 0 && end - last_end < format::kHeaderSize) {
    result.tailBytes = static_cast<int>(end - last_end);
  }
  return result;
}

}  // namespace

TOpenResult ScanDat(const std::string& path, const TSectionVisitor& visit,
                    const TReadProgress& progress) {
  TFileStream file(path, TFileStream::TMode::OpenRead);
  return ScanDat(file, visit, progress);
}

TOpenResult ScanDat(TStream& source, const TSectionVisitor& visit, const TReadProgress& progress) {
  THeaderTap tap(source);
  return ReadSections(
      tap,
      [&](int row, std::unique_ptr<TDatSection> section) {
        visit(row, section->Bytes(), tap.TakeSection(section->Size()));
      },
      progress);
}

std::shared_ptr<TDatSection> LoadSectionFile(const std::string& path) {
  {
    // A file of 4 GiB would be read whole, only for its section to be refused after.
    const TFileStream file(path, TFileStream::TMode::OpenRead);
    CheckSectionInputSize(file.Size());
  }
  TMemoryStream bytes;
  bytes.LoadFromFile(path);
  return std::make_shared<TDatSection>(bytes.Release());
}

std::string ShortTailMessage(int tail_bytes) {
  return Format(texts::kShortTail, std::int64_t{tail_bytes});
}

EPartlyRead::EPartlyRead(const std::string& path) : Exception(Format(texts::kPartlyRead, path)) {}

EChangedOnDisk::EChangedOnDisk(std::string path)
    : Exception(Format(texts::kChangedOnDisk, path)), path_(std::move(path)) {}

std::span<const std::uint8_t> TDatDocument::Bytes(int row) const {
  return sections_.Items(row).Bytes();
}

void TDatDocument::New() {
  sections_.Clear();
  file_name_.clear();
  saved_ = true;
  history_.Clear();
  seen_.reset();
  lock_.reset();
  partly_read_from_.clear();
}

void TDatDocument::Lock(const std::string& path, TLockWait wait) {
  lock_.reset();
  lock_.emplace(path, wait);
}

void TDatDocument::StartOpen(const std::string& name) {
  file_name_ = name;
  saved_ = true;
  sections_.Clear();
  history_.Clear();
  seen_.reset();
  partly_read_from_ = name;
}

TOpenResult TDatDocument::Open(const std::string& path, const TReadProgress& progress) {
  // The name and the saved state come first, so a file that cannot be read leaves an empty
  // document under its name.
  StartOpen(path);
  if (lock_ && lock_->Path() != path) lock_.reset();
  std::optional<TFileStream> file;
  try {
    file.emplace(path, TFileStream::TMode::OpenRead);
  } catch (const EFOpenError&) {
    // Where there is no file, a save loses nothing; one that is there but refused its bytes
    // (no read permission) would be replaced by an empty file.
    if (!FileExists(path)) partly_read_from_.clear();
    throw;
  }
  // What the file was when it was opened: a change made while it is read counts as a change.
  seen_path_ = path;
  seen_ = file->Identity();
  return ReadAll(*file, progress);
}

TOpenResult TDatDocument::OpenBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                                    const TReadProgress& progress) {
  TMemoryStream file;
  file.Assign(TByteBuffer(bytes.begin(), bytes.end()));
  StartOpen(name);
  lock_.reset();
  return ReadAll(file, progress);
}

void TDatDocument::OpenUnreadable(const std::string& name) {
  StartOpen(name);
  lock_.reset();
}

TOpenResult TDatDocument::ReadAll(TStream& file, const TReadProgress& progress) {
  TOpenResult result = ReadSections(
      file,
      [&](int, std::unique_ptr<TDatSection> section) {
        static_cast<void>(sections_.Add(std::move(section)));
      },
      progress);
  if (!result.damage) partly_read_from_.clear();
  return result;
}

bool TDatDocument::ChangedOnDisk() const {
  if (!seen_ || seen_path_ != file_name_) return false;
  const std::optional<TFileIdentity> now = IdentityOf(file_name_);
  // A file that went from its name (removed, or its folder renamed) holds nothing that a save
  // could lose, except in a rewrite: its changes belong in the file that was locked and read,
  // and a new file under the old name would leave that one as it was.
  if (!now) return lock_ && lock_->Path() == file_name_;
  return *now != *seen_;
}

void TDatDocument::Save(const TProgress& progress, TIfChanged if_changed, TIfExists if_exists) {
  if (file_name_.empty()) throw std::logic_error("TDatDocument::Save: the document has no name");
  if (OverwritesPartlyRead(file_name_)) throw EPartlyRead(file_name_);
  const std::optional<TFileLock> own_lock = LockForSave();
  // Under the lock, so that a rewrite that finished while this save waited counts as a change.
  if (if_changed == TIfChanged::Refuse && ChangedOnDisk()) throw EChangedOnDisk(file_name_);
  // Creates the temporary file, or refuses a folder, a FIFO or a device, before compressing.
  TAtomicFile file(
      file_name_, if_exists == TIfExists::Keep ? TTargetRule::MustBeNew : TTargetRule::FollowLinks);
  // Compressing takes a while: another program may replace or write the file meanwhile. The
  // check is made again as the last step before the new file takes the name, still under the
  // lock.
  // The last large section is read back while the file is synced; the save waits for it
  // before the new file takes the name.
  TPendingCheck pending;
  file.SetLastCheck([&] {
    try {
      pending.Finish();
    } catch (...) {
      RethrowForItem(pending.Index());
    }
    if (before_placing_hook_) before_placing_hook_();
    if (if_changed == TIfChanged::Refuse && ChangedOnDisk()) throw EChangedOnDisk(file_name_);
  });
  WriteSections(file.Stream(), progress, pending);
  PutInPlace(file);
}

std::optional<TFileLock> TDatDocument::LockForSave() const {
  // The lock for this save alone, unless the document holds it already. While another
  // program holds it (a datpack rewrite of this file), the save fails at once rather than
  // leave the window waiting for as long as that program takes; nothing is written and the
  // user may save again. A file that cannot be locked at all (it went, it is not a regular
  // file, the file system has no locks) is saved all the same: the checks after it and the
  // save itself say what becomes of it.
  std::optional<TFileLock> own_lock;
  if ((!lock_ || lock_->Path() != file_name_) && FileExists(file_name_)) {
    try {
      own_lock.emplace(file_name_, TFileLock::TWait::Fail);
    } catch (const EFLockError& error) {
      if (error.ErrorNumber() == kLockedElsewhere) throw;
    } catch (const EFileError&) {
    }
  }
  return own_lock;
}

void TDatDocument::WriteSections(TStream& target, const TProgress& progress,
                                 TPendingCheck& pending) const {
  // The section being compressed when an error comes, to name it.
  int written = 0;
  // The target is the save's temporary file, which a failed save removes.
  TWriteOptions options = write_options_;
  options.discardedOnError = true;
  options.pendingCheck = &pending;
  try {
    WriteDatFile(
        sections_, target,
        [&](int sections_written, std::int64_t done, std::int64_t total) {
          written = sections_written;
          if (progress) progress(done, total);
        },
        packed_hook_, options);
  } catch (const EWriteError& error) {
    // About the file the user named, not the temporary one being written.
    throw EWriteError(file_name_, error.ErrorNumber());
  } catch (const EFileError&) {
    throw;
  } catch (...) {
    RethrowForItem(written);
  }
}

void TDatDocument::PutInPlace(TAtomicFile& file) {
  try {
    file.Commit();
  } catch (...) {
    // The new file may be in place even though the save failed after it (the folder could
    // not be synced): it is what the next save compares with.
    if (file.Committed()) seen_ = file.Identity();
    throw;
  }
  seen_path_ = file_name_;
  seen_ = file.Identity();
  saved_ = true;
  history_.MarkSaved();
  partly_read_from_.clear();
  // The locked file is gone from its name: a later read-modify-write locks the new one.
  if (lock_ && lock_->Path() == file_name_) lock_.reset();
}

void TDatDocument::SaveAs(const std::string& path, const TProgress& progress, TIfChanged if_changed,
                          TIfExists if_exists) {
  file_name_ = path;
  Save(progress, if_changed, if_exists);
}

TByteBuffer TDatDocument::SaveToBytes(const TProgress& progress) const {
  TMemoryStream file;
  // The write goes through a copy of the list, which shares the sections (never changed in
  // place) and costs only their handles, so that the document stays as it is even if it fails.
  auto sections = sections_;
  int written = 0;
  try {
    WriteDatFile(
        sections, file,
        [&](int sections_written, std::int64_t done, std::int64_t total) {
          written = sections_written;
          if (progress) progress(done, total);
        },
        packed_hook_, write_options_);
  } catch (...) {
    RethrowForItem(written);
  }
  return file.Release();
}

void TDatDocument::BytesStoredAs(const std::string& name) {
  file_name_ = name;
  seen_.reset();
  lock_.reset();
  saved_ = true;
  history_.MarkSaved();
  partly_read_from_.clear();
}

int TDatDocument::AddBytes(const std::vector<std::span<const std::uint8_t>>& files,
                           TRowSelection selection) {
  return AppendSections(
      files.size(), [&](std::size_t k) { return BytesSection(files[k]); }, std::move(selection));
}

int TDatDocument::AddFiles(const std::vector<std::string>& paths, TRowSelection selection,
                           const TSectionLoader& load) {
  return AppendSections(
      paths.size(), [&](std::size_t k) { return load(paths[k]); }, std::move(selection));
}

int TDatDocument::AppendSections(
    std::size_t count, const std::function<std::shared_ptr<TDatSection>(std::size_t)>& make,
    TRowSelection selection) {
  // A file that cannot be read ends the command there; the ones before it stay added, and
  // are one step to undo like a complete Add.
  TSections before = sections_;
  int added = 0;
  for (std::size_t k = 0; k < count; ++k) {
    try {
      sections_.Add(make(k));
    } catch (...) {
      if (added > 0) Changed(std::move(before), std::move(selection));
      RethrowForItem(added);
    }
    ++added;
  }
  if (added > 0) Changed(std::move(before), std::move(selection));
  return added;
}

bool TDatDocument::DeleteRows(const std::vector<int>& rows) {
  for (const int row : rows) CheckRow(row, Count());
  // From the last row up, so every number keeps meaning the row it meant before.
  const std::set<int> doomed(rows.begin(), rows.end());
  if (doomed.empty()) return false;
  TSections before = sections_;
  for (auto row = doomed.rbegin(); row != doomed.rend(); ++row) sections_.Delete(*row);
  Changed(std::move(before), TRowSelection(doomed.begin(), doomed.end()));
  return true;
}

TRowSelection TDatDocument::MoveUp(const TRowSelection& selected) {
  return MoveSelected(selected, -1);
}

TRowSelection TDatDocument::MoveDown(const TRowSelection& selected) {
  return MoveSelected(selected, +1);
}

TRowSelection TDatDocument::MoveSelected(const TRowSelection& selected, int step) {
  const int count = Count();
  for (const int row : selected) CheckRow(row, count);
  // One mark per row, which each move below carries along with its section; every row was
  // checked above, so each mark is inside the list.
  std::vector<bool> marked(static_cast<std::size_t>(count), false);
  for (const int row : selected) marked[static_cast<std::size_t>(row)] = true;
  const auto marked_rows = [&marked] {
    TRowSelection rows;
    for (std::size_t row = 0; row < marked.size(); ++row) {
      if (marked[row]) rows.push_back(static_cast<int>(row));
    }
    return rows;
  };
  TRowSelection selected_before = marked_rows();
  TSections before = sections_;
  // Each selected row moves on its own, starting at the edge it moves towards: a block away
  // from that edge moves as a block; at the edge, the row there stays and the next one
  // trades places with it.
  bool moved = false;
  for (int k = 0; k + 1 < count; ++k) {
    const int row = step < 0 ? k + 1 : count - 2 - k;
    const auto at = static_cast<std::size_t>(row);
    const int target = row + step;
    const auto to = static_cast<std::size_t>(target);
    if (!marked[at]) continue;
    sections_.Move(row, target);
    marked[at] = false;
    marked[to] = true;
    moved = true;
  }
  if (moved) Changed(std::move(before), std::move(selected_before));
  return marked_rows();
}

bool TDatDocument::MoveRow(int from, int to) {
  CheckRow(from, Count());
  CheckRow(to, Count());
  if (from == to) return false;
  TSections before = sections_;
  sections_.Move(from, to);
  Changed(std::move(before), {from});
  return true;
}

TRowSelection TDatDocument::MoveRows(const TRowSelection& rows, int before) {
  TRowsMove move = MoveRowsBefore(Count(), rows, before);
  if (move.changed) {
    TSections old = sections_;
    Reorder(sections_, move.order);
    TRowSelection moved(rows);
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    Changed(std::move(old), std::move(moved));
  }
  return std::move(move.rows);
}

void TDatDocument::Replace(int row, const std::string& path, const TSectionLoader& load) {
  CheckRow(row, Count());
  // The file is read before anything changes, so a file that cannot be read changes nothing.
  std::shared_ptr<TDatSection> section = load(path);
  TSections before = sections_;
  sections_.Replace(row, std::move(section));
  Changed(std::move(before), {row});
}

void TDatDocument::ReplaceBytes(int row, std::span<const std::uint8_t> bytes) {
  CheckRow(row, Count());
  std::shared_ptr<TDatSection> section = BytesSection(bytes);
  TSections before = sections_;
  sections_.Replace(row, std::move(section));
  Changed(std::move(before), {row});
}

bool TDatDocument::Undo(TRowSelection& selection) {
  if (!history_.Undo(sections_, selection)) return false;
  saved_ = history_.AtSavedState();
  return true;
}

bool TDatDocument::Redo(TRowSelection& selection) {
  if (!history_.Redo(sections_, selection)) return false;
  saved_ = history_.AtSavedState();
  return true;
}

void TDatDocument::Changed(TSections before, TRowSelection selection) noexcept {
  history_.Record(std::move(before), std::move(selection));
  saved_ = false;
}

void TDatDocument::Import(const TDatDocument& source, const std::vector<int>& rows, int at,
                          TRowSelection selection) {
  if (at != Count()) CheckRow(at, Count());
  for (const int row : rows) CheckRow(row, source.Count());
  // All shares are taken before anything is put in, so a document importing from itself sees
  // its rows as they were.
  std::vector<std::shared_ptr<const TDatSection>> taken;
  taken.reserve(rows.size());
  for (const int row : rows) taken.push_back(source.sections_.Share(row));
  if (taken.empty()) return;
  TSections before = sections_;
  for (auto& section : taken) sections_.Insert(at++, std::move(section));
  Changed(std::move(before), std::move(selection));
}

void TDatDocument::ExtractRow(int row, const std::string& name) const {
  const std::span<const std::uint8_t> bytes = Bytes(row);
  TAtomicFile file(name, TTargetRule::ReplaceLinks);
  file.Stream().Write(bytes);
  file.Commit();
}

void TDatDocument::ExtractRows(
    const std::vector<int>& rows, const std::vector<std::string>& names,
    const std::function<void(std::size_t, const Exception*)>& done) const {
  ExtractFiles(
      rows.size(),
      [&](std::size_t k) {
        return TExtractFile{names.at(k), sections_.Share(rows.at(k))};
      },
      {}, [&](std::size_t k, TExtractOutcome, const Exception* error) { done(k, error); });
}

std::string TDatDocument::ProposedName(int row, std::string_view executable_folder) const {
  return ProposedSectionName(ExtractBaseName(file_name_, executable_folder), row, Bytes(row));
}

std::string TDatDocument::Line(int row) const {
  return SectionLine(row, Bytes(row));
}

}  // namespace dat
