// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack salvage: from a clean file made by our own encoder, each kind of damage and the
// sections it spares; the new file must hold exactly those, byte for byte as they were
// stored, and the damaged file must stay as it was. Then what is refused, and the report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifdef __linux__
#include <signal.h>
#include <unistd.h>
#endif

#include "platform/format.h"
#include "tests/cli/datpack_run.h"
#include "tests/support/corpus.h"
#include "tests/support/damaged_pack.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using nlohmann::json;
using test_support::CleanPack;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TDamagedFile;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// All sections but `damaged`, each kept as it was, and the damage done to `damaged`.
TDamagedFile AllBut(int damaged, const std::function<void(TBytes&)>& change) {
  const auto& pack = CleanPack();
  TDamagedFile file;
  for (int row = 0; row < static_cast<int>(pack.stored.size()); ++row) {
    // A `damaged` of -1 matches no row, so `change` is never called and may be empty, as the
    // "none" case passes it.
    if (row == damaged) {
      file.Changed(pack, row, change);
    } else {
      file.Section(pack, row);
    }
  }
  return file;
}

// One way to damage the clean pack and the exit code salvage must give for it. `make` is a
// function, so the file is built only when its case runs. The default of 1 stands for a run that
// lost something; cases that lose nothing set 0.
struct TDamageCase {
  std::string name;
  std::function<TDamagedFile()> make;
  int exitCode = 1;
};

std::vector<TDamageCase> DamageCases() {
  // The lambdas below run after this function has returned, so those that capture `pack` by
  // reference rely on CleanPack() referring to an object that outlives the call. `last` is a local
  // and has to be captured by value.
  const auto& pack = CleanPack();
  const int last = static_cast<int>(pack.stored.size()) - 1;
  return {
      {.name = "none", .make = [] { return AllBut(-1, {}); }, .exitCode = 0},
      {.name = "flipped payload bit",
       .make = [] { return AllBut(2, [](TBytes& s) { test_support::FlipPayloadBit(s, 40, 3); }); }},
      {.name = "header of random bytes",
       .make = [] { return AllBut(3, [](TBytes& s) { test_support::RandomHeader(s, 5); }); }},
      {.name = "junk between two sections",
       .make =
           [&pack, last] {
             // Every section is kept here, yet the exit code stays 1: the 37 junk bytes after
             // section 4 belong to no section and count as lost.
             TDamagedFile file;
             for (int row = 0; row <= last; ++row) {
               file.Section(pack, row);
               if (row == 4) file.Junk(test_support::RandomBytes(37, 6));
             }
             return file;
           }},
      {.name = "cut-off last section",
       .make =
           [last] {
             return AllBut(last, [](TBytes& s) { test_support::CutTo(s, s.size() / 2); });
           }},
      {.name = "compressed size into the middle of the next section",
       .make =
           [&pack] {
             // Section 5 now claims to reach into section 6, which itself is stored whole and must
             // be kept. A salvage that trusted the size and went on after it would land inside
             // section 6 and miss it.
             return AllBut(5, [&pack](TBytes& s) {
               test_support::StretchCompressedSize(
                   s, static_cast<std::uint32_t>(pack.stored[6].size() / 2));
             });
           }},
      {.name = "all of these at once",
       .make =
           [&pack] {
             // Damage on neighbouring rows makes adjoining losses: 2 with 3, and the junk with 5.
             // Rows 0, 1, 4 and 6 are left to keep. The cut row 7 has to come last, since a
             // cut-off section is one that the file ends in.
             TDamagedFile file;
             file.Section(pack, 0);
             file.Section(pack, 1);
             file.Changed(pack, 2, [](TBytes& s) { test_support::FlipPayloadBit(s, 40, 3); });
             file.Changed(pack, 3, [](TBytes& s) { test_support::RandomHeader(s, 5); });
             file.Section(pack, 4);
             file.Junk(test_support::RandomBytes(37, 6));
             file.Changed(pack, 5, [&pack](TBytes& s) {
               test_support::StretchCompressedSize(
                   s, static_cast<std::uint32_t>(pack.stored[6].size() / 2));
             });
             file.Section(pack, 6);
             file.Changed(pack, 7, [](TBytes& s) { test_support::CutTo(s, s.size() / 2); });
             return file;
           }},
      {.name = "empty file", .make = [] { return TDamagedFile(); }, .exitCode = 0},
      {.name = "random bytes",
       .make =
           [] {
             // With no section to find, the new file must equal Stored() of no rows, and all
             // 262144 bytes count as lost.
             TDamagedFile file;
             file.Junk(test_support::RandomBytes(256 * 1024, 7));
             return file;
           }},
  };
}

// Runs each case in a folder of its own. TDamagedFile supplies both sides of the check: Bytes() is
// what salvage reads, and Spared() lists the rows whose stored bytes, joined in order, must make
// up the new file.
TEST(DatPackSalvage, KeepsExactlyTheSectionsThatDamageSpared) {
  const auto& pack = CleanPack();
  for (const TDamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const TDamagedFile file = c.make();
    WriteFileBytes(dir.File("damaged.dat"), file.Bytes());

    const auto run = RunDatPack({"salvage", "damaged.dat", "out.dat"}, dir.Path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFileBytes(dir.File("out.dat")), pack.Stored(file.Spared()));
    EXPECT_EQ(ReadFileBytes(dir.File("damaged.dat")), file.Bytes());

    // The expected loss is worked out from sizes alone: whatever is in the damaged file beyond the
    // spared sections. For the junk case that is the clean size plus 37, less the clean size, so
    // 37.
    std::int64_t kept_bytes = 0;
    for (const int row : file.Spared()) {
      kept_bytes += static_cast<std::int64_t>(pack.stored[static_cast<std::size_t>(row)].size());
    }
    const std::int64_t lost = static_cast<std::int64_t>(file.Bytes().size()) - kept_bytes;
    const std::string kept = file.Spared().size() == 1
                                 ? std::string("1 section")
                                 : std::to_string(file.Spared().size()) + " sections";
    // When bytes were lost the expected text stops after "lost in ", so the rest of that line is
    // not checked.
    const std::string summary =
        "damaged.dat: " + kept + " kept in out.dat, " +
        (lost == 0 ? std::string("nothing lost") : std::to_string(lost) + " bytes lost in ");
    // The newline put before both strings ties the match to the start of a line, and lets it
    // succeed on the first line of the output too.
    EXPECT_NE(("\n" + run.out).find("\n" + summary), std::string::npos) << run.out;
  }
}

// Gives each test a fresh folder with a pack whose section 2 is damaged, and an intact one-section
// file to stand in the way of the output.
class DatPackSalvageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(damaged, damaged_bytes);
    WriteFileBytes(existing, existing_bytes);
  }

  // Must stay declared before the two paths: members are initialised in order of declaration, and
  // both paths call dir.File().
  TTempDir dir;
  std::string damaged = dir.File("damaged.dat");
  std::string existing = dir.File("existing.dat");
  TBytes damaged_bytes =
      AllBut(2, [](TBytes& s) { test_support::FlipPayloadBit(s, 40, 3); }).Bytes();
  TBytes existing_bytes = CleanPack().Stored({0});
};

TEST_F(DatPackSalvageFiles, RefusesAnExistingFileUnlessForced) {
  const auto refused = RunDatPack({"salvage", "damaged.dat", "existing.dat"}, dir.Path());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "datpack: existing.dat: the file exists; give -f to replace it\n");
  EXPECT_EQ(ReadFileBytes(existing), existing_bytes);

  // The exit code is still 1 after a successful write, because section 2 was lost; the file's
  // contents show that -f took effect.
  const auto forced = RunDatPack({"salvage", "-f", "damaged.dat", "existing.dat"}, dir.Path());
  EXPECT_EQ(forced.exitCode, 1);
  EXPECT_EQ(ReadFileBytes(existing), CleanPack().Stored({0, 1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ReadFileBytes(damaged), damaged_bytes);
}

// However the new file is named, the damaged file is never written: the same name, another
// spelling of it, a link to it, another hard link to it. Wrong usage, even with -f.
TEST_F(DatPackSalvageFiles, NeverWritesTheDamagedFile) {
  std::vector<std::string> names{"damaged.dat", "./damaged.dat"};
#ifndef _WIN32
  std::filesystem::create_symlink("damaged.dat", dir.File("link.dat"));
  std::filesystem::create_hard_link(damaged, dir.File("hard.dat"));
  names.insert(names.end(), {"link.dat", "hard.dat"});
#endif
  for (const std::string& name : names) {
    const auto run = RunDatPack({"salvage", "-f", "damaged.dat", name}, dir.Path());
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_EQ(run.err, "datpack: " + name +
                           ": is the damaged file itself; salvage never writes to the file it "
                           "reads\n");
    EXPECT_EQ(ReadFileBytes(damaged), damaged_bytes) << name;
  }
}

#ifdef __linux__
// The bytes that process `pid` has read from files so far (its rchar).
// Whether the process is stopped by a signal: its state in /proc is T.
bool Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t after_name = line.rfind(')');
  return after_name != std::string::npos && after_name + 2 < line.size() &&
         line[after_name + 2] == 'T';
}

// OUT becomes a link to the damaged file after the scan, while the new file is written: the
// check made before the scan passed, and the one right before the new file takes OUT's place
// refuses, as that check does; the damaged file stays as it was.
TEST_F(DatPackSalvageFiles, RefusesADamagedFileThatTookTheNewNameDuringTheScan) {
  // The shim stops datpack at its first sync, that of the new file's bytes: the scan and the
  // check before it are done, the last check and the new file's taking OUT's place are to
  // come.
  test_support::TDatPackProcess salvage(
      {"salvage", "-f", "damaged.dat", "out.dat"}, dir.Path(),
      {std::string("LD_PRELOAD=") + FAULT_SHIM_PATH, "ASAN_OPTIONS=verify_asan_link_order=0",
       "DAT_FAULT_STOP_ON=fsync"});
  while (!Stopped(salvage.Pid()) && !salvage.Ended()) usleep(1000);
  ASSERT_TRUE(Stopped(salvage.Pid())) << "datpack ended before it synced its new file";
  std::filesystem::create_symlink("damaged.dat", dir.File("out.dat"));
  ASSERT_EQ(kill(salvage.Pid(), SIGCONT), 0);
  const auto run = salvage.Finish();
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "datpack: out.dat: is the damaged file itself; salvage never writes to the file it "
            "reads\n");
  EXPECT_EQ(ReadFileBytes(damaged), damaged_bytes);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("out.dat")));
}
#endif

TEST_F(DatPackSalvageFiles, ReadsADamagedFileThatMayNotBeWritten) {
  std::filesystem::permissions(damaged, std::filesystem::perms::owner_read);
  const auto run = RunDatPack({"salvage", "damaged.dat", "out.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("out.dat")), CleanPack().Stored({0, 1, 3, 4, 5, 6, 7}));
  // Gives write permission back before the folder is cleaned up, as some systems will not delete a
  // read-only file. The checks above are EXPECT, not ASSERT, so a failure still gets here.
  std::filesystem::permissions(damaged, std::filesystem::perms::owner_all);
}

TEST_F(DatPackSalvageFiles, WritesNothingWhenTheDamagedFileCannotBeRead) {
  const auto run = RunDatPack({"salvage", "missing.dat", "out.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: missing.dat: No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.dat")));

  const auto usage = RunDatPack({"salvage", "damaged.dat"}, dir.Path());
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.dat")));
}

TEST_F(DatPackSalvageFiles, ReportsEachStretchAsLinesAndAsJson) {
  const auto& pack = CleanPack();
  const auto text = RunDatPack({"salvage", "damaged.dat", "out.dat"}, dir.Path());
  // Sections 0 and 1, the damaged 2, then 3 to 7 as rows 3 to 7 of the new file.
  const std::int64_t lost_at = static_cast<std::int64_t>(pack.Stored({0, 1}).size());
  // The range in the text report includes its last byte: if sections 0 and 1 took 300 bytes and
  // section 2 took 100, it would read 300-399, and section 3 would start at 400.
  const std::int64_t lost_end = lost_at + static_cast<std::int64_t>(pack.stored[2].size()) - 1;
  const std::string range = "bytes " + std::to_string(lost_at) + "-" + std::to_string(lost_end);
  EXPECT_NE(text.out.find("lost  " + range), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("#03: Tarnwick Level (Deep Mine)\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("#01: Fenlow Level (Down the Mill Race)\n"), std::string::npos);

  // The first run has already written out.dat, so this one needs -f.
  const auto run = RunDatPack({"salvage", "--json", "-f", "damaged.dat", "out.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  // With exceptions turned off, bad JSON gives a discarded value, which the ASSERT reports
  // together with the output.
  const json doc = json::parse(run.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << run.out;
  EXPECT_EQ(doc["file"], "damaged.dat");
  EXPECT_EQ(doc["out"], "out.dat");
  EXPECT_EQ(doc["complete"], false);
  EXPECT_EQ(doc["kept"], 7);
  EXPECT_EQ(doc["lost_bytes"], pack.stored[2].size());
  // ASSERT, because the lines below index into the array, and a const json does not check the
  // index. Seven kept sections and one lost stretch make eight entries.
  ASSERT_EQ(doc["entries"].size(), 8u);
  const json& lost = doc["entries"][2];
  EXPECT_EQ(lost["state"], "lost");
  EXPECT_EQ(lost["offset"], lost_at);
  EXPECT_EQ(lost["size"], pack.stored[2].size());
  EXPECT_FALSE(lost["message"].get<std::string>().empty());
  const json& third = doc["entries"][3];
  EXPECT_EQ(third["state"], "kept");
  EXPECT_EQ(third["offset"], lost_end + 1);
  EXPECT_EQ(third["size"], pack.stored[3].size());
  // Rows count from 1 in the new file: section 3, counted from 0, moves up to index 2 once section
  // 2 is gone, which is row 3.
  EXPECT_EQ(third["section"]["row"], 3);
  EXPECT_EQ(third["section"]["kind"], "tarnwick-level");
  EXPECT_EQ(third["section"]["title"], "Deep Mine");
  EXPECT_EQ(third["section"]["compressed_size"], pack.stored[3].size());

  // -q silences the report only; the exit code must still tell of the loss.
  const auto quiet = RunDatPack({"-q", "salvage", "-f", "damaged.dat", "out.dat"}, dir.Path());
  EXPECT_EQ(quiet.exitCode, 1);
  EXPECT_EQ(quiet.out, "");
}

}  // namespace
}  // namespace dat
