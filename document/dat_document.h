// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The document: the sections of one DAT file with its name and whether it has unsaved changes,
// and every command on them, once, for the window and datpack alike. The front ends ask the
// user, show messages and keep the selection; what happens to the sections and files happens
// here.
//
// Every command that changes the sections is a step that Undo takes back and Redo makes again,
// each step bringing back the rows that were selected in its state; the commands that act on
// selected rows take those rows, so the step remembers them. Open and New start a history of
// their own, saving marks the state that the file on the disk now holds.
//
// Each command either completes or throws, and says in its comment what the document holds
// when it throws. Files are written only through TAtomicFile: a file that existed is replaced
// by a complete new one or stays as it was; a symbolic link is written through, and what is
// not a regular file is never replaced.
//
// The document remembers which file it read or last wrote, and in what state (its identity,
// size and modification time), so that a save does not silently overwrite what another
// program wrote since. A save takes the file's lock while it writes, and a read-modify-write
// (datpack's) can hold the lock from before the read until the save.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/dat_file.h"
#include "document/file_bytes.h"
#include "document/sections.h"
#include "document/stored_sections.h"
#include "document/undo_history.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"

namespace dat {

class TAtomicFile;

// Whether taking a DAT file's lock waits for the program that holds it, or fails at once.
using TLockWait = TFileLock::TWait;

// The error that stopped an Open: the row of the section that could not be read (0-based; the
// sections before it are in the document) and the error itself.
struct TDamage {
  int row = 0;
  std::string message;
  std::exception_ptr error;  // rethrow it to handle it by kind
};

struct TOpenResult {
  std::optional<TDamage> damage;
  // 1 to 9 when the file ends in a fragment too short for a section header. The document holds
  // the fragment as an empty last section, as the list shows it; only a rewrite needs to care.
  int tailBytes = 0;

  [[nodiscard]] bool Intact() const { return !damage && tailBytes == 0; }
};

// What a tail of `tail_bytes` (1 to 9) is, for a message about the file it ends.
[[nodiscard]] std::string ShortTailMessage(int tail_bytes);

// Called after each section read, and inside a large section about every megabyte decoded:
// the sections read so far, the file's bytes read (inside a section, the share of its bytes
// that its output decoded so far stands for) and the file's size.
using TReadProgress = std::function<void(int sections, std::int64_t done, std::int64_t total)>;

// Sees each section of a file being scanned: its row, its bytes, which are gone after it, and
// what the file stores of it (where it lies, its size there with the header, the header's
// checksum byte). The empty section of a short tail has the tail's bytes as its stored size.
using TSectionVisitor =
    std::function<void(int row, std::span<const std::uint8_t> bytes, const TStoredSection& stored)>;

// Reads the DAT file at `path` as Open does, but one section at a time: `visit` sees each, and
// none is kept, so memory is bounded by the largest section rather than the file. For the
// commands that only look. EFOpenError when the file cannot be opened; damage is in the
// result, as Open's.
[[nodiscard]] TOpenResult ScanDat(const std::string& path, const TSectionVisitor& visit,
                                  const TReadProgress& progress = {});
// The same for a DAT file already open as a stream, from its position on.
[[nodiscard]] TOpenResult ScanDat(TStream& source, const TSectionVisitor& visit,
                                  const TReadProgress& progress = {});

// A section holding the whole of a file. A file too large for one section is refused from the
// size the system reports, before anything is read, with the compressor's "Cannot compress"
// error (ETooLarge); otherwise the errors of TMemoryStream::LoadFromFile.
[[nodiscard]] std::shared_ptr<TDatSection> LoadSectionFile(const std::string& path);
// How Add and Replace read a file into a section: LoadSectionFile, unless a front end reads
// some names its own way (datpack reads "-" from standard input).
using TSectionLoader = std::function<std::shared_ptr<TDatSection>(const std::string& path)>;

// What a save does when the DAT file on the disk is no longer the one the document read or
// last wrote under that name: another program replaced it or wrote to it since.
enum class TIfChanged {
  Refuse,     // EChangedOnDisk, nothing written
  Overwrite,  // the user has said so
};

// A save would replace the DAT file that the document could read only part of, and the user
// has not agreed to lose the rest (TDatDocument::AcceptPartlyRead).
class EPartlyRead : public Exception {
 public:
  explicit EPartlyRead(const std::string& path);
};

// The DAT file was changed by another program since the document read or last wrote it.
class EChangedOnDisk : public Exception {
 public:
  explicit EChangedOnDisk(std::string path);
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }

 private:
  std::string path_;
};

// An error about one item of a command: the file at `Index` of those being added, or the
// section at row `Index` being compressed. The message is the original error's, unchanged.
class EItemError : public Exception {
 public:
  EItemError(int index, std::string message, std::exception_ptr cause)
      : Exception(std::move(message)), index_(index), cause_(std::move(cause)) {}
  [[nodiscard]] int Index() const noexcept { return index_; }
  [[nodiscard]] const std::exception_ptr& Cause() const noexcept { return cause_; }

 private:
  int index_;
  std::exception_ptr cause_;
};

class TDatDocument {
 public:
  // The sections can be read through here; they change only through the commands below.
  [[nodiscard]] const TSections& Sections() const { return sections_; }
  [[nodiscard]] int Count() const { return sections_.Count(); }
  // The bytes of the section at a row.
  [[nodiscard]] std::span<const std::uint8_t> Bytes(int row) const;
  // Full path of the DAT file; empty for a new document.
  [[nodiscard]] const std::string& FileName() const { return file_name_; }
  // True when the document has no unsaved changes.
  [[nodiscard]] bool Saved() const { return saved_; }

  // No sections, no name, nothing unsaved, nothing to undo.
  void New();

  // Whether the sections are only part of the DAT file they were opened from: the Open
  // stopped at damaged data, or could not read a file that is there. Saved() may still be
  // true, since nothing was edited, yet writing the sections under that file's name would
  // drop the rest of it. The state belongs to that file, not to the edits: Undo and Redo keep
  // it; a complete Open, New, AcceptPartlyRead and any save that completes clear it.
  [[nodiscard]] bool PartlyRead() const { return !partly_read_from_.empty(); }
  // Whether a save under `name` would replace the file the document was only partly read
  // from. Save and SaveAs refuse such a save with EPartlyRead until AcceptPartlyRead.
  [[nodiscard]] bool OverwritesPartlyRead(const std::string& name) const {
    return PartlyRead() && name == partly_read_from_;
  }
  // The user has agreed that a save under the file's name keeps only the sections shown: the
  // document is an ordinary one again.
  void AcceptPartlyRead() { partly_read_from_.clear(); }

  // Takes an exclusive lock on the DAT file at `path`, for a read-modify-write: the Open of
  // that path that follows reads under it, and the save under that name writes under it, so
  // another writer that takes the lock waits for both (or fails at once, as `wait` says). Held
  // until that save, an Open of another file, New, or the end of the document. The errors of
  // TFileLock: EFOpenError when the file cannot be opened or is not a regular file, EFLockError
  // when it cannot be locked.
  void Lock(const std::string& path, TLockWait wait);

  // Takes the path as its name, marks itself saved, drops its sections and its undo history,
  // then reads the file. EFOpenError when the file cannot be opened (the document stays empty
  // under the new name; a FIFO, a socket or a device is refused at once, "Not a regular
  // file"). Damaged data does not throw: the result names it, and the sections before it stay.
  // Either way the document is PartlyRead, unless there was no file of that name to read.
  TOpenResult Open(const std::string& path, const TReadProgress& progress = {});
  // Open for a DAT file that the caller has read itself (the web page has a file's bytes, not
  // its path): `name` becomes the document's name as the path does for Open, and the bytes
  // are read as the file's, with the same result. Nothing is known of a file on a disk, so
  // ChangedOnDisk stays false until a save under a path.
  TOpenResult OpenBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                        const TReadProgress& progress = {});
  // For a caller that could not read the file `name` itself: as Open of a file that is there
  // but cannot be read, the document is empty under that name, and PartlyRead.
  void OpenUnreadable(const std::string& name);

  // Whether the DAT file under the document's name has been changed by another program since
  // the document read or last wrote it. False when the document never saw that file, or when
  // the file is gone (there is nothing to lose by writing it) unless the document holds its
  // lock: a rewrite of a file that was removed or moved meanwhile would write a new file in
  // its place and leave the one it read unchanged.
  [[nodiscard]] bool ChangedOnDisk() const;

  // Writes every section, in order, as the DAT file under the document's name (which must be
  // set), and marks the document saved. Progress counts the bytes of the sections' input
  // (uncompressed): called after each section is written and, inside a large section, about
  // every megabyte compressed, so that `done / total` is the share done; it ends at `total`.
  // Before any section is
  // compressed: EPartlyRead when the name is that of the file the document was only partly
  // read from (OverwritesPartlyRead), EChangedOnDisk when the file was changed by another
  // program (unless told to overwrite it), EFReplaceError when the name is a folder, a FIFO or
  // a device, or a link that another user made in a shared folder. Then EFCreateError when the
  // file cannot be created, another EFileError when it cannot be written or put in place,
  // EItemError naming the row when a section cannot be compressed. Once every section is
  // compressed and on the disk, right before the new file takes the name: EChangedOnDisk
  // again, when another program replaced or changed the file while the sections were
  // compressed (or, in a rewrite, removed it or moved its folder). After any of these the
  // document is as it was and the file on the disk too.
  void Save(const TProgress& progress = {}, TIfChanged if_changed = TIfChanged::Refuse,
            TIfExists if_exists = TIfExists::Replace);
  // Takes `path` as the name, kept also when the save then fails, and saves.
  void SaveAs(const std::string& path, const TProgress& progress = {},
              TIfChanged if_changed = TIfChanged::Refuse, TIfExists if_exists = TIfExists::Replace);
  // The DAT file that Save would write, as bytes for a caller that stores them itself; the
  // document does not change. EItemError naming the row when a section cannot be compressed.
  // Progress as Save's.
  [[nodiscard]] TByteBuffer SaveToBytes(const TProgress& progress = {}) const;
  // The caller has stored the bytes of SaveToBytes, with no command in between, as the file
  // `name`, which becomes the document's name: the document is saved, as after Save. The
  // caller asks before it stores them where OverwritesPartlyRead(name) says so.
  void BytesStoredAs(const std::string& name);
  // Every save shows each compressed section to `hook` before reading it back (dat_file.h);
  // only the tests set one, to corrupt a section and see the save refuse it.
  void SetPackedSectionHook(TPackedSectionHook hook) { packed_hook_ = std::move(hook); }
  // Every save runs `hook` once its sections are compressed and on the disk, just before the
  // last check for another program's change; only the tests set one, to make such a change at
  // that moment.
  void SetBeforePlacingHook(std::function<void()> hook) { before_placing_hook_ = std::move(hook); }
  // How saves compress: the number of threads (0, the default, takes the program's count).
  void SetWriteOptions(const TWriteOptions& options) { write_options_ = options; }

  // Appends one section per file, in order; returns how many. EItemError naming the file that
  // could not be read: the ones before it stay added. Unsaved once anything was added.
  // `selection` is what Undo selects again: the rows selected when the files were added.
  int AddFiles(const std::vector<std::string>& paths, TRowSelection selection = {},
               const TSectionLoader& load = LoadSectionFile);
  // AddFiles for files that the caller has read: one section per byte string, in order, one
  // step to undo; returns how many. EItemError naming the one that did not fit in memory.
  int AddBytes(const std::vector<std::span<const std::uint8_t>>& files,
               TRowSelection selection = {});
  // Deletes the sections at the given rows (any order, each once); false when there were none.
  bool DeleteRows(const std::vector<int>& rows);
  // Moves each selected row (any order; repeats count once) one place up (down), one row at a
  // time from the top (bottom), and returns where the selected rows are now, ascending. A block
  // moves as a block unless it touches the edge it moves towards; there its rows trade places
  // (A, B, C with A and B selected moves up to B, A, C with only B selected).
  // std::out_of_range for a row outside the list, and nothing moves.
  TRowSelection MoveUp(const TRowSelection& selected);
  TRowSelection MoveDown(const TRowSelection& selected);
  // Moves the section at row `from` to row `to`; the ones between shift by one. False when
  // from == to: nothing changes.
  bool MoveRow(int from, int to);
  // Moves the rows (any order, each once) together, in their order, into the gap before row
  // `before` (Count() for the gap after the last row), as a drag within the list does
  // (row_moves.h); returns where they are now, ascending. Dropped onto themselves they stay,
  // and nothing changes.
  TRowSelection MoveRows(const TRowSelection& rows, int before);
  // The section at `row` takes the bytes of a file, keeping its place. When the file cannot be
  // read, its error goes to the caller and nothing changes.
  void Replace(int row, const std::string& path, const TSectionLoader& load = LoadSectionFile);
  // Replace with the bytes of a file that the caller has read.
  void ReplaceBytes(int row, std::span<const std::uint8_t> bytes);

  // Puts the sections at `rows` of another document (in that order; a row may come twice)
  // into this one, the first at row `at` (0 to Count(): Count() appends) and the others after
  // it. The sections are shared, not copied: neither document can change them in place.
  // One step to undo, like Add, once anything was put in; `selection` as for AddFiles.
  void Import(const TDatDocument& source, const std::vector<int>& rows, int at,
              TRowSelection selection = {});

  [[nodiscard]] bool CanUndo() const { return history_.CanUndo(); }
  [[nodiscard]] bool CanRedo() const { return history_.CanRedo(); }
  // Takes the last change back (makes the last one undone again). `selection` comes in as the
  // rows selected now, kept with the state being left, and goes out as the rows selected in the
  // state returned to. Back at the state last opened or saved, the document is saved again.
  // False, changing nothing, when there is no step.
  bool Undo(TRowSelection& selection);
  bool Redo(TRowSelection& selection);

  // Writes the bytes of the section at `row` to the file `name`, which an existing file of
  // that name gives way to only once the copy is complete. A symbolic link of that name is
  // replaced by the file, never written through: the name is one the program may have
  // proposed, in a folder others may write to. The file's error when it fails.
  void ExtractRow(int row, const std::string& name) const;
  // Writes the section at each of `rows` to the file of the same place in `names`, each as
  // ExtractRow does, but a batch of files at a time (TAtomicFileBatch), so that the waits for
  // the disk are shared. One file that fails does not stop the others. `done` hears of each
  // file in order, once its batch is in place: its place in `names`, and null or its error.
  void ExtractRows(const std::vector<int>& rows, const std::vector<std::string>& names,
                   const std::function<void(std::size_t, const Exception*)>& done) const;
  // The name Extract proposes for a row: beside the DAT file, or in the program's folder when
  // the document has no name yet.
  // Without a folder (the web page, which has none) the unnamed document proposes
  // "section_00.lvl" and the like, and a named one the name without its extension + "00.lvl".
  [[nodiscard]] std::string ProposedName(int row, std::string_view executable_folder) const;
  // The list's text for a row: "#01: Fenlow Level (My Level)".
  [[nodiscard]] std::string Line(int row) const;

 private:
  TRowSelection MoveSelected(const TRowSelection& selected, int step);
  // Appends the sections that `make` gives for 0 to count - 1, in order, as one step; when
  // one cannot be made, EItemError names it and the ones before it stay added.
  int AppendSections(std::size_t count,
                     const std::function<std::shared_ptr<TDatSection>(std::size_t)>& make,
                     TRowSelection selection);
  // The sections have changed from `before`, in which `selection` was selected: one step.
  void Changed(TSections before, TRowSelection selection) noexcept;
  // What every Open does first: `name` becomes the name, the document is saved, empty, with
  // no history, and PartlyRead until the read completes.
  void StartOpen(const std::string& name);
  // Reads every section of `file` into the document; PartlyRead ends when nothing stopped it.
  TOpenResult ReadAll(TStream& file, const TReadProgress& progress);
  // The steps of Save. The file's lock for this save alone, where the document does not hold
  // it already (none where the file cannot be locked at all); EFLockError while another
  // program holds it.
  [[nodiscard]] std::optional<TFileLock> LockForSave() const;
  // Every section compressed, checked and written to `target`, the save's temporary file,
  // which the save removes when this fails; an error names the file or the section. The last
  // section's read-back may still run in `pending`, for the save to finish.
  void WriteSections(TStream& target, const TProgress& progress, TPendingCheck& pending) const;
  // The new file takes the name; the document is then saved as that file.
  void PutInPlace(TAtomicFile& file);

  TSections sections_;
  std::string file_name_;
  bool saved_ = true;
  TUndoHistory<TSections> history_;
  TPackedSectionHook packed_hook_;
  std::function<void()> before_placing_hook_;
  TWriteOptions write_options_;
  // The file last read or written, by its name then, and what it was.
  std::string seen_path_;
  std::optional<TFileIdentity> seen_;
  std::optional<TFileLock> lock_;
  // The name of the file the sections are only part of; empty when they are all of it.
  std::string partly_read_from_;
};

}  // namespace dat
