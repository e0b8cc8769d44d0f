// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// How far the compressor or the reader has got in one section, for a progress line that
// moves inside a large section. Told on the thread that called it, in order: `done` bytes of
// the section's `total` (the input the compressor takes, the output the reader gives), rising
// by about kProgressStep between calls, and once more with done == total when the section is
// complete. A section compresses to the same bytes whether anyone listens or not.
#include <cstdint>
#include <functional>

namespace dat {

using TCodecProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Bytes between two calls: a megabyte takes a few milliseconds to compress and less to read,
// so a call costs nothing next to the work between calls, and a line redrawn a few times a
// second still moves smoothly.
inline constexpr std::int64_t kProgressStep = std::int64_t{1} << 20;

// Calls a progress about every kProgressStep bytes: Passed(position) from a walk that moves
// forward, at its own pace, reports only where a step's worth was passed since the last call
// and never the end itself (the caller reports that once the section is complete). Without a
// progress it does nothing.
class TProgressSteps {
 public:
  TProgressSteps(const TCodecProgress* progress, std::int64_t total)
      : progress_(progress != nullptr && *progress ? progress : nullptr), total_(total) {}

  [[nodiscard]] bool Listening() const { return progress_ != nullptr; }

  void Passed(std::int64_t position) {
    if (progress_ == nullptr || position < next_ || position >= total_) return;
    next_ = position + kProgressStep;
    (*progress_)(position, total_);
  }

 private:
  const TCodecProgress* progress_;
  std::int64_t total_;
  std::int64_t next_ = kProgressStep;
};

}  // namespace dat
