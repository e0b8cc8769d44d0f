// SPDX-License-Identifier: MIT
// datpack diff: which sections two DAT files share, matched by their bytes (section_diff.h).
// It ends with exit code 0 when the files hold the same sections in the same order and 1
// otherwise; both must be intact, since a diff of what could be read would hide the rest.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"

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
    const TDatDocument a = OpenIntact(a_path_, context);
    const TDatDocument b = OpenIntact(b_path_, context);
    TDiffFacts diff{FactsOf(a_path_, a, {}), FactsOf(b_path_, b, {}), {}};
    diff.entries = DiffSections(DiffInput(a, diff.a), DiffInput(b, diff.b));
    TReport report;
    report.form = json_ ? TOutputForm::Json : TOutputForm::Text;
    report.diff = std::move(diff);
    return report;
  }

 private:
  // The bytes stay the document's; kind and title come from the facts already found.
  static std::vector<TDiffSection> DiffInput(const TDatDocument& document,
                                             const TPackFacts& facts) {
    std::vector<TDiffSection> sections;
    for (const TSectionFacts& section : facts.sections) {
      sections.push_back(TDiffSection{document.Bytes(section.row), section.kind, section.title});
    }
    return sections;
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
