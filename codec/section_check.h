#pragma once
// Reading back what the compressor wrote. A save checks every section this way before it
// goes to the file, so a compressor fault can never be saved as a section that does not
// give its bytes back.
#include <cstdint>
#include <span>

namespace dat {

// True when `section`, one whole section (header and payload, nothing after it), decodes
// with the program's reader to exactly `bytes`, checksum included. False on any damage; only
// a failed allocation (EOutOfMemory) is raised.
[[nodiscard]] bool SectionDecodesTo(std::span<const std::uint8_t> section,
                                    std::span<const std::uint8_t> bytes);

}  // namespace dat
