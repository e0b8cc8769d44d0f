// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// An owned array whose elements are left as the allocator gives them, for buffers that are
// written before they are read. std::make_unique_for_overwrite where the standard library has
// it; otherwise the same default-initialising array new, owned at once.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace dat {

template <typename T>
[[nodiscard]] std::unique_ptr<T[]> MakeUninitializedArray(std::size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T>,
                "only elements that need no construction may be left unwritten");
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T[]>(count);
#else
  return std::unique_ptr<T[]>(new T[count]);  // NOLINT(cppcoreguidelines-owning-memory)
#endif
}

}  // namespace dat
