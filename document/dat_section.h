#pragma once
// One section of a DAT file: the uncompressed bytes of one file, in memory, with a position.
#include "platform/memory_stream.h"

namespace dat {

class TDatSection : public TMemoryStream {};

}  // namespace dat
