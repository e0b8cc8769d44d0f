#pragma once
// Writing one byte string as one compressed section.
#include <cstdint>

#include "platform/stream.h"

namespace dat {

class TDosDatCompressor {
 public:
  // Compresses everything from the source's position to its end and writes one section at
  // the target's position. Returns the section's size (payload + 10).
  std::int32_t PackSection(TStream& source, TStream& target);
};

// One section through a compressor made for it alone.
void PackSectionTo(TStream& source, TStream& target);

}  // namespace dat
