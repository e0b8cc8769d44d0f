// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The document's sections in their order. The list owns them: deleting one, clearing the list
// or destroying it destroys the sections that nothing else holds.
//
// A copy of the list shares its sections instead of copying their bytes, so earlier states of
// a document (an undo history) cost a pointer per section. A section's bytes cannot change
// (dat_section.h): Replace puts a new section in the row, which leaves every other copy of the
// list with the old one.
#include <memory>
#include <vector>

#include "document/dat_section.h"

namespace dat {

class TSections {
 public:
  // Appends a section; returns its index.
  int Add(std::shared_ptr<const TDatSection> section);
  [[nodiscard]] const TDatSection& Items(int index) const;
  [[nodiscard]] int Count() const;
  void Clear();
  void Delete(int index);
  // Moves the section at `from` to index `to`; the ones between shift by one.
  void Move(int from, int to);
  // Puts another section in the row at `index`; the one there goes.
  void Replace(int index, std::shared_ptr<const TDatSection> section);
  // Puts a section in at `index` (0 to Count()); the ones from there on shift down by one.
  void Insert(int index, std::shared_ptr<const TDatSection> section);
  // The section at `index` for another list to hold too (sections are never changed in place).
  [[nodiscard]] std::shared_ptr<const TDatSection> Share(int index) const;

 private:
  std::vector<std::shared_ptr<const TDatSection>> items_;
};

}  // namespace dat
