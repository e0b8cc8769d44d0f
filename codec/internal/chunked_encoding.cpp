// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/internal/chunked_encoding.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "codec/bit_format.h"
#include "codec/internal/chain_match_finder.h"
#include "codec/internal/greedy_walk.h"
#include "codec/internal/token_writer.h"
#include "platform/ordered_work.h"

namespace dat {
namespace {

using TPayloadHook = std::function<void(std::span<const std::uint8_t>)>;

// Where the compressor chooses the chunks, the true walk starts alone and starts the threads
// only when they pay (TChunkedEncoding::WalkWhileThreadsDoNotPay): it looks at its speed after
// each slice of this many bytes (on level-like data about 0.15 ms, on a run of one byte a few
// microseconds). Threads cost a fixed time to start (the workers' finders, the wait for the
// first chunk), a little more for each, and something for each chunk (its buffers, its
// hand-over). Measured on runs of zeros, which one thread compresses at 0.42 ns a byte: 1 MiB
// took 0.43 ms on one thread, 0.68 ms on two and 0.75 ms on eight; 4 MiB took 0.9 ms on one
// and 1.3 ms on eight in 48 chunks. So about 0.39 ms, 0.04 ms a thread and 0.01 ms a chunk;
// rounded up here. No input goes faster than a run of one byte: an input so large that even
// at half that time per byte the threads would pay is given them at once.
constexpr std::int32_t kProbeSlice = 8192;
constexpr double kThreadsStartSeconds = 400e-6;
constexpr double kThreadStartSeconds = 50e-6;
constexpr double kChunkSeconds = 20e-6;
constexpr double kFastestSecondsPerByte = 0.2e-9;

// The finder that walks across chunk edges builds its links a short block at a time: each
// walk covers a few steps only.
constexpr std::int32_t kEdgeWalkBlock = 4096;

// One step of a chunk's walk, kept until the bits are written, in four bytes: a chunk's
// steps wait in memory until the true walk reaches it. Literals in a row share one.
struct TToken {
  enum class TKind : std::uint16_t { Literals, LongCopy, Copy4, Copy3, Copy2 };
  static constexpr int kLengthBits = 13;
  static constexpr std::uint16_t kMaxLength = (1 << kLengthBits) - 1;

  TToken(TKind kind, std::int32_t distance, std::int32_t length)
      : distance(static_cast<std::uint16_t>(distance)),
        kindAndLength(
            static_cast<std::uint16_t>(static_cast<std::uint16_t>(kind) << kLengthBits | length)) {}
  [[nodiscard]] TKind Kind() const { return static_cast<TKind>(kindAndLength >> kLengthBits); }
  // The bytes it covers.
  [[nodiscard]] std::int32_t Length() const { return kindAndLength & kMaxLength; }

  std::uint16_t distance;
  std::uint16_t kindAndLength;
};
static_assert(sizeof(TToken) == 4);

// Keeps the steps of a chunk's walk.
class TTokenRecorder {
 public:
  explicit TTokenRecorder(std::vector<TToken>& tokens) : tokens_(tokens) {}

  void Literal(std::int32_t position) { Literals(position, 1); }
  // A run's length sits in the low bits, below its kind (0).
  void Literals(std::int32_t, std::int32_t count) {
    while (count > 0) {
      std::int32_t taken = 0;
      if (!tokens_.empty() && tokens_.back().Kind() == TToken::TKind::Literals &&
          tokens_.back().Length() < TToken::kMaxLength) {
        taken = std::min<std::int32_t>(count, TToken::kMaxLength - tokens_.back().Length());
        tokens_.back().kindAndLength =
            static_cast<std::uint16_t>(tokens_.back().kindAndLength + taken);
      } else {
        taken = std::min<std::int32_t>(count, TToken::kMaxLength);
        tokens_.emplace_back(TToken::TKind::Literals, 0, taken);
      }
      count -= taken;
    }
  }
  void LongCopy(std::int32_t distance, std::int32_t length) {
    tokens_.emplace_back(TToken::TKind::LongCopy, distance, length);
  }
  template <int Length>
  void ShortCopy(std::int32_t distance) {
    constexpr TToken::TKind kKind = Length == 4   ? TToken::TKind::Copy4
                                    : Length == 3 ? TToken::TKind::Copy3
                                                  : TToken::TKind::Copy2;
    tokens_.emplace_back(kKind, distance, Length);
  }

 private:
  std::vector<TToken>& tokens_;
};

// Writes a kept step, from `from` on when the true walk meets it inside a run of literals.
void WriteToken(const TToken& token, std::int32_t at, std::int32_t from, TTokenWriter& writer) {
  switch (token.Kind()) {
    case TToken::TKind::Literals:
      writer.Literals(from, at + token.Length() - from);
      break;
    case TToken::TKind::LongCopy:
      writer.LongCopy(token.distance, token.Length());
      break;
    case TToken::TKind::Copy4:
      writer.ShortCopy<4>(token.distance);
      break;
    case TToken::TKind::Copy3:
      writer.ShortCopy<3>(token.distance);
      break;
    case TToken::TKind::Copy2:
      writer.ShortCopy<2>(token.distance);
      break;
  }
}

// Which chunk a job walks: fixed before any thread starts on it.
struct TChunkJob {
  std::int64_t index = 0;
  std::int32_t start = 0;  // the chunk's first input byte
  std::int32_t stop = 0;   // one past its last
};

// A chunk's own walk, the work of its job: its steps from the chunk's start, and where the
// last one ends. The chunk's thread also writes the bits of the steps after its first copy
// that starts at least kBitsFrom bytes into the chunk, or a quarter of the chunk when that is
// less (so that small chunks in tests take both ways); the true walk has almost always met
// the chunk's by then. After a copy no literal run is open, so those bits are the true
// stream's, only not yet at their place in it. The run still open at the chunk's end goes on
// in the next chunk.
struct TChunkWalk {
  // Not walked: the true walk takes the chunk on its own.
  bool skipped = false;
  std::vector<TToken> tokens;
  std::int32_t end = 0;
  // The copy after which `bits` go on; tokens.size() when the chunk has none.
  std::size_t bitsAfter = 0;
  TBitWriter bits;
  std::uint32_t openRun = 0;
};
constexpr std::int32_t kBitsFrom = 4096;

// The sizes of one chunked encoding, settled before it starts and read by every thread.
struct TChunkPlan {
  TChunkPlan(std::int32_t input_size, int wanted_threads, std::int32_t chunk_size)
      : size(input_size),
        chunk(chunk_size),
        chunks((std::int64_t{input_size} + chunk_size - 1) / chunk_size),
        threads(static_cast<int>(std::min<std::int64_t>(wanted_threads, chunks))),
        block(std::min(chunk_size, TChainMatchFinder::kBlockSize)),
        bitsFrom(std::min(kBitsFrom, chunk_size / 4)),
        aloneAfter(std::min(kEdgeWalkBlock, chunk_size / 4)) {}

  [[nodiscard]] TChunkJob Job(std::int64_t index) const {
    const auto start = static_cast<std::int32_t>(index * chunk);
    const auto stop =
        static_cast<std::int32_t>(std::min<std::int64_t>(size, start + std::int64_t{chunk}));
    return {.index = index, .start = start, .stop = stop};
  }

  std::int32_t size;
  std::int32_t chunk;
  std::int64_t chunks;
  int threads;
  // The block size of the workers' finders.
  std::int32_t block;
  // Where in a chunk its thread starts writing bits (see TChunkWalk).
  std::int32_t bitsFrom;
  // How far the true walk goes into a chunk without meeting its walk before it gives up on
  // it (a quarter of the chunk when that is less, so that small chunks in tests take both
  // ways).
  std::int32_t aloneAfter;
};

// The encoding of one input on several threads. The workers run WalkChunk, each for the chunk
// it is given, touching only the plan, the input and its own finder; the calling thread runs
// AdoptChunk for each chunk in order, and it alone moves the true walk: its position, its
// writer, the output and the noted token ends. The one thing both sides share is the index
// below which chunks are left to the true walk.
class TChunkedEncoding {
 public:
  TChunkedEncoding(std::span<const std::uint8_t> input, TMatchFinder& finder, TBitWriter& output,
                   std::vector<TStreamPart>& parts, int threads, std::int32_t chunk,
                   std::int32_t threads_after, const TCodecProgress* progress,
                   const TPayloadHook* payload_so_far)
      : input_(input),
        plan_(static_cast<std::int32_t>(input.size()), threads, chunk),
        limits_(finder.Limits()),
        threads_after_(threads_after),
        finder_(finder),
        own_finder_(dynamic_cast<TChainMatchFinder*>(&finder)),
        output_(output),
        parts_(parts),
        writer_(output, input.data()),
        steps_(progress, static_cast<std::int64_t>(input.size())),
        payload_so_far_(payload_so_far != nullptr && *payload_so_far ? payload_so_far : nullptr) {
    // Kept steps hold distances in 16 bits (every window is at most 65536) and lengths in 13.
    if (limits_.maxLength > TToken::kMaxLength) {
      throw std::invalid_argument("match length limit too large for several threads");
    }
    // The walk across chunk edges: the program's finder gets a short-block copy of its own
    // kind; any other finder (a test's reference search) walks them itself.
    if (own_finder_ != nullptr) {
      edge_finder_ = std::make_unique<TChainMatchFinder>(limits_, kEdgeWalkBlock);
      edge_finder_->Reset(input);
    }
    workers_.resize(static_cast<std::size_t>(plan_.threads));
  }

  void Run() {
    std::int64_t first = 0;
    const bool pays_surely =
        threads_after_ < 0 && static_cast<double>(plan_.size) * kFastestSecondsPerByte > PayOff();
    if (threads_after_ != 0 && !pays_surely) {
      // The chunks before `first` are behind the true walk. The one it is in is walked from
      // where the true walk stopped, a step's start, so the walks are one from there.
      first = WalkWhileThreadsDoNotPay();
      resume_ = position_;
    }
    if (first < plan_.chunks) {
      chunks_to_walk_ = plan_.chunks - first;
      // A chunk ahead per thread keeps every thread busy while the true walk takes the oldest.
      RunInOrder<TChunkWalk>(
          plan_.chunks - first, plan_.threads, plan_.threads,
          [this, first](int worker, std::int64_t k) { return WalkChunk(worker, first + k); },
          [this, first](std::int64_t k, TChunkWalk& walk) {
            AdoptChunk(JobOf(first + k), walk);
            steps_.Passed(position_);
            if (payload_so_far_ != nullptr) (*payload_so_far_)(output_.WrittenPayload());
          });
    }
    // Every chunk's walk runs to its end, the last one to the input's end.
    if (position_ != plan_.size) throw std::logic_error("chunk walks did not cover the input");
    writer_.Flush();
  }

 private:
  // On a worker: the chunk's own walk, after which it asks for no bit buffer any more.
  TChunkWalk WalkChunk(int worker, std::int64_t index) {
    TChunkWalk walk = WalkChunkSteps(worker, index);
    const std::lock_guard lock(bit_buffers_mutex_);
    // Once every chunk has its buffer, those left over go.
    if (++chunks_walked_ == chunks_to_walk_) bit_buffers_.clear();
    return walk;
  }

  // The chunk's own walk from its start. Its steps are kept up to its first copy that starts
  // at least plan_.bitsFrom bytes into the chunk, and from there on it writes bits.
  TChunkWalk WalkChunkSteps(int worker, std::int64_t index) {
    if (index < walk_alone_until_.load(std::memory_order_relaxed)) {
      TChunkWalk skipped;
      skipped.skipped = true;
      return skipped;
    }
    const TChunkJob job = JobOf(index);
    TChainMatchFinder& finder = WorkerFinder(worker);
    TChunkWalk walk;
    TTokenRecorder recorder(walk.tokens);
    // Every step of this walk starts before bitsFrom (a step is taken only while the walk is
    // short of its stop); one at a time from there until one is a copy.
    std::int32_t at = job.start;
    if (plan_.bitsFrom > 0) {
      at = Walk(finder, at, std::min(job.stop, job.start + plan_.bitsFrom), recorder);
    }
    while (at < job.stop) {
      at = Walk(finder, at, at + 1, recorder);
      if (walk.tokens.back().Kind() != TToken::TKind::Literals) break;
    }
    walk.end = at;
    if (walk.tokens.back().Kind() == TToken::TKind::Literals ||
        at - walk.tokens.back().Length() - job.start < plan_.bitsFrom) {
      // The chunk ends before such a copy: its steps are all kept.
      walk.bitsAfter = walk.tokens.size();
      return walk;
    }
    walk.bitsAfter = walk.tokens.size() - 1;
    walk.bits = TakeBitBuffer();
    // The steps after the copy start before the chunk's stop and each covers at most
    // kMaxLongCopy bytes, so they cover fewer than chunk + kMaxLongCopy bytes; their bits need
    // at most PayloadBound of that (any walk's steps over n bytes do). Every chunk's buffer is
    // given that one size, so that a buffer handed back fits the next chunk as it is. The
    // writer checks every store and grows if the bound were ever short.
    walk.bits.Reset(
        static_cast<std::size_t>(PayloadBound(std::int64_t{plan_.chunk} + format::kMaxLongCopy)));
    if (at < job.stop) {
      TTokenWriter bits(walk.bits, input_.data());
      walk.end = Walk(finder, at, job.stop, bits);
      walk.openRun = bits.OpenRun();
    }
    // The walks meet by that copy or not at all (AdoptChunk), so the steps after it are never
    // kept: a chunk waiting for its turn holds its bits and a few KiB of steps.
    walk.tokens.shrink_to_fit();
    return walk;
  }

  // A bit buffer that an earlier chunk's bits left, or a new one. The chunks' buffers are
  // reused rather than each freshly mapped, filled and unmapped: as many exist at once as
  // chunks are walked or waiting, as before, and each is given back once its bits are in the
  // stream, and freed once no chunk will ask for one (so that they do not add to the memory
  // the output holds at its largest, at the end).
  TBitWriter TakeBitBuffer() {
    const std::lock_guard lock(bit_buffers_mutex_);
    if (bit_buffers_.empty()) return {};
    TBitWriter buffer = std::move(bit_buffers_.back());
    bit_buffers_.pop_back();
    return buffer;
  }
  void GiveBackBitBuffer(TBitWriter& buffer) {
    const std::lock_guard lock(bit_buffers_mutex_);
    if (chunks_walked_ == chunks_to_walk_) {
      buffer.Release();
    } else {
      bit_buffers_.push_back(std::move(buffer));
    }
  }

  // The chunk's job; the chunk that the true walk was in when the threads started begins
  // where it stopped.
  [[nodiscard]] TChunkJob JobOf(std::int64_t index) const {
    TChunkJob job = plan_.Job(index);
    job.start = std::max(job.start, resume_);
    return job;
  }

  // One finder per worker, reused for its chunks (which it takes in increasing order, as the
  // finder's block-wise build likes).
  TChainMatchFinder& WorkerFinder(int worker) {
    auto& finder = workers_[static_cast<std::size_t>(worker)];
    if (!finder) {
      finder = std::make_unique<TChainMatchFinder>(limits_, plan_.block);
      finder->Reset(input_);
    }
    return *finder;
  }

  // On the calling thread, chunk by chunk in order: the true walk has reached the chunk's
  // start or gone past it (each walk runs until it reaches its chunk's end). It steps on
  // until it meets one of the chunk's steps and takes the rest from there, or walks the chunk
  // alone.
  void AdoptChunk(const TChunkJob& job, TChunkWalk& walk) {
    if (walk.skipped) {
      WalkAlone(job.stop);
      return;
    }
    std::int32_t at = job.start;
    std::size_t t = 0;
    while (position_ < walk.end) {
      while (t < walk.tokens.size() && at + walk.tokens[t].Length() <= position_) {
        at += walk.tokens[t++].Length();
      }
      if (t == walk.tokens.size()) {
        // Past the copy after which the chunk's bits go on, and the walks have not met.
        WalkAlone(job.stop);
        break;
      }
      const TToken& token = walk.tokens[t];
      if (at == position_ || token.Kind() == TToken::TKind::Literals) {
        TakeRestOfChunk(job, walk, t, at);
        break;
      }
      StepInto(job);
    }
    std::vector<TToken>().swap(walk.tokens);
    GiveBackBitBuffer(walk.bits);
  }

  // The walks meet at step `t`, which starts at `at`: the rest of the chunk's steps are the
  // true ones. They are written up to the copy after which the chunk's own bits go on (every
  // step when it has none), then those bits follow.
  void TakeRestOfChunk(const TChunkJob& job, const TChunkWalk& walk, std::size_t t,
                       std::int32_t at) {
    const TToken& token = walk.tokens[t];
    WriteToken(token, at, position_, writer_);
    bool noted = job.index == 0;
    // The chunk kept its steps up to the copy after which its bits go on (all of them when it
    // has none), so the last one kept is the last to write.
    const std::size_t last = walk.tokens.size() - 1;
    if (t == last && token.Kind() != TToken::TKind::Literals) {
      noted = noted || NoteTokenEnd(at + token.Length());
    }
    for (at += token.Length(), ++t; t <= last; at += walk.tokens[t++].Length()) {
      WriteToken(walk.tokens[t], at, at, writer_);
      if (!noted) noted = NoteTokenEnd(at + walk.tokens[t].Length());
    }
    if (last == walk.bitsAfter) {
      output_.Append(walk.bits);
      writer_.ContinueRun(walk.openRun);
    }
    position_ = walk.end;
  }

  // The true walk inside one of the chunk's steps: one true step. Once it has gone a short
  // block into the chunk without meeting the chunk's walk (in a long periodic stretch the two
  // may keep the same step length in different places), it walks on with a finder of the
  // one-thread walk's block size, so that such a chunk costs what one thread takes.
  void StepInto(const TChunkJob& job) {
    if (own_finder_ != nullptr && position_ - job.start >= plan_.aloneAfter) {
      // Chunks whose walks start as this one's did are unlikely to be met either: the next
      // few are left to the true walk alone, after which the threads try again.
      walk_alone_until_.store(job.index + 1 + 2 * std::int64_t{plan_.threads},
                              std::memory_order_relaxed);
      position_ = Walk(*own_finder_, position_, position_ + 1, writer_);
    } else if (edge_finder_) {
      position_ = Walk(*edge_finder_, position_, position_ + 1, writer_);
    } else {
      position_ = Walk(finder_, position_, position_ + 1, writer_);
    }
  }

  // The true walk on its own to `stop`, the chunk's end.
  void WalkAlone(std::int32_t stop) {
    if (position_ >= stop) return;
    TrueWalk(stop);
    static_cast<void>(NoteTokenEnd(position_));
  }

  // Starting the threads, and building each one's finder, costs a fraction of a millisecond
  // per thread; an input that one thread compresses in less (a run of one byte, a small
  // section) would be slower on several. So the true walk starts alone, a slice at a time,
  // and starts the threads once the last slice's speed says the rest would take one thread
  // longer than they cost. It returns the chunk the true walk is in then, or the number of
  // chunks when it walked the whole input.
  // Which way is taken depends on the clock; the bytes are the same either way. Where the
  // caller gives a length to walk alone (threads_after_ > 0), the threads start once the walk
  // has gone that far, whatever the clock says.
  std::int64_t WalkWhileThreadsDoNotPay() {
    using TClock = std::chrono::steady_clock;
    const std::int32_t slice_bytes = std::min(kProbeSlice, plan_.chunk);
    bool paid_before = false;
    while (position_ < plan_.size) {
      const std::int32_t from = position_;
      const auto slice_end = static_cast<std::int32_t>(
          std::min<std::int64_t>(plan_.size, std::int64_t{from} + slice_bytes));
      const TClock::time_point start = TClock::now();
      // The first slice with the edge finder, whose first block is a short one: the one-thread
      // finder's first block (64 KiB and its reach) would take longer to build than the
      // threads, where they pay, take for a whole chunk's share.
      if (from == 0 && edge_finder_) {
        position_ = Walk(*edge_finder_, position_, slice_end, writer_);
      } else {
        TrueWalk(slice_end);
      }
      const double slice = std::chrono::duration<double>(TClock::now() - start).count();
      // After the slice is timed: a progress that draws a line is no part of the walk's speed.
      steps_.Passed(position_);
      const double rest_takes =
          slice / (position_ - from) * static_cast<double>(plan_.size - position_);
      // A slice that a page fault or another program held up looks slow: only a clear margin,
      // or two slices in a row, start the threads.
      const bool pays = rest_takes > PayOff();
      const bool start_threads = threads_after_ > 0
                                     ? position_ >= threads_after_
                                     : (pays && paid_before) || rest_takes > 4 * PayOff();
      paid_before = pays;
      if (start_threads) {
        const std::int64_t chunk = position_ / plan_.chunk;
        // In the last chunk no thread could help.
        if (chunk + 1 < plan_.chunks) return chunk;
      }
    }
    return plan_.chunks;
  }

  // How long one thread must be expected to take over the rest of the input for the threads
  // to pay, in seconds: on T threads the rest takes about 1/T of that, plus what they cost.
  [[nodiscard]] double PayOff() const {
    const double threads = plan_.threads;
    const double cost = kThreadsStartSeconds + kThreadStartSeconds * threads +
                        kChunkSeconds * static_cast<double>(plan_.chunks);
    return cost / (1 - 1 / threads);
  }

  // The true walk on its own from where it is to `stop` (at least one step), with the
  // compressor's own finder (before the threads start, through a chunk whose own walk it does
  // not meet, or that no thread walked).
  void TrueWalk(std::int32_t stop) {
    position_ = own_finder_ != nullptr ? Walk(*own_finder_, position_, stop, writer_)
                                       : Walk(finder_, position_, stop, writer_);
  }

  // Once in each chunk after the first, where the true walk ends a copy: no literal run is
  // open there, so the stream's tokens before and after that point read on their own.
  bool NoteTokenEnd(std::int32_t input_end) {
    if (input_end >= plan_.size) return true;  // the stream's end closes the last part anyway
    const std::optional<std::int64_t> bit = writer_.TokenEnd();
    if (bit) parts_.push_back({.begin = input_end, .beginBit = *bit});
    return bit.has_value();
  }

  // Read by every thread.
  std::span<const std::uint8_t> input_;
  const TChunkPlan plan_;
  const TMatchLimits limits_;
  // Each worker's own finder, by its number.
  std::vector<std::unique_ptr<TChainMatchFinder>> workers_;
  // How far the true walk goes alone before the threads start; -1: until they pay.
  const std::int32_t threads_after_;
  // Where the true walk stopped when the threads started; set before they start.
  std::int32_t resume_ = 0;
  // The chunks' bit buffers whose bits are in the stream, for the next chunks to fill.
  std::mutex bit_buffers_mutex_;
  std::vector<TBitWriter> bit_buffers_;
  // The chunks the workers walk (set before they start), and those walked so far; under the
  // buffers' mutex.
  std::int64_t chunks_to_walk_ = 0;
  std::int64_t chunks_walked_ = 0;
  // Chunks before this one are left to the true walk (StepInto sets it, workers read it).
  std::atomic<std::int64_t> walk_alone_until_{0};
  // The true walk's, on the calling thread only: the compressor's finder, and the same finder
  // as the program's own type when it is one, so that its calls are made directly (and
  // inlined) rather than through the interface.
  TMatchFinder& finder_;
  TChainMatchFinder* const own_finder_;
  std::unique_ptr<TChainMatchFinder> edge_finder_;
  TBitWriter& output_;
  std::vector<TStreamPart>& parts_;
  TTokenWriter writer_;
  std::int32_t position_ = 0;  // where the true walk has got to
  // Told where the true walk has got to, on the calling thread.
  TProgressSteps steps_;
  // Told the output's final bytes after each chunk, on the calling thread; none when null.
  const TPayloadHook* const payload_so_far_;
};

}  // namespace

// On several threads each chunk is at least this long (shorter ones cost more in walks
// across their edges and in links built twice at their starts than they gain: on 15 threads
// a 1 MiB section saves in half the time with chunks of 64 KiB as with 256 KiB, and no
// faster with 32 KiB), and there are about this many per thread, so that a slow chunk does
// not hold up the others.
// Chunks are also at most this long: the steps of the chunks walked ahead of the true walk
// wait in memory, four bytes per step.
constexpr std::int32_t kSmallestAutoChunk = 64 * 1024;
constexpr std::int32_t kLargestAutoChunk = 1 << 20;
constexpr std::int64_t kChunksPerThread = 6;
// Chunks a whole number per thread, so that the last round keeps every thread busy: as many
// per thread as fit at the smallest size, at most kChunksPerThread. Their size is a multiple
// of 4096 bytes, so that where the input begins with a run of one byte, whose steps are all
// 256 long, the true walk lands on each chunk's start and the walks meet there at once.
std::int32_t AutoChunkSize(std::int32_t size, int threads) {
  const std::int64_t per_thread = std::clamp<std::int64_t>(
      size / (std::int64_t{threads} * kSmallestAutoChunk), 1, kChunksPerThread);
  const std::int64_t chunks = threads * per_thread;
  constexpr std::int64_t kAlign = 4096;
  const std::int64_t chunk =
      ((std::int64_t{size} + chunks - 1) / chunks + kAlign - 1) / kAlign * kAlign;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(chunk, kSmallestAutoChunk, kLargestAutoChunk));
}

void EncodeInChunks(std::span<const std::uint8_t> input, TMatchFinder& finder, TBitWriter& output,
                    std::vector<TStreamPart>& parts, int threads, std::int32_t chunk,
                    std::int32_t threads_after, const TCodecProgress* progress,
                    const TPayloadHook* payload_so_far) {
  TChunkedEncoding(input, finder, output, parts, threads, chunk, threads_after, progress,
                   payload_so_far)
      .Run();
}

}  // namespace dat
