// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/extract_files.h"

#include <cerrno>
#include <exception>
#include <vector>

#include "platform/atomic_file_batch.h"
#include "platform/file_system.h"

namespace dat {

namespace {

// A file whose outcome is known before its batch is committed (it failed, or it was kept),
// or one in the batch, whose outcome the commit gives.
struct TPending {
  bool inBatch = false;
  TExtractOutcome outcome = TExtractOutcome::Written;
  std::exception_ptr error;
};

// Whether a file to keep failed only because something had its name by then.
bool NameWasTaken(const std::exception_ptr& error) {
  if (error == nullptr) return false;
  try {
    std::rethrow_exception(error);
  } catch (const EFCreateError& create) {
    return create.ErrorNumber() == EEXIST;
  } catch (...) {
    return false;
  }
}

void Report(std::size_t k, const TPending& pending, const TExtractDone& done) {
  if (pending.error == nullptr) {
    done(k, pending.outcome, nullptr);
    return;
  }
  try {
    std::rethrow_exception(pending.error);
  } catch (const Exception& error) {
    done(k, TExtractOutcome::Failed, &error);
  }
}

}  // namespace

void ExtractFiles(std::size_t count, const TExtractSource& source, const TExtractOptions& options,
                  const TExtractDone& done) {
  TAtomicFileBatch batch;
  std::vector<TPending> pending;
  std::size_t reported = 0;
  // Commits the batch and reports every file so far, in order.
  const auto commit = [&] {
    std::vector<std::exception_ptr> outcomes = batch.Commit();
    std::size_t next = 0;
    for (TPending& file : pending) {
      if (file.inBatch) {
        file.error = next < outcomes.size() ? outcomes[next] : nullptr;
        ++next;
        if (options.keepExisting && NameWasTaken(file.error)) {
          file.outcome = TExtractOutcome::Kept;
          file.error = nullptr;
        }
      }
      Report(reported++, file, done);
    }
    pending.clear();
  };
  // A link at a file's name is replaced, never written through: the names are proposed by the
  // program, often in folders that others may write to. Files to keep take their names only
  // while those are free, in the step that gives the name, so a file that appears meanwhile
  // is kept too.
  const TTargetRule rule =
      options.keepExisting ? TTargetRule::MustBeNew : TTargetRule::ReplaceLinks;
  for (std::size_t k = 0; k < count; ++k) {
    TPending file;
    try {
      const TExtractFile extract = source(k);
      if (options.keepExisting && PathExists(extract.name)) {
        file.outcome = TExtractOutcome::Kept;
      } else {
        // Out of descriptors with files in flight: those go in place first, freeing theirs.
        if (!batch.Add(extract.name, extract.section->Bytes(), rule)) {
          commit();
          static_cast<void>(batch.Add(extract.name, extract.section->Bytes(), rule));
        }
        file.inBatch = true;
      }
    } catch (const Exception&) {
      file.outcome = TExtractOutcome::Failed;
      file.error = std::current_exception();
    }
    pending.push_back(std::move(file));
    if (batch.Full()) commit();
  }
  commit();
}

}  // namespace dat
