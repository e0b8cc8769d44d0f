#pragma once
// A whole DAT file: its sections read one after another until the end, or written back in
// list order with nothing before, between or after them.
#include <cstdint>
#include <functional>

#include "document/sections.h"
#include "platform/stream.h"

namespace dat {

// Called after each section with the work done so far and the whole of it.
using TProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Appends every section from the source's position to its end. A tail of 1 to 9 bytes becomes
// an empty last section. On an error the section being read is dropped, those before it stay
// appended, and the error goes on to the caller. Progress counts the source's bytes from the
// position it started at.
void ReadDatFile(TStream& source, TSections& sections, const TProgress& progress = {});

// Writes every section, from its start, in list order. Progress counts sections.
void WriteDatFile(TSections& sections, TStream& target, const TProgress& progress = {});

}  // namespace dat
