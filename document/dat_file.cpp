// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/dat_file.h"

#include <algorithm>
#include <array>
#include <exception>
#include <future>
#include <memory>
#include <vector>

#include "codec/bit_format.h"
#include "codec/compressor.h"
#include "codec/decompressor.h"
#include "codec/section_check.h"
#include "document/document_texts.h"
#include "document/section_kind.h"
#include "platform/format.h"
#include "platform/ordered_work.h"
#include "platform/thread_count.h"

namespace dat {

ESectionCheckError::ESectionCheckError(int index)
    : Exception(Format(texts::kSectionNotCompressed, ZeroPad(index + 1, 2))), index_(index) {}

void ScanDatFile(TStream& source, const TSectionSink& take, const TProgress& progress) {
  const std::int64_t start = source.Position();
  // The file has no count or index: sections are read until the bytes run out. The
  // decompressor consumes a tail too short for a header and leaves the section empty, so the
  // tail shows as an empty last section and the loop ends. A stream that reads as its bytes
  // arrive reads one byte ahead to tell whether another section follows, and its size grows
  // as it is read.
  // Inside a section, the share of its stored bytes that the output decoded so far is of the
  // whole output. The reader has read the payload before it decodes, so the section ends at
  // the source's position. The product is below 2^63: the section holds less than 2^31 + 10
  // bytes, and its output less than 2^31.
  std::int64_t at = start;
  TCodecProgress inside;
  if (progress) {
    inside = [&](std::int64_t done, std::int64_t total) {
      if (done >= total) return;  // the section's end is told once it is taken
      progress(at - start + (source.Position() - at) * done / total, source.Size() - start);
    };
  }
  for (int index = 0; !source.AtEnd(); ++index) {
    // On an error the bytes being filled go with this frame; the sections before are taken.
    TMemoryStream bytes;
    at = source.Position();
    UnpackNextSection(source, bytes, inside);
    take(index, std::make_unique<TDatSection>(bytes.Release()));
    if (progress) progress(source.Position() - start, source.Size() - start);
  }
}

bool HoldsSections(std::span<const std::uint8_t> bytes, int count) {
  TMemoryStream stream;
  stream.Write(bytes);
  stream.Seek(0);
  int read = 0;
  try {
    ScanDatFile(stream, [&](int, std::unique_ptr<TDatSection>) { ++read; });
  } catch (const Exception&) {
    return false;
  }
  return read == count;
}

void ReadDatFile(TStream& source, TSections& sections, const TProgress& progress) {
  ScanDatFile(
      source,
      [&](int, std::unique_ptr<TDatSection> section) {
        static_cast<void>(sections.Add(std::move(section)));
      },
      progress);
}

namespace {

// A section at least this large is compressed on every thread by itself: spread over its
// chunks, the threads finish it sooner than one thread would, and it holds less memory.
constexpr std::int64_t kLargeSection = std::int64_t{1} << 20;
// Smaller sections go to the workers in groups of about this many bytes, so that handing work
// over costs little next to the work, even for many sections of a few kilobytes.
constexpr std::int64_t kGroupBytes = 128 * 1024;

// A large section written as it is compressed goes to the target in stretches of at least
// this many bytes.
constexpr std::size_t kWriteStretch = std::size_t{1} << 20;

// The least stream each thread of a read-back takes.
constexpr std::int64_t kStreamPerCheckThread = 64 * 1024;

// One section compressed, and handed to the hook that may damage it.
std::unique_ptr<TMemoryStream> Pack(int index, const TDatSection& section,
                                    TDosDatCompressor& compressor,
                                    const TPackedSectionHook& before_check) {
  // The compressor takes the section's bytes where they are; a section is always whole.
  auto packed = std::make_unique<TMemoryStream>();
  packed->Assign(compressor.PackSectionBytes(section.Bytes()));
  if (before_check) before_check(index, *packed);
  return packed;
}

// Whether the section compressed by `compressor` gives its bytes back. Whatever the compressor
// did, a section that does not is never saved: the user's data would be lost the next time the
// file is opened. A section compressed on several threads is read back on them too, a part of
// its stream each; as reading is fast, a thread pays for its start only with a good share of
// the stream (a megabyte of zeros, twelve kilobytes of stream, reads back sooner on one).
bool GivesItsBytesBack(const TDatSection& section, const TMemoryStream& packed,
                       const TDosDatCompressor& compressor, int threads) {
  const int check_threads = static_cast<int>(std::min<std::int64_t>(
      threads, static_cast<std::int64_t>(packed.Bytes().size()) / kStreamPerCheckThread));
  return SectionDecodesTo(packed.Bytes(), section.Bytes(), compressor.StreamParts(), check_threads);
}

// One section compressed and read back.
std::unique_ptr<TMemoryStream> PackAndCheck(int index, const TDatSection& section, int threads,
                                            const TPackedSectionHook& before_check,
                                            const TCodecProgress& progress = {}) {
  TDosDatCompressor compressor({.threads = threads});
  compressor.SetProgress(progress);
  auto packed = Pack(index, section, compressor, before_check);
  if (!GivesItsBytesBack(section, *packed, compressor, threads)) throw ESectionCheckError(index);
  return packed;
}

// A large section being compressed and written, and then read back.
struct TLargeSection {
  explicit TLargeSection(int threads) : compressor({.threads = threads}) {}
  TDosDatCompressor compressor;
  std::unique_ptr<TMemoryStream> packed;
};

// One large section into a target that a failed save throws away. Its payload is written as
// the compressor finishes it, behind a header left blank until the end, and each stretch is
// sent on its way to the disk at once, so that the writing and the disk go on beside the
// compressing and the save's sync finds little left to wait for. The section is then read
// back (on several threads beside the last write) before the save goes on, or, given
// `pending`, left to be read back while the save syncs its file; when it does not give its
// bytes back the save fails and the target goes.
void PackWriteAndCheck(int index, const TDatSection& section, int threads,
                       const TPackedSectionHook& before_check, const TCodecProgress& progress,
                       TStream& target, TPendingCheck* pending) {
  const auto large = std::make_shared<TLargeSection>(threads);
  TDosDatCompressor& compressor = large->compressor;
  compressor.SetProgress(progress);
  const std::int64_t start = target.Position();
  // Payload bytes written so far; 0 while nothing is, not even the blank header.
  std::size_t sent = 0;
  // Not with a hook, which may change the section after it is compressed (tests): the target
  // must get the bytes that are read back.
  if (!before_check) {
    compressor.SetPayloadSoFar([&](std::span<const std::uint8_t> payload) {
      if (payload.size() - sent < kWriteStretch) return;
      if (sent == 0) target.Write(std::array<std::uint8_t, format::kHeaderSize>{});
      target.Write(payload.subspan(sent));
      sent = payload.size();
      target.StartWriteBack();
    });
  }
  large->packed = Pack(index, section, compressor, before_check);
  const TMemoryStream& packed = *large->packed;
  const auto write = [&] {
    const std::span<const std::uint8_t> bytes = packed.Bytes();
    if (sent == 0) {
      target.Write(bytes);
    } else {
      // The rest of the payload, then the header in its place.
      target.Write(bytes.subspan(format::kHeaderSize + sent));
      target.Seek(start);
      target.Write(bytes.first(format::kHeaderSize));
      target.Seek(start + static_cast<std::int64_t>(bytes.size()));
    }
    target.StartWriteBack();
  };
  if (threads <= 1) {
    write();
    if (!GivesItsBytesBack(section, packed, compressor, 1)) throw ESectionCheckError(index);
    return;
  }
  // The read-back reads only the section, the compressed section and the compressor's parts,
  // which stay as they are until it is waited for, on every way out.
  std::future<bool> check =
      std::async(std::launch::async, [&section, &packed, &compressor, threads] {
        return GivesItsBytesBack(section, packed, compressor, threads);
      });
  try {
    write();
  } catch (...) {
    check.wait();
    throw;
  }
  if (pending != nullptr) {
    pending->Leave(large, std::move(check), index);
    return;
  }
  if (!check.get()) throw ESectionCheckError(index);
}

// Sections next to each other in the list, compressed by one worker: those packed, in order,
// and the error that stopped the group, if one did. A large section is a group of its own,
// left for its turn.
struct TGroup {
  int first = 0;
  int end = 0;
  bool large = false;
  std::vector<std::unique_ptr<TMemoryStream>> packed;
  std::exception_ptr error;
};

std::vector<TGroup> GroupsOf(const TSections& sections) {
  std::vector<TGroup> groups;
  std::int64_t bytes = 0;
  for (int i = 0; i < sections.Count(); ++i) {
    const std::int64_t size = sections.Items(i).Size();
    const bool large = size >= kLargeSection;
    if (groups.empty() || large || groups.back().large || bytes >= kGroupBytes) {
      TGroup& group = groups.emplace_back();
      group.first = i;
      group.large = large;
      bytes = 0;
    }
    groups.back().end = i + 1;
    bytes += size;
  }
  return groups;
}

}  // namespace

TPendingCheck::~TPendingCheck() {
  if (result_.valid()) result_.wait();
}

void TPendingCheck::Finish() {
  if (!result_.valid()) return;
  const bool gives = result_.get();
  owned_.reset();
  if (!gives) throw ESectionCheckError(index_);
}

void TPendingCheck::Leave(std::shared_ptr<void> owned, std::future<bool> result, int index) {
  Finish();
  owned_ = std::move(owned);
  result_ = std::move(result);
  index_ = index;
}

void WriteDatFile(const TSections& sections, TStream& target, const TWriteProgress& progress,
                  const TPackedSectionHook& before_check, const TWriteOptions& options) {
  const int count = sections.Count();
  const int threads = options.threads > 0 ? options.threads : ThreadCount();
  std::int64_t total = 0;
  for (int i = 0; i < count; ++i) total += sections.Items(i).Size();
  // The sections written, and their input bytes.
  int written = 0;
  std::int64_t done = 0;
  const auto write = [&](int index, const TMemoryStream& packed) {
    target.Write(packed.Bytes());
    written = index + 1;
    done += sections.Items(index).Size();
    if (progress) progress(written, done, total);
  };
  // Inside a section compressed on the calling thread, its bytes compressed so far; its end is
  // told once it is written.
  TCodecProgress inside;
  if (progress) {
    inside = [&](std::int64_t section_done, std::int64_t section_total) {
      if (section_done < section_total) progress(written, done + section_done, total);
    };
  }
  // A large section into a target that a failed save throws away: written while it is read
  // back.
  const auto write_large = [&](int index) {
    // The last section's read-back may go on after the write returns.
    TPendingCheck* const pending = index == count - 1 ? options.pendingCheck : nullptr;
    PackWriteAndCheck(index, sections.Items(index), threads, before_check, inside, target, pending);
    written = index + 1;
    done += sections.Items(index).Size();
    if (progress) progress(written, done, total);
  };
  const auto overlaps = [&](int index) {
    return options.discardedOnError && sections.Items(index).Size() >= kLargeSection;
  };
  if (threads == 1) {
    for (int i = 0; i < count; ++i) {
      if (overlaps(i)) {
        write_large(i);
      } else {
        write(i, *PackAndCheck(i, sections.Items(i), 1, before_check, inside));
      }
    }
    return;
  }
  std::vector<TGroup> groups = GroupsOf(sections);
  // A worker per thread, each a group ahead at most: memory holds the groups being compressed
  // and those waiting to be written, whatever the number of sections.
  RunInOrder<TGroup*>(
      static_cast<std::int64_t>(groups.size()), threads, threads,
      [&](int, std::int64_t g) {
        TGroup& group = groups[static_cast<std::size_t>(g)];
        if (group.large) return &group;
        // The sections before a failing one are still written, as on one thread.
        try {
          for (int i = group.first; i < group.end; ++i) {
            group.packed.push_back(PackAndCheck(i, sections.Items(i), 1, before_check));
          }
        } catch (...) {
          group.error = std::current_exception();
        }
        return &group;
      },
      [&](std::int64_t, TGroup*& group) {
        if (group->large) {
          if (overlaps(group->first)) {
            write_large(group->first);
          } else {
            write(group->first, *PackAndCheck(group->first, sections.Items(group->first), threads,
                                              before_check, inside));
          }
          return;
        }
        for (std::size_t k = 0; k < group->packed.size(); ++k) {
          write(group->first + static_cast<int>(k), *group->packed[k]);
          group->packed[k].reset();
        }
        if (group->error) std::rethrow_exception(group->error);
      });
}

}  // namespace dat
