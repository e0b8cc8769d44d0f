#include "document/dat_file.h"

#include <memory>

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
    : Exception(Format(texts::kSectionNotCompressed, {ZeroPad(index + 1, 2)})), index_(index) {}

void ReadDatFile(TStream& source, TSections& sections, const TProgress& progress) {
  const std::int64_t start = source.Position();
  const std::int64_t total = source.Size() - start;
  // The file has no count or index: sections are read until the bytes run out. The
  // decompressor consumes a tail too short for a header and leaves the section empty, so the
  // tail shows as an empty last section and the loop ends.
  while (source.Position() < source.Size()) {
    auto section = std::make_unique<TDatSection>();
    // On an error the section being filled goes with this frame; those before stay.
    UnpackNextSection(source, *section);
    sections.Add(std::move(section));
    if (progress) progress(source.Position() - start, total);
  }
}

namespace {

// A section at least this large is compressed on every thread by itself: spread over its
// chunks, the threads finish it sooner than one thread would, and it holds less memory.
constexpr std::int64_t kLargeSection = std::int64_t{1} << 20;

// One section compressed and read back; nullptr for a large one left for its turn.
using TPacked = std::unique_ptr<TMemoryStream>;

TPacked PackAndCheck(int index, const TDatSection& section, int threads,
                     const TPackedSectionHook& beforeCheck) {
  // The compressor takes the section's bytes where they are; a section is always whole.
  TDosDatCompressor compressor({.Threads = threads});
  auto packed = std::make_unique<TMemoryStream>();
  packed->Assign(compressor.PackSectionBytes(section.Bytes()));
  if (beforeCheck) beforeCheck(index, *packed);
  // Whatever the compressor did, a section that does not give its bytes back is never
  // written: the user's data would be lost the next time the file is opened.
  if (!SectionDecodesTo(packed->Bytes(), section.Bytes())) throw ESectionCheckError(index);
  return packed;
}

}  // namespace

void WriteDatFile(TSections& sections, TStream& target, const TProgress& progress,
                  const TPackedSectionHook& beforeCheck, const TWriteOptions& options) {
  const int count = sections.Count();
  const int threads = options.Threads > 0 ? options.Threads : ThreadCount();
  // A worker per thread, each a section ahead at most: memory holds the sections being
  // compressed and those waiting to be written, whatever their number.
  RunInOrder<TPacked>(
      count, threads, threads,
      [&](int, std::int64_t index) -> TPacked {
        const TDatSection& section = sections.Items(static_cast<int>(index));
        if (threads > 1 && section.Size() >= kLargeSection) return nullptr;
        return PackAndCheck(static_cast<int>(index), section, 1, beforeCheck);
      },
      [&](std::int64_t index, TPacked& packed) {
        const int i = static_cast<int>(index);
        if (!packed) packed = PackAndCheck(i, sections.Items(i), threads, beforeCheck);
        target.Write(packed->Bytes());
        packed.reset();
        if (progress) progress(i + 1, count);
      });
}

}  // namespace dat
