// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// How a command of the window waits for the user. Every command is a coroutine (a `TFlow`):
// it runs until it needs an answer (a file dialog, a question, a box to be seen), awaits the
// shell's `TReply`, and goes on once the answer is there.
//
// A desktop's dialogs are modal: its shell hands back replies that are ready at once, so a
// command runs from its click to its end without ever suspending, exactly like a plain
// function. The web page's dialogs answer later: its shell hands back a reply that is still
// pending, the command suspends there, and the page resumes it by resolving the reply
// (`TPendingReply::Resolve`) when the user has answered. One flow of each command serves both,
// so no decision of a command is written twice.
//
// A flow is lazy: it starts when it is awaited, by the flow that called it, or by `Start`,
// which runs a flow on its own and keeps it until it ends. A flow that is never resumed (a
// page closed while a dialog was open) keeps its frame until the reply it waits for goes.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The C++ library of the web build's Emscripten has its coroutine types only under
// std::experimental, where its compiler finds them too.
#include <experimental/coroutine>
#endif
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace dat {

#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

// The reply of a box that only has to be seen: it carries no answer, only the moment.
struct TDone {};

// One answer, shared by the reply the command awaits and the side that gives it.
template <typename T>
struct TReplyState {
  std::optional<T> value;
  coro::coroutine_handle<> waiter;
};

// An answer of the shell: there at once (every desktop shell), or later (the page).
template <typename T>
class TReply {
 public:
  // An answer that is there already; implicit, so a desktop shell simply returns its answer.
  // NOLINTNEXTLINE(google-explicit-constructor)
  TReply(T value) : state_(std::make_shared<TReplyState<T>>()) { state_->value = std::move(value); }
  explicit TReply(std::shared_ptr<TReplyState<T>> state) : state_(std::move(state)) {}

  [[nodiscard]] bool Ready() const noexcept { return state_->value.has_value(); }
  // The answer of a reply that is there, for code that calls a desktop shell directly.
  [[nodiscard]] T Get() && {
    if (!Ready()) throw std::logic_error("the shell has not answered yet");
    return std::move(*state_->value);
  }

  // What `co_await` asks of a reply.
  [[nodiscard]] bool await_ready() const noexcept { return Ready(); }
  void await_suspend(coro::coroutine_handle<> waiter) noexcept { state_->waiter = waiter; }
  T await_resume() { return std::move(*state_->value); }

 private:
  std::shared_ptr<TReplyState<T>> state_;
};

// The side of a reply that answers later: the page's shell keeps one while its dialog is open.
template <typename T>
class TPendingReply {
 public:
  TPendingReply() : state_(std::make_shared<TReplyState<T>>()) {}

  [[nodiscard]] TReply<T> Reply() const { return TReply<T>(state_); }
  // Gives the answer and goes on with the command that waits for it, up to its next question
  // or its end. Only the first answer counts.
  void Resolve(T value) {
    if (state_->value) return;
    state_->value = std::move(value);
    if (coro::coroutine_handle<> waiter = std::exchange(state_->waiter, {})) waiter.resume();
  }

 private:
  std::shared_ptr<TReplyState<T>> state_;
};

template <typename T>
class TFlow;

namespace flow_detail {

// Where a finished flow goes on: the flow that awaited it, or nowhere. A flow that ends while
// it is being started, without waiting for an answer, leaves it to its awaiter to go on (see
// TFlow::await_suspend); one that ends later, resumed by an answer, resumes its awaiter. No
// handle is returned to be resumed in turn: that symmetric transfer needs tail calls, which
// WebAssembly has only as an extension not every browser runs.
struct TFinalAwaiter {
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  template <typename Promise>
  void await_suspend(coro::coroutine_handle<Promise> done) noexcept {
    auto& promise = done.promise();
    if (promise.starting) {
      promise.endedWhileStarting = true;
      return;
    }
    // The awaiter may end this flow's frame; nothing of it is touched after this.
    if (promise.continuation) promise.continuation.resume();
  }
  void await_resume() const noexcept {}
};

struct TPromiseBase {
  coro::coroutine_handle<> continuation;
  std::exception_ptr error;
  // Set while the awaiter runs the flow up to its first wait; whether it ended in that run.
  bool starting = false;
  bool endedWhileStarting = false;

  [[nodiscard]] coro::suspend_always initial_suspend() const noexcept { return {}; }
  [[nodiscard]] TFinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <typename T>
struct TPromise : TPromiseBase {
  std::optional<T> value;
  TFlow<T> get_return_object() noexcept;
  void return_value(T result) { value = std::move(result); }
  T Result() {
    if (error) std::rethrow_exception(error);
    return std::move(*value);
  }
};

template <>
struct TPromise<void> : TPromiseBase {
  TFlow<void> get_return_object() noexcept;
  void return_void() const noexcept {}
  void Result() const {
    if (error) std::rethrow_exception(error);
  }
};

}  // namespace flow_detail

// A command, or a step of one, that may wait for the user; its result is a T. What it lets
// pass reaches the flow that awaits it, as an exception reaches the caller of a function.
template <typename T = void>
class [[nodiscard]] TFlow {
 public:
  using promise_type = flow_detail::TPromise<T>;

  explicit TFlow(coro::coroutine_handle<promise_type> handle) noexcept : handle_(handle) {}
  TFlow(TFlow&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  TFlow& operator=(TFlow&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  TFlow(const TFlow&) = delete;
  TFlow& operator=(const TFlow&) = delete;
  ~TFlow() {
    if (handle_) handle_.destroy();
  }

  // What `co_await` asks of a flow: it starts now, and the awaiting flow goes on when it ends:
  // at once when it ended without waiting (false: the caller is not suspended), else when the
  // flow's last answer has come.
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  bool await_suspend(coro::coroutine_handle<> caller) noexcept {
    promise_type& promise = handle_.promise();
    promise.continuation = caller;
    promise.starting = true;
    handle_.resume();
    promise.starting = false;
    return !promise.endedWhileStarting;
  }
  T await_resume() { return handle_.promise().Result(); }

 private:
  coro::coroutine_handle<promise_type> handle_;
};

namespace flow_detail {

template <typename T>
TFlow<T> TPromise<T>::get_return_object() noexcept {
  return TFlow<T>(coro::coroutine_handle<TPromise<T>>::from_promise(*this));
}

inline TFlow<void> TPromise<void>::get_return_object() noexcept {
  return TFlow<void>(coro::coroutine_handle<TPromise<void>>::from_promise(*this));
}

// A flow on its own: starts at once and frees itself when it ends.
struct TDetached {
  struct promise_type {
    [[nodiscard]] TDetached get_return_object() const noexcept { return {}; }
    [[nodiscard]] coro::suspend_never initial_suspend() const noexcept { return {}; }
    [[nodiscard]] coro::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    // Start takes only flows that catch what their commands let pass.
    void unhandled_exception() const noexcept { std::terminate(); }
  };
};

inline TDetached Drive(TFlow<void> flow) {
  co_await flow;
}

}  // namespace flow_detail

// Runs a flow that lets nothing pass: at once up to its end, or up to its first answer still
// to come, when whoever gives the answer takes it on.
inline void Start(TFlow<void> flow) {
  static_cast<void>(flow_detail::Drive(std::move(flow)));
}

}  // namespace dat
