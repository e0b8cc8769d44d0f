// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Writing one byte string as one compressed section.
//
// The encoding is greedy and fixed: at each step a long copy if one is found, else a copy of
// 4, 3 or 2 bytes (in that order, even when a shorter kind is nearer), else one literal.
// Literals are written as they come; the header of their run follows them in the stream,
// written before the next copy, when 264 have gathered, or at the end. Which repeat each step
// takes is the match finder's answer, and every match finder gives the same answers, so a
// given input always gives the same section bytes.
//
// On several threads. The step taken at a position depends on nothing but the input from
// there on (the match finder's answers are fixed by the position and the input; the room
// before the end counts from the input's end, which every thread sees), never on the steps
// before it. The one thing the steps before decide is where literal run headers go, and
// that is settled only when the bits are written. So a large input is cut into chunks, and
// each thread walks the greedy steps of a chunk from the chunk's start on its own. The true
// walk, coming from the chunk before, usually enters a chunk inside one of its steps, not at
// the chunk's start; from that point it is walked step by step until it lands where one of
// the chunk's own steps starts (any byte of a run of literals is such a start), and from
// there on the two walks are one and the same, so the rest of the chunk's steps is taken as
// it is. The bits are written in order, as the one-thread walk writes them: each chunk's
// thread writes those of its steps after its first copy some way into the chunk (no literal
// run is open after a copy, so they are the true stream's bits), and the true walk writes
// the steps up to that copy and then appends the chunk's bits to the stream.
//
// In a long periodic stretch (a run of one byte behind one other byte, say) every step has
// the same length, and a chunk's walk may stay out of step with the true walk to its end.
// When the true walk has gone a short way into a chunk without meeting it, it walks on alone
// with a finder of the one-thread walk's block size, and leaves the next chunks (twice as many
// as there are threads) to itself before the threads try again; so such an input costs about
// what one thread takes.
//
// Starting the threads costs something too, so where the compressor chooses the chunks the
// calling thread walks alone first, and starts the threads, on the chunks from the one it has
// reached, only once its speed says that the rest would take it longer than that cost. A run
// of one byte or a small section is then walked on the calling thread alone. The clock decides
// where the threads start; the steps, and so the bytes, do not depend on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "codec/codec_progress.h"
#include "codec/internal/bit_writer.h"
#include "codec/match_finder.h"
#include "codec/stream_part.h"
#include "platform/byte_buffer.h"
#include "platform/stream.h"

namespace dat {

// Told, on the calling thread, as the walk goes on, the payload's bytes that are final so far:
// from its first byte, a longer stretch each time (about every kProgressStep input bytes on one
// thread, every chunk on several), valid during the call only. For a caller that writes a
// large section while it is compressed.
using TPayloadSoFar = std::function<void(std::span<const std::uint8_t> payload)>;

struct TPackOptions {
  // Threads that walk one section; 1 walks it on the calling thread alone.
  int threads = 1;
  // Input bytes per chunk on several threads; 0 lets the compressor choose. Tests make it
  // tiny so that chunk edges fall everywhere.
  std::int32_t chunkSize = 0;
  // How far the calling thread walks alone before the threads start: -1 lets the compressor
  // decide by that walk's speed (the threads start once they pay) where it chooses the chunks,
  // and starts them at once where the chunks are given. Tests set it to start them anywhere.
  std::int32_t threadsAfter = -1;
};

class TDosDatCompressor {
 public:
  // The program's compressor, with the fast exact match finder.
  explicit TDosDatCompressor(const TPackOptions& options = {});
  // A compressor that searches with `finder` (tests compare searches through it). On several
  // threads the chunks are walked with the fast search under the finder's limits, and the
  // steps between them with `finder` itself.
  explicit TDosDatCompressor(std::unique_ptr<TMatchFinder> finder,
                             const TPackOptions& options = {});
  ~TDosDatCompressor();
  TDosDatCompressor(const TDosDatCompressor&) = delete;
  TDosDatCompressor& operator=(const TDosDatCompressor&) = delete;

  // Compresses everything from the source's position to its end and writes one section at
  // the target's position. Returns the section's size (payload + 10). EReadError when the
  // source delivers less than it holds, EOutOfMemory when the buffers do not fit, and the
  // codec's "too large" error when the sizes do not fit the header; then nothing is written.
  // The target's own write errors pass through and may leave part of a section behind. The
  // bytes of a memory stream are compressed where they are, without a copy.
  std::int32_t PackSection(TStream& source, TStream& target);
  // The same for bytes in memory.
  std::int32_t PackSection(std::span<const std::uint8_t> input, TStream& target);
  // The whole section, header and payload, in one buffer.
  [[nodiscard]] TByteBuffer PackSectionBytes(std::span<const std::uint8_t> input);
  // After PackSectionBytes on several threads: parts of the section's stream, from its first
  // output byte and stream bit to its last, that each give their part of the output on their
  // own (a token ends at each part's edge), so that the section can be read back on several
  // threads too. Empty after a walk on one thread.
  [[nodiscard]] const std::vector<TStreamPart>& StreamParts() const { return parts_; }
  // Told how many input bytes each section's walk has passed (codec_progress.h), on the
  // calling thread, on one thread or several; none by default.
  void SetProgress(TCodecProgress progress) { progress_ = std::move(progress); }
  // Told the payload's final bytes as they come; the section PackSectionBytes returns holds the
  // same bytes.
  void SetPayloadSoFar(TPayloadSoFar hook) { payload_so_far_ = std::move(hook); }

 private:
  void Encode(std::span<const std::uint8_t> input);
  void Release();

  std::unique_ptr<TMatchFinder> Finder;
  TPackOptions options_;
  std::vector<TStreamPart> parts_;
  TCodecProgress progress_;
  TPayloadSoFar payload_so_far_;
  // The payload of one PackSection, released when it ends. The bit writer keeps its own
  // position (OutIndex, FreeBits) and room: its buffer is sized once from the proven bound on
  // the payload (bit_writer.h), and every store checks that room, so the compressor tracks
  // neither while the payload outgrows the input.
  TBitWriter Output;
};

// One section through a compressor made for it alone.
void PackSectionTo(TStream& source, TStream& target);

// The most bytes one section can hold: the header stores its sizes as signed 32-bit numbers.
inline constexpr std::int64_t kLargestSectionInput = 0x7FFF'FFFF;
// ETooLarge, with the message the compressor gives, when `size` bytes cannot become one
// section: for a file whose size is known, so it is refused before it is read.
void CheckSectionInputSize(std::int64_t size);

}  // namespace dat
