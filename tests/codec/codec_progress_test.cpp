// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The compressor and the reader tell how far they have got inside one section: on the calling
// thread, in order, about every megabyte, ending exactly at the section's size, and without
// changing a byte of what they write.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "codec/compressor.h"
#include "codec/decompressor.h"
#include "platform/memory_stream.h"
#include "tests/support/bytes.h"
#include "tests/support/corpus.h"
#include "tests/support/expect_message.h"

namespace dat {
namespace {

using test_support::TBytes;

using TCalls = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Records each call, and fails one made on another thread than the test's.
TCodecProgress Recording(TCalls& calls) {
  return [&calls, thread = std::this_thread::get_id()](std::int64_t done, std::int64_t total) {
    EXPECT_EQ(std::this_thread::get_id(), thread) << "called from another thread";
    calls.emplace_back(done, total);
  };
}

// The calls rise, each by at most a step and a token's bytes (the walk and the reader pause
// once they have passed a step's worth, after the step that passed it, and a chunk of the
// threaded walk is at most a step long), name the same whole each time, and the last says the
// section is done.
void ExpectSteadyRise(const TCalls& calls, std::int64_t size, const std::string& name) {
  constexpr std::int64_t kLongestToken = 264;
  ASSERT_FALSE(calls.empty()) << name;
  EXPECT_EQ(calls.back(), (std::pair<std::int64_t, std::int64_t>{size, size})) << name;
  std::int64_t before = 0;
  for (const auto& [done, total] : calls) {
    EXPECT_EQ(total, size) << name;
    EXPECT_GT(done, before) << name;
    EXPECT_LE(done - before, 2 * kProgressStep + kLongestToken) << name;
    before = done;
  }
  // A call for every step or so: a section of n steps is not told in one jump.
  EXPECT_GE(static_cast<std::int64_t>(calls.size()), size / (2 * kProgressStep)) << name;
}

struct TInput {
  std::string name;
  TBytes bytes;
};

std::vector<TInput> Inputs() {
  // The level-like and the random input go through the threads' chunks; the run of one byte is
  // walked on the calling thread alone until the threads would pay.
  return {
      {"level-like 5 MiB", test_support::LevelLike(5 << 20, 2048, 1)},
      {"random 3 MiB", test_support::RandomBytes(3 << 20, 2)},
      {"zeros 9 MiB", test_support::Run(9 << 20, 0)},
      {"text 1.5 MiB", test_support::TextLike(3 << 19, 3)},
  };
}

struct TWalkCase {
  std::string name;
  TPackOptions options;
};

const TWalkCase kWalks[] = {
    {"one thread", {.threads = 1}},
    {"four threads", {.threads = 4}},
    // Given chunks start the threads at once; smaller than a step, so that several chunks make
    // one step.
    {"three threads, 96 KiB chunks", {.threads = 3, .chunkSize = 96 << 10}},
    {"eight threads, threads from 1 MiB on", {.threads = 8, .threadsAfter = 1 << 20}},
};

TBytes Pack(const TBytes& input, const TPackOptions& options, const TCodecProgress& progress) {
  TDosDatCompressor compressor(options);
  compressor.SetProgress(progress);
  const TByteBuffer section = compressor.PackSectionBytes(input);
  return TBytes(section.begin(), section.end());
}

TEST(CompressorProgress, RisesToTheInputSizeAndLeavesTheBytesAsTheyAre) {
  for (const TInput& input : Inputs()) {
    const auto size = static_cast<std::int64_t>(input.bytes.size());
    for (const TWalkCase& walk : kWalks) {
      const std::string name = input.name + ", " + walk.name;
      TCalls calls;
      const TBytes told = Pack(input.bytes, walk.options, Recording(calls));
      EXPECT_TRUE(told == Pack(input.bytes, walk.options, {})) << name;
      ExpectSteadyRise(calls, size, name);
    }
  }
}

TEST(CompressorProgress, ASmallOrEmptySectionIsToldOnceWhenDone) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70000}}) {
    for (const int threads : {1, 4}) {
      TCalls calls;
      static_cast<void>(
          Pack(test_support::TextLike(size, 5), {.threads = threads}, Recording(calls)));
      const auto whole = static_cast<std::int64_t>(size);
      EXPECT_EQ(calls, (TCalls{{whole, whole}})) << size << " bytes, " << threads << " threads";
    }
  }
}

TBytes Unpack(const TBytes& section, const TCodecProgress& progress) {
  TMemoryStream source;
  source.Write(section);
  source.Seek(0);
  TMemoryStream target;
  TDosDatDecompressor decompressor;
  decompressor.SetProgress(progress);
  static_cast<void>(decompressor.UnpackSection(source, target));
  return TBytes(target.Bytes().begin(), target.Bytes().end());
}

TEST(ReaderProgress, RisesToTheOutputSizeAndGivesTheSameBytes) {
  for (const TInput& input : Inputs()) {
    const TBytes section = Pack(input.bytes, {.threads = 4}, {});
    TCalls calls;
    EXPECT_TRUE(Unpack(section, Recording(calls)) == input.bytes) << input.name;
    ExpectSteadyRise(calls, static_cast<std::int64_t>(input.bytes.size()), input.name);
  }
}

// A section that does not decode is never told done: its last call, if any, is short of its
// size, and the error is the one without a progress.
TEST(ReaderProgress, ADamagedSectionIsNeverToldDone) {
  const TBytes input = test_support::LevelLike(3 << 20, 2048, 7);
  TBytes section = Pack(input, {.threads = 1}, {});
  section[1] ^= 0x01;  // the checksum byte no longer matches the payload
  TCalls calls;
  EXPECT_THROW_MESSAGE(static_cast<void>(Unpack(section, Recording(calls))), EChecksumError,
                       "Checksum error occurred during decompression");
  ASSERT_FALSE(calls.empty());
  EXPECT_LT(calls.back().first, static_cast<std::int64_t>(input.size()));
}

}  // namespace
}  // namespace dat
