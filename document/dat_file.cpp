#include "document/dat_file.h"

#include <memory>

#include "codec/compressor.h"
#include "codec/decompressor.h"

namespace dat {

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

void WriteDatFile(TSections& sections, TStream& target, const TProgress& progress) {
  const int count = sections.Count();
  for (int i = 0; i < count; ++i) {
    TDatSection& section = sections.Items(i);
    // The compressor takes the bytes from the position on; a section is always whole.
    section.Seek(0);
    PackSectionTo(section, target);
    if (progress) progress(i + 1, count);
  }
}

}  // namespace dat
