// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The batched extract keeping files: what has a file's name when the batch is committed is
// kept, even when it appeared after the file joined the batch (another program, at the worst
// moment), and what replaces a link never writes through it.
#include "document/extract_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/file_tree.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;

std::shared_ptr<const TDatSection> SectionOf(const TBytes& bytes) {
  return std::make_shared<TDatSection>(TByteBuffer(bytes.begin(), bytes.end()));
}

struct TOutcome {
  TExtractOutcome outcome;
  std::string error;
  bool operator==(const TOutcome&) const = default;
};

// Extracts "one" and "two" into `dir`; while it gives the second file, `meanwhile` runs, with
// the first one already in the batch and not yet in place.
std::vector<TOutcome> Extract(const test_support::TTempDir& dir, bool keep_existing,
                              const std::function<void()>& meanwhile) {
  const std::vector<std::string> names = {dir.File("one"), dir.File("two")};
  std::vector<TOutcome> outcomes;
  ExtractFiles(
      names.size(),
      [&](std::size_t k) {
        if (k == 1) meanwhile();
        return TExtractFile{names[k], SectionOf(BytesOf("section " + std::to_string(k)))};
      },
      TExtractOptions{.keepExisting = keep_existing},
      [&](std::size_t, TExtractOutcome outcome, const Exception* error) {
        outcomes.push_back({outcome, error != nullptr ? error->Message() : std::string()});
      });
  return outcomes;
}

TEST(ExtractFiles, KeepingFilesKeepsOneThatAppearsWhileTheBatchIsWritten) {
  test_support::TTempDir dir;
  const auto outcomes = Extract(dir, /*keep_existing=*/true, [&] {
    test_support::WriteFileBytes(dir.File("one"), BytesOf("theirs"));
  });
  EXPECT_EQ(outcomes,
            (std::vector<TOutcome>{{TExtractOutcome::Kept, ""}, {TExtractOutcome::Written, ""}}));
  EXPECT_EQ(test_support::FileTreeOf(dir.Path()),
            (test_support::TFileTree{{"one", test_support::FileEntry("theirs")},
                                     {"two", test_support::FileEntry("section 1")}}));
}

TEST(ExtractFiles, WithoutKeepingAFileThatAppearsIsReplaced) {
  test_support::TTempDir dir;
  const auto outcomes = Extract(dir, /*keep_existing=*/false, [&] {
    test_support::WriteFileBytes(dir.File("one"), BytesOf("theirs"));
  });
  EXPECT_EQ(outcomes, (std::vector<TOutcome>{{TExtractOutcome::Written, ""},
                                             {TExtractOutcome::Written, ""}}));
  EXPECT_EQ(test_support::FileTreeOf(dir.Path()),
            (test_support::TFileTree{{"one", test_support::FileEntry("section 0")},
                                     {"two", test_support::FileEntry("section 1")}}));
}

#ifndef _WIN32
// A link planted under a name after the file joined the batch is replaced, not followed; with
// keeping, it is kept as it is.
TEST(ExtractFiles, ALinkThatAppearsIsReplacedOrKeptNeverWrittenThrough) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keeping" : "replacing");
    test_support::TTempDir dir;
    test_support::WriteFileBytes(dir.File("victim"), BytesOf("victim's"));
    const auto outcomes = Extract(
        dir, keep, [&] { std::filesystem::create_symlink(dir.File("victim"), dir.File("one")); });
    EXPECT_EQ(outcomes.front().outcome, keep ? TExtractOutcome::Kept : TExtractOutcome::Written);
    EXPECT_EQ(test_support::ReadFileBytes(dir.File("victim")), BytesOf("victim's"));
    EXPECT_EQ(std::filesystem::is_symlink(dir.File("one")), keep);
  }
}
#endif

}  // namespace
}  // namespace dat
