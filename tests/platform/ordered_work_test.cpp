// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Work made on several threads and taken in order: every item once, in index order, never more
// than the allowed number ahead; a failure reaches the caller in its turn and stops the rest.
#include "platform/ordered_work.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "platform/thread_count.h"

namespace dat {
namespace {

using namespace std::chrono_literals;

// Runs RunInOrder with makers on worker threads and a taker that receives each result by index,
// then checks ThreadCount and UsableCpus. Makers run at the same time, so what they share is
// atomic or under a mutex; the takers append to plain vectors, which relies on takes not
// overlapping. The ThreadCount tests change state of the whole process, the DAT_THREADS variable
// and on Linux the CPU mask, and put it back to unset and to the earlier mask at their end.
TEST(RunInOrder, TakesEveryItemOnceInIndexOrderOnAnyThreadCount) {
  for (const int threads : {1, 2, 3, 8}) {
    std::vector<std::int64_t> taken;
    RunInOrder<std::int64_t>(
        100, threads, 4,
        [](int, std::int64_t index) {
          // Late items often finish first.
          if (index % 7 == 0) std::this_thread::sleep_for(1ms);
          return index * index;
        },
        [&](std::int64_t index, std::int64_t& item) {
          EXPECT_EQ(item, index * index);
          taken.push_back(index);
        });
    std::vector<std::int64_t> want(100);
    for (std::int64_t k = 0; k < 100; ++k) want[static_cast<std::size_t>(k)] = k;
    // Comparing the whole list catches a skipped, a repeated and a swapped index alike.
    EXPECT_EQ(taken, want) << threads << " threads";
  }
}

TEST(RunInOrder, MakesNoMoreThanTheAllowedItemsAhead) {
  std::mutex mutex;
  // With nothing taken yet, making item 3 counts as 3 - (-1) = 4 ahead, which is just the bound
  // checked below.
  std::int64_t last_taken = -1;
  std::int64_t farthest_ahead = 0;
  std::vector<int> workers_seen(4, 0);
  RunInOrder<int>(
      200, 4, 3,
      [&](int worker, std::int64_t index) {
        std::lock_guard lock(mutex);
        farthest_ahead = std::max(farthest_ahead, index - last_taken);
        // The worker number is used as an index, so it must lie in 0 to 3 for the four threads
        // asked for.
        ++workers_seen[static_cast<std::size_t>(worker)];
        return 0;
      },
      [&](std::int64_t index, int&) {
        {
          // The lock ends before the sleep, so the makers can run on to their limit while the
          // taker is slow.
          std::lock_guard lock(mutex);
          last_taken = index;
        }
        std::this_thread::sleep_for(100us);
      });
  // Three beyond the one being handed over, which the take here notes only once it runs.
  EXPECT_LE(farthest_ahead, 3 + 1);
  int made = 0;
  for (const int count : workers_seen) made += count;
  EXPECT_EQ(made, 200);
}

TEST(RunInOrder, AFailureReachesTheCallerInItsTurnAndStopsTheRest) {
  for (const int threads : {1, 4}) {
    std::vector<std::int64_t> taken;
    std::atomic<std::int64_t> highest_made = -1;
    try {
      RunInOrder<int>(
          1000, threads, 2,
          [&](int, std::int64_t index) {
            std::int64_t seen = highest_made.load();
            // Raises the maximum without a lock. A failed exchange reloads seen: with index 4,
            // when another thread has just stored 6, seen becomes 6 and the loop ends.
            while (index > seen && !highest_made.compare_exchange_weak(seen, index)) {
            }
            // Items after 5 may already be made by now, yet the taker must still get 0 to 4 and
            // nothing later.
            if (index == 5) throw std::runtime_error("item 5");
            return 0;
          },
          [&](std::int64_t index, int&) { taken.push_back(index); });
      ADD_FAILURE() << threads << " threads: no error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "item 5");
    }
    EXPECT_EQ(taken, (std::vector<std::int64_t>{0, 1, 2, 3, 4})) << threads << " threads";
    // Only the few items allowed ahead were started past the failing one.
    EXPECT_LE(highest_made.load(), 5 + 2 + 4) << threads << " threads";
  }
}

TEST(RunInOrder, AFailureWhileTakingEndsTheRunAtOnce) {
  std::vector<std::int64_t> taken;
  EXPECT_THROW(RunInOrder<int>(
                   1000, 4, 4, [](int, std::int64_t) { return 0; },
                   [&](std::int64_t index, int&) {
                     taken.push_back(index);
                     // Thrown after the push, so 2 itself is in the expected list.
                     if (index == 2) throw std::runtime_error("taking 2");
                   }),
               std::runtime_error);
  EXPECT_EQ(taken, (std::vector<std::int64_t>{0, 1, 2}));
}

// Null removes the variable. On Windows _putenv_s removes it for an empty value too, so there null
// and "" come to the same.
void SetThreadsVariable(const char* value) {
#ifdef _WIN32
  _putenv_s("DAT_THREADS", value == nullptr ? "" : value);
#else
  if (value == nullptr) {
    unsetenv("DAT_THREADS");
  } else {
    setenv("DAT_THREADS", value, 1);
  }
#endif
}

TEST(ThreadCount, TheVariableDecidesWhenItHoldsACountElseTheMachine) {
  SetThreadsVariable(nullptr);
  // Read while the variable is unset, as this is the count expected for every value that is
  // refused.
  const int machine = ThreadCount();
  EXPECT_GE(machine, 1);
  struct TCase {
    const char* value;
    int want;
  };
  // The accepted range is 1 to 1024, tried at both ends and just outside them; a trailing letter
  // or an empty value also falls back.
  const TCase cases[] = {
      {.value = "1", .want = 1},          {.value = "6", .want = 6},
      {.value = "1024", .want = 1024},    {.value = "0", .want = machine},
      {.value = "1025", .want = machine}, {.value = "-3", .want = machine},
      {.value = "4x", .want = machine},   {.value = "", .want = machine},
  };
  for (const TCase& c : cases) {
    SetThreadsVariable(c.value);
    EXPECT_EQ(ThreadCount(), c.want) << "DAT_THREADS=" << c.value;
  }
  SetThreadsVariable(nullptr);
}

#ifdef __linux__
TEST(ThreadCount, CountsOnlyTheCpusTheProgramMayRunOn) {
  // As under `taskset -c N` or in a container given one core.
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  // CPU 0 may not be in the mask, so the lowest allowed one is looked up.
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  SetThreadsVariable(nullptr);
  // The results are kept and compared only once the old mask is back.
  const int usable = UsableCpus();
  const int threads = ThreadCount();
  SetThreadsVariable("3");
  const int asked = ThreadCount();
  SetThreadsVariable(nullptr);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(usable, 1);
  EXPECT_EQ(threads, 1);
  EXPECT_EQ(asked, 3);  // the variable still decides
  // A count of 1 remembered from the narrowed mask would fail here wherever more CPUs are allowed.
  EXPECT_EQ(UsableCpus(), CPU_COUNT(&before));
}
#endif

}  // namespace
}  // namespace dat
