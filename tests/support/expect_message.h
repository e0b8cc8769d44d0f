// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// One assertion for an error and its text: the statement must throw the type, and the
// exception's message must be the one given.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "platform/errors.h"

namespace dat::test_support {

[[nodiscard]] inline std::string MessageOf(const Exception& error) {
  return error.Message();
}
[[nodiscard]] inline std::string MessageOf(const std::exception& error) {
  return error.what();
}

}  // namespace dat::test_support

#define EXPECT_THROW_MESSAGE(statement, type, message)                    \
  EXPECT_THROW(                                                           \
      try { statement; } catch (const type& thrown_error) {               \
        EXPECT_EQ(::dat::test_support::MessageOf(thrown_error), message); \
        throw;                                                            \
      },                                                                  \
      type)
