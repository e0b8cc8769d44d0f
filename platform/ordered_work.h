// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Work done on several threads and taken up in order: items 0 to count - 1 are made by a
// small pool of workers, each taking the lowest item not yet taken, and handed one by one, in
// index order, to the calling thread. Making runs ahead of the handing over by a bounded
// number of items, so memory stays bounded however many items there are.
//
// An exception from making an item reaches the caller when that item's turn comes, after all
// items before it were handed over; one from handing over ends the run at once. Either way no
// further item is started, and the workers are joined before RunInOrder returns or throws.
// With one thread, or one item, everything runs on the calling thread: make, hand over, next.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace dat {

// `make(worker, index)` runs on worker 0 to threads - 1 (one worker makes one item at a time;
// a worker's own scratch state can be kept by its number); `take(index, item)` runs on the
// calling thread. At most `ahead` (at least 1) items are made or being made beyond the one
// handed over last.
template <typename TItem>
void RunInOrder(std::int64_t count, int threads, int ahead,
                const std::function<TItem(int worker, std::int64_t index)>& make,
                const std::function<void(std::int64_t index, TItem& item)>& take) {
  if (count <= 0) return;
  if (threads <= 1 || count == 1) {
    for (std::int64_t index = 0; index < count; ++index) {
      TItem item = make(0, index);
      take(index, item);
    }
    return;
  }
  if (ahead < 1) ahead = 1;

  struct TMade {
    std::optional<TItem> item;
    std::exception_ptr error;
  };
  std::mutex mutex;
  // Workers wait for room ahead, the caller for its next item: each wakes only who can go on.
  std::condition_variable room;
  std::condition_variable ready;
  std::map<std::int64_t, TMade> made;
  std::int64_t next_to_make = 0;
  std::int64_t next_to_take = 0;
  bool stop = false;

  const auto work = [&](int worker) {
    std::unique_lock lock(mutex);
    for (;;) {
      room.wait(lock, [&] {
        return stop || next_to_make >= count || next_to_make < next_to_take + ahead;
      });
      if (stop || next_to_make >= count) return;
      const std::int64_t index = next_to_make++;
      lock.unlock();
      TMade result;
      try {
        result.item.emplace(make(worker, index));
      } catch (...) {
        result.error = std::current_exception();
      }
      lock.lock();
      const bool failed = result.error != nullptr;
      made.emplace(index, std::move(result));
      if (index == next_to_take) ready.notify_one();
      // Nothing after a failed item is needed.
      if (failed) return;
    }
  };

  const int workers = static_cast<int>(std::min<std::int64_t>(threads, count));
  std::vector<std::thread> pool;
  // Runs on every way out: no worker starts another item, and each is joined. (Plain threads
  // joined here rather than std::jthread, which not every standard library has yet.)
  struct TStopper {
    std::mutex& mutex;
    std::condition_variable& room;
    bool& stop;
    std::vector<std::thread>& pool;
    ~TStopper() {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      room.notify_all();
      for (std::thread& worker : pool) worker.join();
    }
  };
  pool.reserve(static_cast<std::size_t>(workers));
  TStopper stopper{mutex, room, stop, pool};
  for (int worker = 0; worker < workers; ++worker) pool.emplace_back(work, worker);

  for (std::int64_t index = 0; index < count; ++index) {
    TMade current;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return made.contains(index); });
      auto node = made.extract(index);
      current = std::move(node.mapped());
      next_to_take = index + 1;
    }
    // Room for one more item ahead.
    room.notify_one();
    if (current.error) std::rethrow_exception(current.error);
    take(index, *current.item);
  }
}

}  // namespace dat
