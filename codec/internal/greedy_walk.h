// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The compressor's greedy choice at each step (compressor.h): a long copy if the finder has
// one, else a copy of 4, 3 or 2 bytes, else one literal. The sink takes each step: the token
// writer writes its bits, the chunked encoding's recorder keeps it for later.
#include <cstdint>

#include "codec/match_finder.h"

namespace dat {

// The greedy walk from `position` until it reaches `stop` (at least one step); returns where
// its last step ends. The finder's own type is used, so the program's finder is called
// directly (and inlined) rather than through the interface.
template <typename TFinder, typename TSink>
std::int32_t Walk(TFinder& finder, std::int32_t position, std::int32_t stop, TSink& sink) {
  do {
    if constexpr (requires { finder.NoCandidateAt(position); }) {
      // Most steps on incompressible input: one look at the chains settles all four searches.
      if (finder.NoCandidateAt(position)) {
        if constexpr (requires { finder.NoCandidateRun(position, stop); }) {
          // And the positions after it that have no candidate either are literals too, taken
          // together: no search, and their bits written a word at a time. A lone one (most of
          // them in level-like data) is written as any literal is.
          const std::int32_t count = finder.NoCandidateRun(position, stop);
          if (count == 1) {
            sink.Literal(position);
          } else {
            sink.Literals(position, count);
          }
          position += count;
        } else {
          sink.Literal(position);
          position += 1;
        }
        continue;
      }
    }
    if (const TLongMatch match = finder.FindLongMatch(position); match.distance != 0) {
      sink.LongCopy(match.distance, match.length);
      position += match.length;
    } else if (const std::int32_t d4 = finder.FindShortMatch(position, 4); d4 != 0) {
      sink.template ShortCopy<4>(d4);
      position += 4;
    } else if (const std::int32_t d3 = finder.FindShortMatch(position, 3); d3 != 0) {
      sink.template ShortCopy<3>(d3);
      position += 3;
    } else if (const std::int32_t d2 = finder.FindShortMatch(position, 2); d2 != 0) {
      sink.template ShortCopy<2>(d2);
      position += 2;
    } else {
      sink.Literal(position);
      position += 1;
    }
  } while (position < stop);
  return position;
}

}  // namespace dat
