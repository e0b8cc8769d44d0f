// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// list --json and test --json: the facts of each section, the damage and a short tail, field
// by field, as scripts read them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using nlohmann::json;
using test_support::AbcSection;
using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

using test_support::Concat;

json Parsed(const std::string& out) {
  return json::parse(out, nullptr, /*allow_exceptions=*/false);
}

// What the file stores for one section, read from the bytes of a DAT file that holds only it.
struct TStored {
  std::int64_t compressedSize;
  int checksum;
};
TStored StoredOf(const TBytes& content) {
  const TBytes alone = DatFileOf({content});
  return {static_cast<std::int64_t>(alone.size()), alone[1]};
}

class DatPackJson : public ::testing::Test {
 protected:
  TTempDir dir;
  std::string dat = dir.File("pack.dat");
};

TEST_F(DatPackJson, ListGivesEverySectionsFacts) {
  // A title with a byte above 127 and a control byte inside it.
  TBytes accented = test_support::Format4Level("x", 300);
  test_support::PutBytes(accented, 80, "Caf\xe9\x01 Noir");
  const std::vector<TBytes> contents{test_support::FenlowLevel("My Level"),
                                     TBytes(1536, 7),
                                     test_support::TarnwickLevel("Deep Mine"),
                                     accented,
                                     {}};
  WriteFileBytes(dat, DatFileOf(contents));

  const auto run = RunDatPack({"list", "--json", "pack.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const json doc = Parsed(run.out);
  ASSERT_FALSE(doc.is_discarded()) << run.out;
  EXPECT_EQ(doc["file"], "pack.dat");
  EXPECT_EQ(doc["intact"], true);
  EXPECT_TRUE(doc["damage"].is_null());
  EXPECT_TRUE(doc["tail"].is_null());
  ASSERT_EQ(doc["sections"].size(), contents.size());

  struct TExpected {
    const char* kind;
    json title;
  };
  const TExpected expected[] = {
      {.kind = "fenlow-level", .title = "My Level"},
      {.kind = "unknown", .title = nullptr},
      {.kind = "tarnwick-level", .title = "Deep Mine"},
      {.kind = "tarnwick-format4-level", .title = "Caf\xc3\xa9\x01 Noir"},
      {.kind = "unknown", .title = nullptr},
  };
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const json& section = doc["sections"][i];
    EXPECT_EQ(section["row"], i + 1);
    EXPECT_EQ(section["kind"], expected[i].kind) << i;
    EXPECT_EQ(section["title"], expected[i].title) << i;
    EXPECT_EQ(section["size"], contents[i].size()) << i;
    EXPECT_EQ(section["compressed_size"], StoredOf(contents[i]).compressedSize) << i;
    EXPECT_EQ(section["checksum"], StoredOf(contents[i]).checksum) << i;
  }
  // Only the title that is not plain printable ASCII carries its bytes too.
  EXPECT_EQ(doc["sections"][3]["title_hex"], "436166e901204e6f6972");
  for (const std::size_t i : {0, 1, 2, 4}) EXPECT_FALSE(doc["sections"][i].contains("title_hex"));
  // The control byte is escaped, so the JSON stays one line per field.
  EXPECT_NE(run.out.find("Caf\xc3\xa9\\u0001 Noir"), std::string::npos) << run.out;

  // test --json says the same of an intact file.
  const auto test = RunDatPack({"test", "pack.dat", "--json"}, dir.Path());
  EXPECT_EQ(test.exitCode, 0);
  EXPECT_EQ(Parsed(test.out), doc);
}

TEST_F(DatPackJson, DamageAndTailAreFieldsAndTheExitCodeIsOne) {
  TBytes bad = AbcSection();
  bad[1] ^= 0x01;
  WriteFileBytes(dat, Concat({AbcSection(), bad}));
  for (const char* command : {"list", "test"}) {
    const auto run = RunDatPack({command, "--json", "pack.dat"}, dir.Path());
    EXPECT_EQ(run.exitCode, 1) << command;
    EXPECT_EQ(run.err,
              "datpack: pack.dat: section #02: Checksum error occurred during decompression\n");
    const json doc = Parsed(run.out);
    ASSERT_FALSE(doc.is_discarded()) << run.out;
    EXPECT_EQ(doc["intact"], false);
    ASSERT_EQ(doc["sections"].size(), 1u);
    EXPECT_EQ(doc["sections"][0]["size"], 3);
    EXPECT_EQ(doc["sections"][0]["compressed_size"], 14);
    EXPECT_EQ(doc["sections"][0]["checksum"], 0x0E);
    EXPECT_EQ(doc["damage"],
              (json{{"row", 2}, {"message", "Checksum error occurred during decompression"}}));
    EXPECT_TRUE(doc["tail"].is_null());
  }

  // A tail too short for a header is no section of its own here, unlike in the list's lines.
  WriteFileBytes(dat, Concat({AbcSection(), AbcSection(), {0x05, 0x0E, 0x00, 0x00, 0x00}}));
  const auto run = RunDatPack({"list", "--json", "pack.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "datpack: pack.dat: section #03: the file ends with 5 bytes, too few for a section "
            "header\n");
  const json doc = Parsed(run.out);
  EXPECT_EQ(doc["intact"], false);
  EXPECT_EQ(doc["sections"].size(), 2u);
  EXPECT_TRUE(doc["damage"].is_null());
  EXPECT_EQ(doc["tail"], (json{{"row", 3}, {"size", 5}}));
}

TEST_F(DatPackJson, AnEmptyFile) {
  WriteFileBytes(dat, {});
  const auto run = RunDatPack({"test", "--json", dat});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Parsed(run.out), (json{{"format", 1},
                                   {"file", dat},
                                   {"intact", true},
                                   {"sections", json::array()},
                                   {"damage", nullptr},
                                   {"tail", nullptr},
                                   {"error", nullptr}}));
}

// What the system says when a folder is opened as a file.
#ifdef _WIN32
constexpr std::string_view kFolderReason = "Permission denied";
#else
constexpr std::string_view kFolderReason = "Is a directory";
#endif

// Whatever stops them, list --json and test --json print one document, which names the error
// as standard error does; the exit code is the one without --json.
TEST_F(DatPackJson, AFileThatCannotBeReadStillGetsItsDocument) {
  std::filesystem::create_directory(dir.File("folder.dat"));
  // Its header claims a section of 544698226 bytes ("wor" in its compressed size).
  WriteFileBytes(dir.File("text.dat"), BytesOf("Hello, world! This is no DAT file."));
  struct TCase {
    const char* file;
    json error;
    int sections;
  };
  const TCase cases[] = {
      {.file = "missing.dat",
       .error = {{"message", "No such file or directory"}, {"path", "missing.dat"}},
       .sections = 0},
      {.file = "folder.dat",
       .error = {{"message", std::string(kFolderReason)}, {"path", "folder.dat"}},
       .sections = 0},
      {.file = "text.dat",
       .error = {{"message", "section #01: Stream read error"}, {"path", "text.dat"}},
       .sections = 0},
  };
  for (const char* command : {"list", "test"}) {
    for (const TCase& row : cases) {
      const auto run = RunDatPack({command, "--json", row.file}, dir.Path());
      EXPECT_EQ(run.exitCode, 1) << command << " " << row.file;
      const json doc = Parsed(run.out);
      ASSERT_FALSE(doc.is_discarded()) << command << " " << row.file << ": " << run.out;
      EXPECT_EQ(doc["format"], 1);
      EXPECT_EQ(doc["file"], row.file);
      EXPECT_EQ(doc["intact"], false);
      EXPECT_EQ(doc["sections"].size(), std::size_t(row.sections));
      EXPECT_EQ(doc["error"], row.error) << command << " " << row.file;
      EXPECT_EQ(run.err, "datpack: " + std::string(row.file) + ": " +
                             row.error["message"].get<std::string>() + "\n");
    }
  }
}

// The documents are written as the file is read, one section at a time, and are still the
// very text that the whole document printed at once gave before: compared here with what
// that printed on the same packs, for list and test alike.
TEST_F(DatPackJson, TheDocumentIsWrittenAsBeforeTextForText) {
  TBytes accented = test_support::Format4Level("x", 300);
  test_support::PutBytes(accented, 80, "Caf\xe9\x01 Noir");
  TBytes bad = AbcSection();
  bad[1] ^= 0x01;
  struct TCase {
    const char* name;
    std::optional<TBytes> file;  // none: no such file
    const char* before;          // what was printed
  };
  const TCase cases[] = {
      {.name = "intact",
       .file = DatFileOf({test_support::FenlowLevel("My Level"), TBytes(1536, 7), accented, {}}),
       .before = R"({
  "format": 1,
  "file": "pack.dat",
  "intact": true,
  "sections": [
    {
      "row": 1,
      "kind": "fenlow-level",
      "title": "My Level",
      "size": 2048,
      "compressed_size": 48,
      "checksum": 150
    },
    {
      "row": 2,
      "kind": "unknown",
      "title": null,
      "size": 1536,
      "compressed_size": 29,
      "checksum": 187
    },
    {
      "row": 3,
      "kind": "tarnwick-format4-level",
      "title": "Café\u0001 Noir",
      "title_hex": "436166e901204e6f6972",
      "size": 300,
      "compressed_size": 31,
      "checksum": 68
    },
    {
      "row": 4,
      "kind": "unknown",
      "title": null,
      "size": 0,
      "compressed_size": 11,
      "checksum": 0
    }
  ],
  "damage": null,
  "tail": null,
  "error": null
})"},
      {.name = "damaged", .file = Concat({AbcSection(), bad, AbcSection()}), .before = R"({
  "format": 1,
  "file": "pack.dat",
  "intact": false,
  "sections": [
    {
      "row": 1,
      "kind": "unknown",
      "title": null,
      "size": 3,
      "compressed_size": 14,
      "checksum": 14
    }
  ],
  "damage": {
    "row": 2,
    "message": "Checksum error occurred during decompression"
  },
  "tail": null,
  "error": {
    "message": "section #02: Checksum error occurred during decompression",
    "path": "pack.dat"
  }
})"},
      {.name = "tail",
       .file = Concat({AbcSection(), AbcSection(), {0x05, 0x0E, 0x00, 0x00, 0x00}}),
       .before = R"({
  "format": 1,
  "file": "pack.dat",
  "intact": false,
  "sections": [
    {
      "row": 1,
      "kind": "unknown",
      "title": null,
      "size": 3,
      "compressed_size": 14,
      "checksum": 14
    },
    {
      "row": 2,
      "kind": "unknown",
      "title": null,
      "size": 3,
      "compressed_size": 14,
      "checksum": 14
    }
  ],
  "damage": null,
  "tail": {
    "row": 3,
    "size": 5
  },
  "error": {
    "message": "section #03: the file ends with 5 bytes, too few for a section header",
    "path": "pack.dat"
  }
})"},
      {.name = "tail alone", .file = TBytes{0x01}, .before = R"({
  "format": 1,
  "file": "pack.dat",
  "intact": false,
  "sections": [],
  "damage": null,
  "tail": {
    "row": 1,
    "size": 1
  },
  "error": {
    "message": "section #01: the file ends with 1 bytes, too few for a section header",
    "path": "pack.dat"
  }
})"},
      {.name = "empty", .file = TBytes{}, .before = R"({
  "format": 1,
  "file": "pack.dat",
  "intact": true,
  "sections": [],
  "damage": null,
  "tail": null,
  "error": null
})"},
      {.name = "missing", .file = std::nullopt, .before = R"({
  "format": 1,
  "file": "pack.dat",
  "intact": false,
  "sections": [],
  "damage": null,
  "tail": null,
  "error": {
    "message": "No such file or directory",
    "path": "pack.dat"
  }
})"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dat);
    if (c.file) WriteFileBytes(dat, *c.file);
    for (const char* command : {"list", "test"}) {
      const auto run = RunDatPack({command, "--json", "pack.dat"}, dir.Path());
      EXPECT_EQ(run.out, std::string(c.before) + "\n") << command << "\n" << run.out;
    }
  }
}

// A file of more sections than list --json keeps the facts of while it reads is read a second
// time, each section's facts written as they come: the same document, in the text of the whole
// document dumped at once (as before), damaged or with a short tail as well.
TEST_F(DatPackJson, AFileOfManySectionsIsReadAgainForTheSameDocument) {
  constexpr int kSections = 5000;
  const TBytes one = DatFileOf({BytesOf("abc")});
  TBytes many;
  for (int i = 0; i < kSections; ++i) many.insert(many.end(), one.begin(), one.end());
  TBytes bad = AbcSection();
  bad[1] ^= 0x01;
  struct TCase {
    const char* name;
    TBytes end;  // after the intact sections
    nlohmann::ordered_json damage;
    nlohmann::ordered_json tail;
  };
  const TCase cases[] = {
      {.name = "intact", .end = {}, .damage = nullptr, .tail = nullptr},
      {.name = "damaged",
       .end = bad,
       .damage = {{"row", kSections + 1},
                  {"message", "Checksum error occurred during decompression"}},
       .tail = nullptr},
      {.name = "tail",
       .end = {0x05, 0x0E, 0x00},
       .damage = nullptr,
       .tail = {{"row", kSections + 1}, {"size", 3}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(dat, Concat({many, c.end}));
    const auto run = RunDatPack({"list", "--json", "pack.dat"}, dir.Path());
    EXPECT_EQ(run.exitCode, c.end.empty() ? 0 : 1);
    const auto doc = nlohmann::ordered_json::parse(run.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << run.out.substr(0, 200);
    EXPECT_EQ(doc.dump(2) + "\n", run.out);
    EXPECT_EQ(doc["intact"], c.end.empty());
    ASSERT_EQ(doc["sections"].size(), std::size_t(kSections));
    EXPECT_EQ(doc["sections"].back(), (nlohmann::ordered_json{{"row", kSections},
                                                              {"kind", "unknown"},
                                                              {"title", nullptr},
                                                              {"size", 3},
                                                              {"compressed_size", 14},
                                                              {"checksum", 14}}));
    EXPECT_EQ(doc["damage"], c.damage);
    EXPECT_EQ(doc["tail"], c.tail);
    EXPECT_EQ(doc["error"].is_null(), c.end.empty());
  }
}

}  // namespace
}  // namespace dat
