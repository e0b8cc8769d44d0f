// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/temporary_names.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#ifndef _WIN32
#include <csignal>

#include <unistd.h>
#endif

namespace dat {

#ifndef _WIN32
namespace {

// Saves in flight at once: a batch of extracted files (at most 64) and a save of the DAT
// file, with room to spare. A slot holds a path as long as the system allows one (PATH_MAX,
// 4096 on Linux, with its terminating zero); the table is zero until used, so its pages cost
// memory only once touched.
constexpr std::size_t kSlots = 128;
constexpr std::size_t kPathBytes = 4096;

// A slot's states.
constexpr int kFree = 0;
constexpr int kFilling = 1;
constexpr int kNoted = 2;

struct TSlot {
  std::atomic<int> state{kFree};
  char path[kPathBytes];
};

std::array<TSlot, kSlots> slots;

// Every signal whose default action ends the program (or ends it with a core dump), where the
// system has it. SIGKILL and SIGSTOP cannot be handled; SIGXFSZ is ignored by the programs
// (file_size_signal.h), which keeps it from being handled here too.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

extern "C" void RemoveNotedNamesAndDie(int signal_number) {
  for (TSlot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kNoted) ::unlink(slot.path);
  }
  // The default action again, and the signal once more: it is blocked while this handler
  // runs, and ends the program as soon as the handler returns. (A fault such as SIGSEGV comes
  // again from its instruction, now with the default action, if the raised one has not.)
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  ::raise(signal_number);
}

// Handles `signal_number` where it still has its default action.
void HandleIfDefault(int signal_number) {
  struct sigaction current {};
  if (::sigaction(signal_number, nullptr, &current) != 0) return;
  const bool default_action = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
  if (!default_action) return;
  struct sigaction action {};
  action.sa_handler = RemoveNotedNamesAndDie;
  // Every other signal waits while the names are removed, so that one handler runs at a time.
  sigfillset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

void InstallHandlers() {
  for (const int signal_number : kEndingSignals) HandleIfDefault(signal_number);
    // The real-time signals end the program too. Their range is known only when the program
    // runs; the C library keeps those below SIGRTMIN for itself.
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    HandleIfDefault(signal_number);
  }
#endif
}

}  // namespace

int NoteTemporaryName(const std::string& path) noexcept {
  if (path.size() >= kPathBytes) return -1;
  static std::once_flag installed;
  try {
    std::call_once(installed, InstallHandlers);
  } catch (...) {
    return -1;
  }
  for (std::size_t k = 0; k < kSlots; ++k) {
    int expected = kFree;
    if (!slots[k].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
      continue;
    }
    std::memcpy(slots[k].path, path.c_str(), path.size() + 1);
    slots[k].state.store(kNoted, std::memory_order_release);
    return static_cast<int>(k);
  }
  return -1;
}

void ForgetTemporaryName(int slot) noexcept {
  if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return;
  slots[static_cast<std::size_t>(slot)].state.store(kFree, std::memory_order_release);
}

#else

int NoteTemporaryName(const std::string&) noexcept {
  return -1;
}

void ForgetTemporaryName(int) noexcept {}

#endif

std::string NewTemporaryName() {
  static thread_local std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  char name[32];
  std::snprintf(name, sizeof name, ".dat-%016llx.tmp", static_cast<unsigned long long>(random()));
  return name;
}

}  // namespace dat
