// SPDX-License-Identifier: MIT
#include "document/extract_files.h"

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
      }
      Report(reported++, file, done);
    }
    pending.clear();
  };
  for (std::size_t k = 0; k < count; ++k) {
    TPending& file = pending.emplace_back();
    try {
      const TExtractFile extract = source(k);
      if (options.keepExisting && PathExists(extract.name)) {
        file.outcome = TExtractOutcome::Kept;
      } else {
        batch.Add(extract.name, extract.section->Bytes());
        file.inBatch = true;
      }
    } catch (const Exception&) {
      file.outcome = TExtractOutcome::Failed;
      file.error = std::current_exception();
    }
    if (batch.Full()) commit();
  }
  commit();
}

}  // namespace dat
