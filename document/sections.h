#pragma once
// The document's sections in their order. The list owns them: deleting one, clearing the list
// or destroying it destroys the sections.
#include <memory>
#include <vector>

#include "document/dat_section.h"

namespace dat {

class TSections {
 public:
  // Appends a section; returns its index.
  int Add(std::unique_ptr<TDatSection> section);
  [[nodiscard]] TDatSection& Items(int index) const;
  [[nodiscard]] int Count() const;
  void Clear();
  void Delete(int index);
  // Moves the section at `from` to index `to`; the ones between shift by one.
  void Move(int from, int to);

 private:
  std::vector<std::unique_ptr<TDatSection>> items_;
};

}  // namespace dat
