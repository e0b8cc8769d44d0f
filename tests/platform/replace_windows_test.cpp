// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Saving on Windows, where MoveFileExW cannot replace a file that is open, however the reader
// shares it: until every reader has closed it a save fails, and the failure leaves the file as
// it was and no temporary file behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_stream.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::ReadFileBytes;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

void Save(const std::string& target, std::string_view content) {
  TAtomicFile file(target);
  file.Stream().Write(BytesOf(content));
  file.Commit();
}

std::wstring Wide(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
}

// A reader as most Windows programs open a file: shared for reading and writing, not for
// deletion or renaming.
class TPlainReader {
 public:
  explicit TPlainReader(const std::string& path)
      : handle_(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~TPlainReader() { Close(); }
  TPlainReader(const TPlainReader&) = delete;
  TPlainReader& operator=(const TPlainReader&) = delete;

  [[nodiscard]] bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Everything from the start of the file.
  [[nodiscard]] TBytes ReadAll() {
    SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
    TBytes bytes(4096);
    DWORD count = 0;
    ReadFile(handle_, bytes.data(), DWORD(bytes.size()), &count, nullptr);
    bytes.resize(count);
    return bytes;
  }
  void Close() {
    if (IsOpen()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// Another program's reader, opened as most Windows programs open files (shared for reading
// and writing), and our own, which shares the file for deletion as well.
struct TReaderCase {
  const char* name;
  bool ours;
};

TEST(SaveOverAnOpenFile, FailsWhileTheFileIsReadAndKeepsIt) {
  for (const TReaderCase row : {TReaderCase{.name = "another program's reader", .ours = false},
                                TReaderCase{.name = "our own reader", .ours = true}}) {
    SCOPED_TRACE(row.name);
    TTempDir dir;
    const std::string target = dir.File("pack.dat");
    WriteFileBytes(target, BytesOf("old content"));
    std::unique_ptr<TPlainReader> plain;
    std::unique_ptr<TFileStream> ours;
    if (row.ours) {
      ours = std::make_unique<TFileStream>(target, TFileStream::TMode::OpenRead);
    } else {
      plain = std::make_unique<TPlainReader>(target);
      ASSERT_TRUE(plain->IsOpen());
    }

    try {
      Save(target, "new");
      FAIL() << "replaced a file that is open";
    } catch (const EFReplaceError& error) {
      EXPECT_EQ(error.Message(), "Cannot replace file \"" + target + "\". Permission denied");
    }
    EXPECT_EQ(ReadFileBytes(target), BytesOf("old content"));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
    if (row.ours) {
      TBytes old(static_cast<std::size_t>(ours->Size()));
      ours->ReadBuffer(old);
      EXPECT_EQ(old, BytesOf("old content"));
    } else {
      EXPECT_EQ(plain->ReadAll(), BytesOf("old content"));
    }

    // Once the reader lets go, the next save goes through.
    plain.reset();
    ours.reset();
    Save(target, "new");
    EXPECT_EQ(ReadFileBytes(target), BytesOf("new"));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
  }
}

// MoveFileExW replaces files, not folders: the folder and everything in it stay.
TEST(SaveOverAnOpenFile, AFolderInTheTargetsPlaceIsNotReplaced) {
  TTempDir dir;
  const std::string target = dir.File("pack.dat");
  test_support::CreateFolder(target);
  WriteFileBytes(target + "/inside", BytesOf("kept"));
  try {
    Save(target, "new");
    FAIL() << "replaced a folder";
  } catch (const EFReplaceError& error) {
    EXPECT_EQ(error.Message(), "Cannot replace file \"" + target + "\". Is a directory");
  }
  EXPECT_EQ(ReadFileBytes(target + "/inside"), BytesOf("kept"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

}  // namespace
}  // namespace dat
