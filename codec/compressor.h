#pragma once
// Writing one byte string as one compressed section.
//
// The encoding is greedy and fixed: at each step a long copy if one is found, else a copy of
// 4, 3 or 2 bytes (in that order, even when a shorter kind is nearer), else one literal.
// Literals are written as they come; the header of their run follows them in the stream,
// written before the next copy, when 264 have gathered, or at the end. Which repeat each step
// takes is the match finder's answer, and every match finder gives the same answers, so a
// given input always gives the same section bytes.
#include <cstdint>
#include <memory>
#include <vector>

#include "codec/bit_writer.h"
#include "codec/match_finder.h"
#include "platform/stream.h"

namespace dat {

class TDosDatCompressor {
 public:
  // The program's compressor, with the fast exact match finder.
  TDosDatCompressor();
  // A compressor that searches with `finder` (tests compare searches through it).
  explicit TDosDatCompressor(std::unique_ptr<TMatchFinder> finder);
  ~TDosDatCompressor();
  TDosDatCompressor(const TDosDatCompressor&) = delete;
  TDosDatCompressor& operator=(const TDosDatCompressor&) = delete;

  // Compresses everything from the source's position to its end and writes one section at
  // the target's position. Returns the section's size (payload + 10). EReadError when the
  // source delivers less than it holds, EOutOfMemory when the buffers do not fit, and the
  // codec's "too large" error when the sizes do not fit the header; then nothing is written.
  // The target's own write errors pass through and may leave part of a section behind.
  std::int32_t PackSection(TStream& source, TStream& target);

 private:
  // Runs the greedy walk with the finder's own type, so the program's finder is called
  // directly (and inlined) rather than through the interface.
  void EncodeAll();
  template <typename TFinder>
  void EncodeAll(TFinder& finder);
  template <typename TFinder>
  [[nodiscard]] TLongMatch FindLongMatch(TFinder& finder) {
    return finder.FindLongMatch(Position);
  }
  template <typename TFinder>
  [[nodiscard]] std::int32_t FindShortMatch(TFinder& finder, std::int32_t length) {
    return finder.FindShortMatch(Position, length);
  }
  // The literal step: the byte goes out now, its run's header later.
  void PutLiteral();
  void FlushLiterals();
  void PutBits(int count, std::uint32_t value) { Output.PutBits(count, value); }
  void Release();

  std::unique_ptr<TMatchFinder> Finder;
  // The working state of one PackSection; the buffers are released when it ends. OutIndex
  // and FreeBits are kept by the bit writer; its buffer is sized once from the proven bound
  // on the payload (bit_writer.h) and checks its room on every store, so no OutCapacity needs
  // tracking while the payload outgrows the input.
  std::int32_t LastIndex = -1;
  std::int32_t Position = 0;
  std::uint16_t PendingLiterals = 0;
  TBitWriter Output;
  std::vector<std::uint8_t> Input;
};

// One section through a compressor made for it alone.
void PackSectionTo(TStream& source, TStream& target);

}  // namespace dat
