// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The greedy walk of one input on several threads, chunk by chunk, giving the bits that the
// walk on one thread gives (compressor.h tells how).
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "codec/codec_progress.h"
#include "codec/internal/bit_writer.h"
#include "codec/match_finder.h"
#include "codec/stream_part.h"

namespace dat {

// The chunk size the compressor chooses for `size` bytes on `threads` threads.
[[nodiscard]] std::int32_t AutoChunkSize(std::int32_t size, int threads);

// Walks `input` on `threads` threads in chunks of `chunk` bytes and writes its tokens to
// `output`, with `finder` for the true walk and finders of the program's kind, under its
// limits, for the chunks; notes a point in each chunk after the first where a token ends
// (`parts`, whose ends the caller fills in). The true walk goes `threads_after` bytes alone
// before the threads start: 0 starts them at once, -1 when they pay. The program's own finder
// (TChainMatchFinder) also walks across the chunks' edges with a short-block finder of its
// kind; any other finder walks them itself. `progress`, when there is one, is told how far
// the true walk has got, on the calling thread, chunk by chunk in order; `payload_so_far`, when
// there is one, the output's final bytes after each chunk.
void EncodeInChunks(
    std::span<const std::uint8_t> input, TMatchFinder& finder, TBitWriter& output,
    std::vector<TStreamPart>& parts, int threads, std::int32_t chunk, std::int32_t threads_after,
    const TCodecProgress* progress = nullptr,
    const std::function<void(std::span<const std::uint8_t>)>* payload_so_far = nullptr);

}  // namespace dat
