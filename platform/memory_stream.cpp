// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/file_stream.h"
#include "platform/large_buffers.h"

namespace dat {

std::int64_t TMemoryStream::Size() const {
  return static_cast<std::int64_t>(bytes_.size());
}

std::int64_t TMemoryStream::Position() const {
  return static_cast<std::int64_t>(position_);
}

// The position may go past the end: Read then returns 0, and a Write that is not empty fills the
// gap with zeros.
void TMemoryStream::Seek(std::int64_t offset) {
  if (offset < 0) throw std::invalid_argument("negative stream position");
  position_ = static_cast<std::size_t>(offset);
}

std::size_t TMemoryStream::Read(std::span<std::uint8_t> buffer) {
  // This check also keeps the unsigned subtraction below from wrapping when the position is past
  // the end.
  if (position_ >= bytes_.size()) return 0;
  const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
  std::memcpy(buffer.data(), bytes_.data() + position_, count);
  position_ += count;
  return count;
}

// A view of the next `count` bytes, which does not move the position. It is all or nothing: with
// 10 bytes held and the position at 8, a count of 2 gives both bytes and a count of 3 gives an
// empty span.
std::span<const std::uint8_t> TMemoryStream::HeldBytes(std::int64_t count) const {
  if (count < 0 || position_ > bytes_.size() ||
      static_cast<std::uint64_t>(count) > bytes_.size() - position_) {
    return {};
  }
  return std::span<const std::uint8_t>(bytes_).subspan(position_, static_cast<std::size_t>(count));
}

void TMemoryStream::Write(std::span<const std::uint8_t> bytes) {
  // Leaves before the gap is filled, so seeking past the end and writing nothing does not lengthen
  // the stream.
  if (bytes.empty()) return;
  const std::size_t end = position_ + bytes.size();
  try {
    if (position_ == bytes_.size()) {
      // Appending, the usual case: each byte is written once.
      bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
      // Moved only once the insert has succeeded, so a failed append leaves the position where it
      // was.
      position_ = end;
      return;
    }
    // A gap before the written bytes reads as zeros.
    if (end > bytes_.size()) bytes_.resize(end, 0);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  } catch (const std::length_error&) {
    throw EOutOfMemory();
  }
  // The buffer now reaches at least to `end`. With 4 bytes held and the position at 6, writing 2
  // bytes has made it 8 long, with bytes 4 and 5 zero.
  std::memcpy(bytes_.data() + position_, bytes.data(), bytes.size());
  position_ = end;
}

void TMemoryStream::Clear() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::Assign(TByteBuffer bytes) {
  bytes_ = std::move(bytes);
  position_ = 0;
}

TByteBuffer TMemoryStream::Release() {
  TByteBuffer bytes = std::move(bytes_);
  // A moved-from buffer need not be empty, so a fresh one is put in its place.
  bytes_ = TByteBuffer();
  position_ = 0;
  return bytes;
}

std::span<std::uint8_t> TMemoryStream::Extend(std::size_t count) {
  const std::size_t start = bytes_.size();
  try {
    bytes_.resize(start + count);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  } catch (const std::length_error&) {
    throw EOutOfMemory();
  }
  return std::span(bytes_).subspan(start);
}

void TMemoryStream::Truncate(std::size_t size) {
  // The position is left alone and may then lie past the new end.
  if (size < bytes_.size()) bytes_.resize(size);
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  TFileStream file(path, TFileStream::TMode::OpenRead);
  // ReadToEnd collects into a buffer of its own, so an error thrown there leaves the old content
  // in place.
  bytes_ = ReadToEnd(file);
  position_ = 0;
}

TByteBuffer ReadToEnd(TStream& source) {
  TByteBuffer content;
  try {
    // The size the system reports is where reading starts, not where it stops.
    content.resize(
        static_cast<std::size_t>(std::max<std::int64_t>(source.Size() - source.Position(), 0)));
    // Filled whole by the read below, unless the source has shrunk since.
    if (content.size() >= kLargePageBuffer) OfferLargePages(content.data(), content.size());
    // Cuts the buffer to the bytes that really came, so that the chunks below follow on without a
    // gap.
    content.resize(source.Read(content));
    std::uint8_t chunk[64 * 1024];
    // Runs until a read returns 0. For a source that claims 0 bytes, all of the content arrives
    // here.
    while (const std::size_t count = source.Read(chunk)) {
      content.insert(content.end(), chunk, chunk + count);
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  } catch (const std::length_error&) {
    throw EOutOfMemory();
  }
  return content;
}

void TMemoryStream::SaveToFile(const std::string& path) const {
  TFileStream file(path, TFileStream::TMode::Create);
  file.Write(bytes_);
  file.Close();
}

}  // namespace dat
