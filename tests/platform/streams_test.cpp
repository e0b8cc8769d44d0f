// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <span>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/background_sync.h"
#include "platform/errors.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "tests/support/file_tree.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;

TEST(MemoryStream, ReadsWritesAndSeeksLikeAFile) {
  TMemoryStream stream;
  stream.Write(BytesOf("hello"));
  EXPECT_EQ(stream.Size(), 5);
  // Writing moves the position along with the end, so reading the text back needs a seek first.
  EXPECT_EQ(stream.Position(), 5);
  stream.Seek(1);
  TBytes two(2);
  EXPECT_EQ(stream.Read(two), 2u);
  EXPECT_EQ(two, BytesOf("el"));
  stream.Seek(7);  // past the end: the write fills the gap with zeros
  stream.Write(BytesOf("!"));
  // Five bytes of text, zeros at 5 and 6, then the mark at 7: eight bytes in all.
  EXPECT_EQ(TBytes(stream.Bytes().begin(), stream.Bytes().end()),
            (TBytes{'h', 'e', 'l', 'l', 'o', 0, 0, '!'}));
  TBytes rest(10);
  // The position is 8, the end, and a plain Read there reports 0 bytes instead of raising an error
  // as ReadBuffer does.
  EXPECT_EQ(stream.Read(rest), 0u);
}

// From position 1 only "bc" is left for a request of four bytes. The error comes after those two
// are consumed, so the position ends at 3 and not back at 1.
TEST(MemoryStream, CompleteReadThatFallsShortRaisesTheReadErrorAfterConsuming) {
  TMemoryStream stream;
  stream.Write(BytesOf("abc"));
  stream.Seek(1);
  TBytes four(4);
  try {
    stream.ReadBuffer(four);
    FAIL() << "no error";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.Message(), "Stream read error");
  }
  EXPECT_EQ(stream.Position(), 3);
}

TEST(MemoryStream, SavesWholeContentWhateverThePositionAndLoadsItBack) {
  test_support::TTempDir dir;
  TMemoryStream stream;
  stream.Write(BytesOf("content"));
  // A save that began at the current position would write only "tent".
  stream.Seek(3);
  stream.SaveToFile(dir.File("a.bin"));
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("a.bin")), BytesOf("content"));

  TMemoryStream loaded;
  // The old content is longer than the file (11 bytes against 7), so a load that overwrote without
  // cutting off the rest would leave a visible tail.
  loaded.Write(BytesOf("old old old"));
  loaded.LoadFromFile(dir.File("a.bin"));
  EXPECT_EQ(loaded.Position(), 0);
  EXPECT_EQ(TBytes(loaded.Bytes().begin(), loaded.Bytes().end()), BytesOf("content"));
}

TEST(MemoryStream, FailedLoadKeepsTheContent) {
  test_support::TTempDir dir;
  TMemoryStream stream;
  stream.Write(BytesOf("kept"));
  // The failed open must leave the stream's bytes as they were, so a caller that catches the error
  // can go on using them.
  EXPECT_THROW(stream.LoadFromFile(dir.File("missing")), EFOpenError);
  EXPECT_EQ(TBytes(stream.Bytes().begin(), stream.Bytes().end()), BytesOf("kept"));
}

#ifndef _WIN32
// The system reports 0 bytes for the files of /proc; the load reads on to the real end.
TEST(MemoryStream, LoadsAFileToItsEndWhateverSizeItClaims) {
  struct stat info {};
  ASSERT_EQ(stat("/proc/self/status", &info), 0);
  // A precondition of the test: with a true size reported here, the load below would prove nothing
  // about reading past the claimed size.
  ASSERT_EQ(info.st_size, 0);
  TMemoryStream stream;
  stream.LoadFromFile("/proc/self/status");
  const std::string text(stream.Bytes().begin(), stream.Bytes().end());
  // A reverse search limited to position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(text.rfind("Name:\t", 0), 0u) << text;
  // The final newline shows that the text was not cut off in the middle of a line.
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("\nPid:\t" + std::to_string(getpid()) + "\n"), std::string::npos);
}

// A folder is refused as before; a FIFO or a device at once, without waiting for a writer.
TEST(FileStream, OnlyRegularFilesOpenForReading) {
  test_support::TTempDir dir;
  // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would hang the
  // test.
  ASSERT_TRUE(test_support::MakeFifo(dir.File("fifo")));
  const auto message = [](const std::string& path) {
    try {
      TFileStream file(path, TFileStream::TMode::OpenRead);
    } catch (const EFOpenError& error) {
      return error.Message();
    }
    // Returned only when no error was raised, so a wrongly opened path shows up as a mismatch in
    // the checks below.
    return std::string("opened");
  };
  EXPECT_EQ(message(dir.File("fifo")),
            "Cannot open file \"" + dir.File("fifo") + "\". Not a regular file");
  EXPECT_EQ(message("/dev/null"), "Cannot open file \"/dev/null\". Not a regular file");
  EXPECT_EQ(message(dir.Path()), "Cannot open file \"" + dir.Path() + "\". Is a directory");
}
#endif  // _WIN32

TEST(FileStream, OpenAndCreateFailuresNameThePathAndTheReason) {
  test_support::TTempDir dir;
  const std::string missing = dir.File("missing.dat");
  try {
    TFileStream file(missing, TFileStream::TMode::OpenRead);
    // FAIL returns from the test and throws nothing here, so the catch below cannot mistake it for
    // the expected error.
    FAIL() << "opened";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(error.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  // The parent folders do not exist, and Create must report that and not make them.
  const std::string nowhere = dir.File("no/such/folder.dat");
  try {
    TFileStream file(nowhere, TFileStream::TMode::Create);
    FAIL() << "created";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file \"" + nowhere + "\". No such file or directory");
  }
  EXPECT_THROW(TFileStream(dir.Path(), TFileStream::TMode::OpenRead), EFOpenError);
}

TEST(FileStream, ReadsWhatWasWrittenWithSizeAndPosition) {
  test_support::TTempDir dir;
  {
    TFileStream out(dir.File("f"), TFileStream::TMode::Create);
    out.Write(BytesOf("0123456789"));
    EXPECT_EQ(out.Size(), 10);
    // The writer is closed before the file is opened again, so the sizes and bytes below are those
    // of a finished file.
    out.Close();
  }
  TFileStream in(dir.File("f"), TFileStream::TMode::OpenRead);
  EXPECT_EQ(in.Size(), 10);
  in.Seek(4);
  TBytes three(3);
  in.ReadBuffer(three);
  EXPECT_EQ(three, BytesOf("456"));
  // Four from the seek and three read make 7, which leaves 10 - 7 = 3.
  EXPECT_EQ(in.Position(), 7);
  EXPECT_EQ(in.Remaining(), 3);
}

// The save writes a large section a stretch at a time, has each synced on a thread of its own
// while it writes on, and at the end puts the header in its place: every byte must be in the
// file, whether the stream is flushed and closed or only let go.
TEST(FileStream, BytesWrittenWhileEarlierOnesAreSyncedAllReachTheFile) {
  test_support::TTempDir dir;
  constexpr std::size_t kStretch = 64 * 1024;
  constexpr int kStretches = 48;
  TBytes expected(kStretch * kStretches);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : expected) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  const auto stretch = [&](int k) {
    return std::span<const std::uint8_t>(expected).subspan(k * kStretch, kStretch);
  };
  for (const bool closed : {true, false}) {
    const std::string path = dir.File(closed ? "closed" : "let-go");
    {
      TFileStream out(path, TFileStream::TMode::Create);
      out.Write(TBytes(kStretch, 0));
      for (int k = 1; k < kStretches; ++k) {
        out.Write(stretch(k));
        out.StartWriteBack();
      }
      out.Seek(0);
      out.Write(stretch(0));
      out.StartWriteBack();
      if (closed) {
        out.Flush();
        out.Close();
      }
    }
    TFileStream in(path, TFileStream::TMode::OpenRead);
    TBytes read(expected.size());
    in.ReadBuffer(read);
    EXPECT_EQ(in.Size(), static_cast<std::int64_t>(expected.size())) << path;
    EXPECT_TRUE(read == expected) << path;
  }
}

#ifndef _WIN32
// The system may report a failed write only once, to the first sync that asks: one begun while
// the stream writes on must not leave its failure unsaid. /dev/null, which no sync accepts,
// stands in for a failing disk.
TEST(FileStream, AFailureOfASyncBegunWhileWritingIsReported) {
  for (const bool flushed : {true, false}) {
    TFileStream out("/dev/null", TFileStream::TMode::Create);
    out.Write(TBytes(TBackgroundSync::kSyncAhead, 'p'));
    out.StartWriteBack();
    try {
      if (flushed) out.Flush();
      out.Close();
      FAIL() << "no error reported, flushed " << flushed;
    } catch (const EWriteError& error) {
      EXPECT_EQ(error.ErrorNumber(), EINVAL);
    }
  }
}
#endif  // _WIN32

}  // namespace
}  // namespace dat
