#include "document/dat_file.h"

#include <memory>

#include "codec/compressor.h"
#include "codec/decompressor.h"
#include "codec/section_check.h"
#include "document/document_texts.h"
#include "document/section_kind.h"
#include "platform/format.h"

namespace dat {

ESectionCheckError::ESectionCheckError(int index)
    : Exception(Format(texts::kSectionNotCompressed, {ZeroPad(index + 1, 2)})), index_(index) {}

void ScanDatFile(TStream& source, const TSectionSink& take, const TProgress& progress) {
  const std::int64_t start = source.Position();
  const std::int64_t total = source.Size() - start;
  // The file has no count or index: sections are read until the bytes run out. The
  // decompressor consumes a tail too short for a header and leaves the section empty, so the
  // tail shows as an empty last section and the loop ends.
  for (int index = 0; source.Position() < source.Size(); ++index) {
    auto section = std::make_unique<TDatSection>();
    // On an error the section being filled goes with this frame; those before are taken.
    UnpackNextSection(source, *section);
    take(index, std::move(section));
    if (progress) progress(source.Position() - start, total);
  }
}

void ReadDatFile(TStream& source, TSections& sections, const TProgress& progress) {
  ScanDatFile(
      source,
      [&](int, std::unique_ptr<TDatSection> section) {
        static_cast<void>(sections.Add(std::move(section)));
      },
      progress);
}

void WriteDatFile(TSections& sections, TStream& target, const TProgress& progress,
                  const TPackedSectionHook& beforeCheck) {
  const int count = sections.Count();
  for (int i = 0; i < count; ++i) {
    TDatSection& section = sections.Items(i);
    // The compressor takes the bytes from the position on; a section is always whole.
    section.Seek(0);
    TMemoryStream packed;
    PackSectionTo(section, packed);
    if (beforeCheck) beforeCheck(i, packed);
    // Whatever the compressor did, a section that does not give its bytes back is never
    // written: the user's data would be lost the next time the file is opened.
    if (!SectionDecodesTo(packed.Bytes(), section.Bytes())) throw ESectionCheckError(i);
    target.Write(packed.Bytes());
    if (progress) progress(i + 1, count);
  }
}

}  // namespace dat
