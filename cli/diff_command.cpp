// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack diff: which sections two DAT files share, matched by their bytes (section_diff.h).
// As diff and cmp do, it ends with exit code 0 when the files hold the same sections in the same
// order, 1 when they differ and 2 on trouble (a file missing or damaged, wrong usage); both
// must be intact, since a diff of what could be read would hide the rest.
//
// Each file is read one section at a time, and of each section the diff keeps only what it
// compares and prints, in 48 bytes and its title (TDiffSection, TKeptSection): one section's
// bytes are in memory at a time, and the lines are printed as they are made, so two files of a
// million sections each take some hundred megabytes, not the gigabytes of their facts.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <new>

#include "cli/cli_texts.h"
#include "cli/command_arguments.h"
#include "cli/command_error.h"
#include "cli/dat_open.h"
#include "cli/dat_source.h"
#include "cli/json_report.h"
#include "document/section_digest.h"
#include "platform/format.h"
#include "platform/platform_texts.h"

namespace dat {

namespace {

namespace ct = texts::cli;

// What a section's JSON object and line need besides what the diff compares.
struct TKeptSection {
  std::uint64_t titleAt = 0;         // where its title's bytes begin among the file's titles
  std::uint32_t compressedSize = 0;  // at most a section's payload and header: below 2^32
  std::uint8_t checksum = 0;
  std::uint8_t titleSize = 0;  // at most a title's 32 bytes
};

static_assert(sizeof(TKeptSection) <= 16, "the diff keeps one of these for every section");

// One file as the diff keeps it.
struct TSide {
  std::string path;
  std::vector<TDiffSection> sections;
  std::vector<TKeptSection> kept;
  std::string titles;  // every level's title bytes, one after another

  [[nodiscard]] int Count() const { return static_cast<int>(sections.size()); }

  [[nodiscard]] TSectionFacts Facts(int row) const {
    const TDiffSection& section = sections[static_cast<std::size_t>(row)];
    const TKeptSection& kept_section = kept[static_cast<std::size_t>(row)];
    TSectionFacts facts = SectionFactsOf(
        row, section.kind, titles.substr(kept_section.titleAt, kept_section.titleSize),
        section.digest.size);
    facts.compressedSize = kept_section.compressedSize;
    facts.checksum = kept_section.checksum;
    return facts;
  }
};

// A list row without its number: "#01: Fenlow Level (X)" -> "Fenlow Level (X)".
std::string_view WithoutRowNumber(std::string_view line) {
  const std::size_t colon = line.find(": ");
  return colon == std::string_view::npos ? line : line.substr(colon + 2);
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// "#07" for the 0-based row 6, as the list numbers it; "-" for none.
std::string RowLabel(int row) {
  if (row < 0) return std::string(ct::kDiffNoRow);
  std::string label = "#";
  label += ZeroPad(row + 1, 2);
  return label;
}

class TDiffCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    command.add_option("A.dat", a_path_, std::string(ct::kFirstDatHelp))->type_name("")->required();
    command.add_option("B.dat", b_path_, std::string(ct::kSecondDatHelp))
        ->type_name("")
        ->required();
    BindJson(command, json_);
  }

  TReport Run(TCommandContext& context) override {
    TReport report;
    report.form = json_ ? TOutputForm::Json : TOutputForm::Text;
    try {
      Compare(report, context);
    } catch (const ECommandError& error) {
      report.failure = FailureOf(error);
    } catch (const std::bad_alloc&) {
      report.failure = FailureOf(std::current_exception());
    }
    return report;
  }

  // 1 says that the files differ, so trouble of any kind is 2, as for diff and cmp.
  [[nodiscard]] TExitCode TroubleCode() const override { return TExitCode::Usage; }

 private:
  void Compare(TReport& report, TCommandContext& context) {
    CheckStandardInputOnce({a_path_, b_path_});
    const TSide a = Read(a_path_, context);
    const TSide b = Read(b_path_, context);
    const std::vector<TDiffEntry> entries = DiffSections(a.sections, b.sections);
    report.differs = !Identical(entries);
    if (json_) {
      WriteJson(report, a, b, entries, context.output);
    } else {
      WriteLines(a, b, entries, context.output);
    }
  }

  // Once the document is open, whatever stops it closes it with the error.
  static void WriteJson(TReport& report, const TSide& a, const TSide& b,
                        const std::vector<TDiffEntry>& entries, TOutput& output) {
    TDiffJsonWriter document(output);
    report.jsonWritten = true;
    try {
      document.Begin(!report.differs, {a.path, a.Count()}, {b.path, b.Count()});
      for (const TDiffEntry& entry : entries) {
        document.Entry(entry.state, Facts(a, entry.aRow), Facts(b, entry.bRow));
      }
    } catch (const std::bad_alloc&) {
      report.failure = FailureOf(std::current_exception());
    }
    document.End(report.failure);
  }

  static std::optional<TSectionFacts> Facts(const TSide& side, int row) {
    if (row < 0) return std::nullopt;
    return side.Facts(row);
  }

  // One line per entry: the state, the row in A and in B, and the section's text, in columns.
  static void WriteLines(const TSide& a, const TSide& b, const std::vector<TDiffEntry>& entries,
                         TOutput& output) {
    const auto widest = [](const TSide& side) {
      return std::max(RowLabel(side.Count() - 1).size(), ct::kDiffNoRow.size());
    };
    const std::size_t state_width = DiffStateWord(TDiffState::Changed).size();
    const std::size_t a_width = widest(a);
    const std::size_t b_width = widest(b);
    for (const TDiffEntry& entry : entries) {
      const std::string a_line = entry.aRow >= 0 ? a.Facts(entry.aRow).line : std::string();
      const std::string b_line = entry.bRow >= 0 ? b.Facts(entry.bRow).line : std::string();
      std::string shown;
      if (entry.aRow >= 0 && entry.bRow >= 0 &&
          WithoutRowNumber(a_line) != WithoutRowNumber(b_line)) {
        shown = Format(ct::kDiffTextChange, WithoutRowNumber(a_line), WithoutRowNumber(b_line));
      } else {
        shown = WithoutRowNumber(entry.aRow >= 0 ? a_line : b_line);
      }
      output.Row(Padded(DiffStateWord(entry.state), state_width) + "  " +
                 Padded(RowLabel(entry.aRow), a_width) + "  " +
                 Padded(RowLabel(entry.bRow), b_width) + "  " + shown);
    }
  }

  static TSide Read(const std::string& path, TCommandContext& context) {
    TDatSource source(path, TDatSource::TPasses::One);
    TSide side;
    side.path = path;
    const TOpenResult opened = ReadEachSection(
        source,
        [&](int, std::span<const std::uint8_t> bytes, const TStoredSection& stored) {
          const TDiffSection section = DiffSectionOf(bytes);
          const std::string title = SectionTitle(bytes);
          side.kept.push_back(
              TKeptSection{side.titles.size(), static_cast<std::uint32_t>(stored.compressedSize),
                           stored.checksum, static_cast<std::uint8_t>(title.size())});
          side.titles += title;
          side.sections.push_back(section);
        },
        context);
    RefuseDamage(opened, side.Count(), path);
    return side;
  }

  std::string a_path_;
  std::string b_path_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeDiffCommand() {
  return std::make_unique<TDiffCommand>();
}

}  // namespace dat
