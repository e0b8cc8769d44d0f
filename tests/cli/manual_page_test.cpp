// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The manual pages say what the programs say: every subcommand of datpack with each option its
// --help lists and an example, the exit status, DAT_THREADS, and every field the JSON output
// has; datmanager's page its options. The pages are made at build time where help2man is.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/cli/help_names.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::HelpNames;
using test_support::RunDatPack;

#ifndef DAT_MAN_PAGE_FOLDER
#define SKIP_WITHOUT_PAGES() GTEST_SKIP() << "the manual pages are not built here (no help2man)"
#define DAT_MAN_PAGE_FOLDER ""
#else
#define SKIP_WITHOUT_PAGES()
#endif

// A page's roff source with the escapes that the pages use turned back into their characters.
std::string PageText(const std::string& name) {
  const std::string roff = test_support::TextOf(
      test_support::ReadFileBytes(std::string(DAT_MAN_PAGE_FOLDER) + "/" + name));
  std::string text;
  for (std::size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] == '\\' && i + 1 < roff.size()) {
      const char next = roff[i + 1];
      if (next == '-') {
        text += '-';
        ++i;
        continue;
      }
      if (next == '&') {
        ++i;
        continue;
      }
      if (next == 'f' && i + 2 < roff.size()) {  // a font change: \fB, \fI, \fR
        i += 2;
        continue;
      }
      if (next == 'e') {
        text += '\\';
        ++i;
        continue;
      }
    }
    text += roff[i];
  }
  return text;
}

// The text of one part of a page: from the line `heading` to the next line that starts any
// part of the same level or above; empty when there is no such line.
std::string Part(const std::string& page, const std::string& heading) {
  const std::size_t start = page.find("\n" + heading + "\n");
  if (start == std::string::npos) return {};
  const std::size_t body = start + heading.size() + 2;
  std::size_t end = page.size();
  for (const char* next : {"\n.SH ", heading.starts_with(".SS") ? "\n.SS " : "\n.SH "}) {
    end = std::min(end, page.find(next, body));
  }
  return page.substr(body, end - body);
}

// Every key of a JSON document, at any depth, arrays looked into.
void CollectKeys(const nlohmann::json& value, std::set<std::string>& keys) {
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      keys.insert(key);
      CollectKeys(item, keys);
    }
  } else if (value.is_array()) {
    for (const auto& item : value) CollectKeys(item, keys);
  }
}

// Whether `word` stands in `text` as a word of its own (not inside a longer name).
bool HasWord(const std::string& text, const std::string& word) {
  const auto name_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || !name_char(text[at - 1]);
    const bool ends = at + word.size() == text.size() || !name_char(text[at + word.size()]);
    if (starts && ends) return true;
  }
  return false;
}

TEST(DatPackManualPage, HasEverySubcommandWithItsOptionsAndAnExample) {
  SKIP_WITHOUT_PAGES();
  const std::string page = PageText("datpack.1");
  const auto help = RunDatPack({"--help"});
  const std::vector<std::string> commands = HelpNames(help.out, "Subcommands:");
  ASSERT_GE(commands.size(), 10u) << help.out;
  for (const std::string& option : HelpNames(help.out, "Options:")) {
    EXPECT_NE(Part(page, ".SH OPTIONS").find(option), std::string::npos) << option;
  }
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::string part = Part(page, ".SS \"" + command + "\"");
    ASSERT_FALSE(part.empty()) << "no part for it in the page";
    const auto command_help = RunDatPack({command, "--help"});
    for (const std::string& option : HelpNames(command_help.out, "Options:")) {
      EXPECT_TRUE(HasWord(part, option)) << option;
    }
    EXPECT_NE(part.find("Usage: datpack " + command), std::string::npos);
    EXPECT_TRUE(part.find("\ndatpack " + command + " ") != std::string::npos ||
                part.find("\ndatpack -q " + command + " ") != std::string::npos)
        << "an example";
  }
}

TEST(DatPackManualPage, SaysTheExitStatusTheEnvironmentAndTheJsonFields) {
  SKIP_WITHOUT_PAGES();
  const std::string page = PageText("datpack.1");
  const auto help = RunDatPack({"--help"});
  const std::size_t codes = help.out.find("Exit codes: ");
  ASSERT_NE(codes, std::string::npos);
  const std::string exit_codes =
      help.out.substr(codes + 12, help.out.find('\n', codes) - codes - 12);
  EXPECT_NE(Part(page, ".SH \"EXIT STATUS\"").find(exit_codes), std::string::npos) << exit_codes;
  EXPECT_NE(Part(page, ".SH ENVIRONMENT").find("DAT_THREADS"), std::string::npos);

  // Every field that list --json, test --json and diff --json print, on files that have them
  // all: a level with a title that is not plain ASCII, a damaged section, a short tail.
  test_support::TTempDir dir;
  test_support::TBytes level = test_support::Format4Level("x", 300);
  test_support::PutBytes(level, 80, "Caf\xe9");
  test_support::WriteFileBytes(dir.File("a.dat"),
                               test_support::DatFileOf({level, test_support::BytesOf("x")}));
  test_support::WriteFileBytes(dir.File("b.dat"),
                               test_support::DatFileOf({test_support::BytesOf("x")}));
  test_support::TBytes damaged = test_support::AbcSection();
  damaged[1] ^= 0x01;
  test_support::WriteFileBytes(dir.File("damaged.dat"),
                               test_support::Concat({test_support::AbcSection(), damaged}));
  test_support::WriteFileBytes(
      dir.File("tail.dat"), test_support::Concat({test_support::AbcSection(), {0x05, 0x0E, 0x00}}));
  std::set<std::string> keys;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list", "--json", "a.dat"},
                                               {"test", "--json", "damaged.dat"},
                                               {"list", "--json", "tail.dat"},
                                               {"diff", "--json", "a.dat", "b.dat"}}) {
    const auto run = RunDatPack(args, dir.Path());
    const nlohmann::json doc = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << args[0] << ": " << run.out << run.err;
    CollectKeys(doc, keys);
  }
  ASSERT_GE(keys.size(), 15u);
  const std::string fields = Part(page, ".SH \"JSON FIELDS\"");
  for (const std::string& key : keys) EXPECT_TRUE(HasWord(fields, key)) << key;
}

#ifdef DATMANAGER_PATH
TEST(DatManagerManualPage, HasTheProgramsOptionsAndFile) {
  SKIP_WITHOUT_PAGES();
  const std::string page = PageText("datmanager.1");
  const std::string options = Part(page, ".SH OPTIONS");
  for (const char* option : {"--help", "--version"}) {
    EXPECT_NE(options.find(option), std::string::npos) << option;
  }
  EXPECT_NE(Part(page, ".SH SYNOPSIS").find("FILE"), std::string::npos);
  EXPECT_NE(Part(page, ".SH \"EXIT STATUS\"").find('2'), std::string::npos);
}
#endif

}  // namespace
}  // namespace dat
