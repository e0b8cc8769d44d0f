// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/sections.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace dat {

namespace {

// An index outside the list is a fault of the caller, never of the user's data.
void CheckIndex(int index, std::size_t count, const char* operation) {
  if (index < 0 || static_cast<std::size_t>(index) >= count) {
    throw std::out_of_range(std::string("TSections::") + operation + ": index " +
                            std::to_string(index) + " outside 0.." + std::to_string(count));
  }
}

}  // namespace

int TSections::Add(std::shared_ptr<const TDatSection> section) {
  // Items hands out references, so the list never holds an empty slot.
  if (!section) throw std::invalid_argument("TSections::Add: no section");
  items_.push_back(std::move(section));
  return static_cast<int>(items_.size()) - 1;
}

const TDatSection& TSections::Items(int index) const {
  CheckIndex(index, items_.size(), "Items");
  return *items_[static_cast<std::size_t>(index)];
}

int TSections::Count() const {
  return static_cast<int>(items_.size());
}

void TSections::Clear() {
  items_.clear();
}

void TSections::Delete(int index) {
  CheckIndex(index, items_.size(), "Delete");
  items_.erase(items_.begin() + index);
}

void TSections::Move(int from, int to) {
  CheckIndex(from, items_.size(), "Move");
  CheckIndex(to, items_.size(), "Move");
  const auto first = items_.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else if (to < from) {
    std::rotate(first + to, first + from, first + from + 1);
  }
}

void TSections::Replace(int index, std::shared_ptr<const TDatSection> section) {
  CheckIndex(index, items_.size(), "Replace");
  if (!section) throw std::invalid_argument("TSections::Replace: no section");
  items_[static_cast<std::size_t>(index)] = std::move(section);
}

void TSections::Insert(int index, std::shared_ptr<const TDatSection> section) {
  // One past the last row is a place too: the end.
  if (index != Count()) CheckIndex(index, items_.size(), "Insert");
  if (!section) throw std::invalid_argument("TSections::Insert: no section");
  items_.insert(items_.begin() + index, std::move(section));
}

std::shared_ptr<const TDatSection> TSections::Share(int index) const {
  CheckIndex(index, items_.size(), "Share");
  return items_[static_cast<std::size_t>(index)];
}

}  // namespace dat
