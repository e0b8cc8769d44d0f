// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The document's undo and redo: the states it went through, each with the rows that were
// selected in it, so Undo can step back and Redo forward again.
//
// A state is whatever the document keeps of its content, here a copy of its section list. Such
// a copy shares the sections instead of copying their bytes, and the commands never change a
// section in place, so a state costs a pointer per section and the bytes of a section that is
// gone (deleted or replaced) live on only as long as a state still holds it. That is what lets
// the history keep every step: it has no fixed depth, and only when memory runs out does it
// give up its oldest steps, the ones the user is least likely to go back to.
//
// The present state is not stored here: it is the document itself. Undo and Redo swap it with
// the stored state next to it, so neither allocates and neither can fail.
//
// Each state carries a number, new for every change, so the history can tell whether the
// present is the state last opened or saved: undoing back to it makes the document saved
// again, and after a new change that state can never come back.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace dat {

// The rows selected in a state, ascending.
using TRowSelection = std::vector<int>;

template <typename TContent>
class TUndoHistory {
  // Undo, Redo and Record promise not to fail, which holds only while moving content does not.
  static_assert(std::is_nothrow_move_constructible_v<TContent> &&
                std::is_nothrow_swappable_v<TContent>);

 public:
  [[nodiscard]] bool CanUndo() const noexcept { return current_ > 0; }
  [[nodiscard]] bool CanRedo() const noexcept { return current_ < states_.size(); }
  // True while the present is the state last opened, saved or cleared to.
  [[nodiscard]] bool AtSavedState() const noexcept { return present_ == saved_; }

  // Forgets every step: the present is a fresh document, opened or new, and saved.
  void Clear() noexcept {
    states_.clear();
    current_ = 0;
    present_ = next_++;
    saved_ = present_;
  }

  // The present has just been written to its file.
  void MarkSaved() noexcept { saved_ = present_; }

  // A command has changed the content: `before` is the content as it was, `selection` the rows
  // selected then. Steps that Redo could have taken are gone. Never fails: when memory is
  // short the oldest steps give way, and if not even this one fits it is not kept (the change
  // stands, only its undo is lost).
  void Record(TContent before, TRowSelection selection) noexcept {
    while (states_.size() > current_) states_.pop_back();
    TState state{std::move(before), std::move(selection), present_};
    present_ = next_++;
    for (;;) {
      try {
        states_.push_back(std::move(state));  // leaves `state` as it was when it throws
        ++current_;
        return;
      } catch (const std::bad_alloc&) {
        if (states_.empty()) return;
        states_.pop_front();
        --current_;
      }
    }
  }

  // Steps back: `content` and `selection` (the present, with the rows selected now) become
  // the state before the last change, which they are swapped with. False, changing nothing,
  // when there is no step to undo.
  bool Undo(TContent& content, TRowSelection& selection) noexcept {
    if (!CanUndo()) return false;
    --current_;
    Swap(states_[current_], content, selection);
    return true;
  }

  // Steps forward again after an Undo; false, changing nothing, when there is nothing to redo.
  bool Redo(TContent& content, TRowSelection& selection) noexcept {
    if (!CanRedo()) return false;
    Swap(states_[current_], content, selection);
    ++current_;
    return true;
  }

 private:
  struct TState {
    TContent content;
    TRowSelection selection;
    std::uint64_t id;
  };

  void Swap(TState& stored, TContent& content, TRowSelection& selection) noexcept {
    using std::swap;
    swap(stored.content, content);
    swap(stored.selection, selection);
    swap(stored.id, present_);
  }

  // [0, current_): the states Undo goes back to, the most recent last; [current_, end): the
  // states Redo goes forward to, the nearest first.
  std::deque<TState> states_;
  std::size_t current_ = 0;
  // The number of the present state and of the state last opened or saved.
  std::uint64_t present_ = 0;
  std::uint64_t saved_ = 0;
  std::uint64_t next_ = 1;
};

}  // namespace dat
