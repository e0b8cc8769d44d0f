// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The values that cross between the module and JavaScript: Uint8Array bytes, arrays of row
// numbers, and the Error that a call hands back instead of throwing. Nothing is thrown out of
// the module: an exception that leaves WebAssembly frames to reach JavaScript skips their
// epilogues, and the module's stack pointer stays where they moved it, so after some tens of
// thousands of failures the stack runs into the module's data and every call traps.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/message_text.h"
#include "document/window_texts.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/platform_texts.h"

namespace dat::web {

using emscripten::val;

// A JavaScript Error with the message, as a value.
inline val ErrorValue(std::string_view message) {
  return val::global("Error").new_(std::string(message));
}

// Runs a call and hands back its result, or the Error of what it let pass.
template <typename Call>
val Guarded(Call&& call) noexcept {
  try {
    if constexpr (std::is_void_v<decltype(call())>) {
      call();
      return val::undefined();
    } else {
      return val(call());
    }
  } catch (...) {
    return ErrorValue(ErrorMessage(std::current_exception()));
  }
}

// A value from the page that is not of the kind a call takes; the page's own fault, which is
// refused here, in C++, before JavaScript would throw it from inside the module.
inline void CheckKind(bool fits, std::string_view expected) {
  if (!fits) throw std::invalid_argument("expected " + std::string(expected));
}

// Copies a Uint8Array into memory the document can read: one set() call, not a byte at a time.
inline TByteBuffer FromArray(const val& array) {
  CheckKind(array.instanceof (val::global("Uint8Array")), "a Uint8Array");
  TByteBuffer bytes(array["length"].as<std::size_t>());
  val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
  return bytes;
}

// A new Uint8Array holding a copy of the bytes, so it outlives a change of the document.
inline val ToArray(std::span<const std::uint8_t> bytes) {
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

inline std::vector<int> IntsOf(const val& array) {
  CheckKind(array.isArray(), "an array of row numbers");
  return emscripten::convertJSArrayToNumberVector<int>(array);
}

inline std::vector<std::string> TextsOf(const val& array) {
  CheckKind(array.isArray(), "an array of texts");
  const auto count = array["length"].as<std::size_t>();
  std::vector<std::string> values;
  for (std::size_t i = 0; i < count; ++i) {
    CheckKind(array[i].isString(), "an array of texts");
    values.push_back(array[i].as<std::string>());
  }
  return values;
}

template <typename T>
val ArrayOf(const std::vector<T>& values) {
  val array = val::array();
  for (const T& value : values) array.call<void>("push", value);
  return array;
}

}  // namespace dat::web
