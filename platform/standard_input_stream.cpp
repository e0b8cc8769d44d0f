// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/standard_input_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/standard_streams.h"

namespace dat {

namespace {

// What one read from standard input asks for at most.
constexpr std::int64_t kChunk = 64 * 1024;

}  // namespace

void TStandardInputStream::Seek(std::int64_t offset) {
  if (offset < start_) throw std::logic_error("standard input: the bytes there were dropped");
  position_ = offset;
}

std::size_t TStandardInputStream::Read(std::span<std::uint8_t> buffer) {
  if (position_ < start_) throw std::logic_error("standard input: the bytes there were dropped");
  Fill(position_ + static_cast<std::int64_t>(buffer.size()));
  if (position_ >= Size()) return 0;
  const auto count = static_cast<std::size_t>(
      std::min(static_cast<std::int64_t>(buffer.size()), Size() - position_));
  std::memcpy(buffer.data(), held_.data() + (position_ - start_), count);
  position_ += static_cast<std::int64_t>(count);
  return count;
}

void TStandardInputStream::Write(std::span<const std::uint8_t> /*bytes*/) {
  throw std::logic_error("standard input cannot be written");
}

void TStandardInputStream::ReadAhead(std::int64_t count) {
  Fill(position_ + count);
}

std::span<const std::uint8_t> TStandardInputStream::HeldBytes(std::int64_t count) const {
  if (count < 0 || position_ < start_ || position_ + count > Size()) return {};
  return std::span<const std::uint8_t>(held_).subspan(static_cast<std::size_t>(position_ - start_),
                                                      static_cast<std::size_t>(count));
}

void TStandardInputStream::Fill(std::int64_t end) {
  if (behind_ == TBehind::Drop && position_ > start_) {
    const std::int64_t behind = std::min(position_, Size()) - start_;
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(behind));
    start_ += behind;
  }
  try {
    while (!ended_ && Size() < end) {
      // Bytes that the reader skips (a payload it does not decode) and will not come back to
      // pass through the buffer, which holds nothing else then, and are dropped.
      const bool skipping = behind_ == TBehind::Drop && Size() < position_;
      const std::int64_t until = skipping ? position_ : end;
      // At most what the reader asked for: a header's claim, which the header's check keeps
      // below 2 GiB, or a read of its own size. Reserving it at once costs address space only:
      // pages are touched as the bytes arrive, and a stream that ends early leaves the rest
      // untouched. Kept bytes grow by half at least, so that many small steps copy little.
      const std::size_t needed = held_.size() + static_cast<std::size_t>(until - Size());
      if (!skipping && needed > held_.capacity()) {
        held_.reserve(std::max(needed, held_.capacity() + held_.capacity() / 2));
      }
      const std::size_t before = held_.size();
      const auto step = static_cast<std::size_t>(std::min(kChunk, until - Size()));
      held_.resize(before + step);
      std::size_t count = 0;
      try {
        count = ReadStandardInput(std::span(held_).subspan(before, step));
      } catch (...) {
        held_.resize(before);
        throw;
      }
      held_.resize(before + count);
      ended_ = count < step;
      if (skipping) {
        start_ += static_cast<std::int64_t>(count);
        held_.clear();
      }
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  } catch (const std::length_error&) {
    throw EOutOfMemory();
  }
}

}  // namespace dat
