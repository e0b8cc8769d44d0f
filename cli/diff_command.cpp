// SPDX-License-Identifier: MIT
// datpack diff: which sections two DAT files share, matched by their bytes (section_diff.h).
// As diff and cmp do, it ends with exit code 0 when the files hold the same sections in the same
// order, 1 when they differ and 2 on trouble (a file missing or damaged, wrong usage); both
// must be intact, since a diff of what could be read would hide the rest. Each file is read
// one section at a time and each section kept only as its digest, so memory is bounded by one
// section.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "document/section_digest.h"

namespace dat {

namespace {

namespace ct = texts::cli;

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
    try {
      return Compare(context);
    } catch (const ECommandError& error) {
      TReport report;
      report.form = json_ ? TOutputForm::Json : TOutputForm::Text;
      report.failure = FailureOf(error);
      return report;
    }
  }

  [[nodiscard]] TExitCode TroubleCode() const override { return TExitCode::Trouble; }

 private:
  // One file as the diff needs it: the facts it prints and the digests it compares.
  struct TSide {
    TPackFacts facts;
    std::vector<TDiffSection> sections;
  };

  TReport Compare(TCommandContext& context) {
    CheckStandardInputOnce({a_path_, b_path_});
    TSide a = Read(a_path_, context);
    TSide b = Read(b_path_, context);
    TDiffFacts diff{std::move(a.facts), std::move(b.facts), {}};
    diff.entries = DiffSections(a.sections, b.sections);
    TReport report;
    report.form = json_ ? TOutputForm::Json : TOutputForm::Text;
    report.diff = std::move(diff);
    return report;
  }

  static TSide Read(const std::string& path, TCommandContext& context) {
    TDatSource source(path);
    std::vector<TSectionFacts> facts;
    std::vector<TDiffSection> sections;
    const TOpenResult opened = ReadEachSection(
        source,
        [&](int row, std::span<const std::uint8_t> bytes) {
          TSectionFacts section = SectionFactsOf(row, bytes);
          sections.push_back(TDiffSection{DigestOf(bytes), section.kind, section.title});
          facts.push_back(std::move(section));
        },
        context);
    RefuseDamage(opened, static_cast<int>(facts.size()), path);
    return TSide{FactsOf(source, std::move(facts), opened), std::move(sections)};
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
