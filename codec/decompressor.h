#pragma once
// Reading one compressed section back into its bytes.
#include <cstdint>

#include "platform/errors.h"
#include "platform/stream.h"

namespace dat {

// Damaged section data: a token that would read before the payload's first byte, write
// outside the output or copy from outside it, or a header that cannot describe a section.
class EDecompressError : public Exception {
 public:
  using Exception::Exception;
};

class TDosDatDecompressor {
 public:
  // Reads exactly one section at the source's position and writes its bytes into the target
  // at the target's position. Returns the number of bytes written, or 0 when fewer than 10
  // bytes (a header) were left; those are consumed. Writes nothing to the target unless the
  // whole section decoded and its checksum matched.
  std::int32_t UnpackSection(TStream& source, TStream& target);
};

// One section through a decompressor made for it alone; the byte count is not needed.
void UnpackNextSection(TStream& source, TStream& target);

}  // namespace dat
