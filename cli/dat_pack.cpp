#include "cli/dat_pack.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <set>
#include <system_error>

#include "cli/cli_texts.h"
#include "cli/command_error.h"
#include "codec/format.h"
#include "dat_version.h"
#include "document/dat_file.h"
#include "document/section_kind.h"
#include "document/section_names.h"
#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/platform_texts.h"

namespace dat {

namespace {

namespace ct = texts::cli;

std::string Text(std::string_view text) {
  return std::string(text);
}

std::string SectionCount(int count) {
  if (count == 1) return Text(ct::kOneSection);
  return Format(ct::kSections, {std::int64_t{count}});
}

// The section's row as the window's list numbers it, "#03" for the third, in front of a
// message about that section.
std::string SectionMessage(int index, std::string_view message) {
  return Format(ct::kDamagedSection, {ZeroPad(index + 1, 2), message});
}

// A file name inside a folder given on the command line, which may or may not end with its
// separator.
std::string InFolder(const std::string& folder, std::string_view name) {
  return WithTrailingSeparator(folder) + std::string(name);
}

// The first argument that is not an option: the command, when the parser found none.
std::string FirstWord(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') return argv[i];
  }
  return {};
}

std::int64_t KiB(std::int64_t bytes) {
  return (bytes + 1023) / 1024;
}

}  // namespace

int TDatPack::Run(int argc, const char* const* argv) {
  CLI::App app{Text(ct::kDescription), Text(ct::kProgramName)};
  app.footer(Text(ct::kFooter));
  app.set_version_flag("--version", Format(ct::kVersion, {kProgramVersion}),
                       Text(ct::kVersionHelp));
  app.require_subcommand(1);

  CLI::App* list = app.add_subcommand("list", Text(ct::kListHelp));
  list->add_option("FILE.dat", dat_path_, Text(ct::kDatFileHelp))->type_name("")->required();

  CLI::App* test = app.add_subcommand("test", Text(ct::kTestHelp));
  test->add_option("FILE.dat", dat_path_, Text(ct::kDatFileHelp))->type_name("")->required();

  CLI::App* extract = app.add_subcommand("extract", Text(ct::kExtractHelp));
  extract->add_option("FILE.dat", dat_path_, Text(ct::kDatFileHelp))->type_name("")->required();
  extract->add_option("ROW", rows_, Text(ct::kRowsHelp))->type_name("");
  extract->add_option("-o,--output", output_folder_, Text(ct::kOutputFolderHelp))
      ->option_text("DIR");

  CLI::App* create = app.add_subcommand("create", Text(ct::kCreateHelp));
  create->add_option("OUT.dat", dat_path_, Text(ct::kNewDatFileHelp))->type_name("")->required();
  create->add_option("FILE", files_, Text(ct::kInputFilesHelp))->type_name("");
  create->add_flag("-f,--force", force_, Text(ct::kForceHelp));

  CLI::App* add = app.add_subcommand("add", Text(ct::kAddHelp));
  add->add_option("FILE.dat", dat_path_, Text(ct::kDatFileHelp))->type_name("")->required();
  add->add_option("FILE", files_, Text(ct::kInputFilesHelp))->type_name("")->required();

  CLI::App* del = app.add_subcommand("delete", Text(ct::kDeleteHelp));
  del->add_option("FILE.dat", dat_path_, Text(ct::kDatFileHelp))->type_name("")->required();
  del->add_option("ROW", rows_, Text(ct::kRowsHelp))->type_name("")->required();

  CLI::App* move = app.add_subcommand("move", Text(ct::kMoveHelp));
  move->add_option("FILE.dat", dat_path_, Text(ct::kDatFileHelp))->type_name("")->required();
  move->add_option("ROW", row_, Text(ct::kRowHelp))->type_name("")->required();
  move->add_option("TO", to_, Text(ct::kToHelp))->type_name("")->required();

  CLI::App* replace = app.add_subcommand("replace", Text(ct::kReplaceHelp));
  replace->add_option("FILE.dat", dat_path_, Text(ct::kDatFileHelp))->type_name("")->required();
  replace->add_option("ROW", row_, Text(ct::kRowHelp))->type_name("")->required();
  replace->add_option("FILE", file_, Text(ct::kInputFileHelp))->type_name("")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version are "errors" with exit code 0 that print to standard output.
    if (error.get_exit_code() == 0) {
      app.exit(error);
      if (std::cout.flush().fail()) {
        PrintError(Text(ct::kStandardOutput), EWriteError().Message());
        return static_cast<int>(TExitCode::Failure);
      }
      return static_cast<int>(TExitCode::Success);
    }
    const std::string command = FirstWord(argc, argv);
    const auto named = [&](CLI::App* sub) { return sub->check_name(command); };
    if (app.get_subcommands().empty() && !command.empty() && app.get_subcommands(named).empty()) {
      PrintError({}, Format(ct::kUnknownCommand, {command}));
    } else {
      PrintError({}, error.what());
    }
    std::fwrite(ct::kUsageHint.data(), 1, ct::kUsageHint.size(), stderr);
    std::fputc('\n', stderr);
    return static_cast<int>(TExitCode::Usage);
  }

  TExitCode code = TExitCode::Success;
  try {
    bool complete = true;
    if (list->parsed()) List();
    if (test->parsed()) Test();
    if (extract->parsed()) complete = Extract();
    if (create->parsed()) Create();
    if (add->parsed()) Add();
    if (del->parsed()) Delete();
    if (move->parsed()) Move();
    if (replace->parsed()) Replace();
    progress_.Clear();
    if (!complete) code = TExitCode::Failure;
  } catch (const ECommandError& error) {
    PrintError(error.Path(), error.Message());
    code = error.Code();
  } catch (const std::bad_alloc&) {
    PrintError({}, Text(texts::kOutOfMemory));
    code = TExitCode::Failure;
  } catch (const std::exception& error) {
    PrintError({}, error.what());
    code = TExitCode::Failure;
  }
  // A full disk or a broken device behind standard output must not pass for success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    PrintError(Text(ct::kStandardOutput), EWriteError().Message());
    if (code == TExitCode::Success) code = TExitCode::Failure;
  }
  return static_cast<int>(code);
}

void TDatPack::List() {
  TSections sections;
  try {
    ReadDat(dat_path_, sections);
  } catch (const ECommandError&) {
    // The rows before a damaged section, as the window shows them, then the error.
    for (int i = 0; i < sections.Count(); ++i) PrintLine(SectionLine(i, sections.Items(i)));
    throw;
  }
  for (int i = 0; i < sections.Count(); ++i) PrintLine(SectionLine(i, sections.Items(i)));
}

void TDatPack::Test() {
  TSections sections;
  ReadDat(dat_path_, sections);
  PrintLine(Format(ct::kAllIntact, {dat_path_, SectionCount(sections.Count())}));
}

bool TDatPack::Extract() {
  CheckRowSyntax(rows_);
  if (!output_folder_.empty()) {
    if (!FolderExists(output_folder_) && !FileExists(output_folder_)) {
      throw ECommandError(TExitCode::Failure, output_folder_, Text(ct::kNoSuchFolder));
    }
    if (!FolderExists(output_folder_)) {
      throw ECommandError(TExitCode::Failure, output_folder_, Text(ct::kNotAFolder));
    }
  }
  TSections sections;
  ReadDat(dat_path_, sections);

  // The rows in the order given, each once; all of them when none is given.
  std::vector<int> indexes;
  if (rows_.empty()) {
    for (int i = 0; i < sections.Count(); ++i) indexes.push_back(i);
  } else {
    std::set<int> seen;
    for (const std::string& row : rows_) {
      const int index = RowIndex(row, sections.Count());
      if (seen.insert(index).second) indexes.push_back(index);
    }
  }

  const std::string base = ExtractBaseName(dat_path_, ExtractFilePath(ExecutablePath()));
  bool complete = true;
  int done = 0;
  for (const int index : indexes) {
    TDatSection& section = sections.Items(index);
    std::string target = ProposedSectionName(base, index, section);
    if (!output_folder_.empty()) {
      target =
          InFolder(output_folder_, std::string_view(target).substr(ExtractFilePath(target).size()));
    }
    // Like the window, one section that cannot be written does not stop the others.
    try {
      TAtomicFile file(target);
      file.Stream().Write(section.Bytes());
      file.Commit();
      PrintLine(target);
    } catch (const Exception& error) {
      PrintError(target, error.Message());
      complete = false;
    }
    ++done;
    progress_.Show(Format(ct::kProgressExtracting,
                          {std::int64_t{done}, static_cast<std::int64_t>(indexes.size())}));
  }
  return complete;
}

void TDatPack::Create() {
  if (!force_ && FileExists(dat_path_)) {
    throw ECommandError(TExitCode::Failure, dat_path_, Text(ct::kOutputExists));
  }
  TSections sections;
  for (const std::string& path : files_) sections.Add(LoadFile(path));
  WriteDat(dat_path_, sections);
}

void TDatPack::Add() {
  TSections sections;
  ReadDat(dat_path_, sections);
  for (const std::string& path : files_) sections.Add(LoadFile(path));
  WriteDat(dat_path_, sections);
}

void TDatPack::Delete() {
  CheckRowSyntax(rows_);
  TSections sections;
  ReadDat(dat_path_, sections);
  // A row named twice is still one row; every number means the row before any deletion.
  std::set<int> doomed;
  for (const std::string& row : rows_) doomed.insert(RowIndex(row, sections.Count()));
  for (auto index = doomed.rbegin(); index != doomed.rend(); ++index) sections.Delete(*index);
  WriteDat(dat_path_, sections);
}

void TDatPack::Move() {
  CheckRowSyntax({row_, to_});
  TSections sections;
  ReadDat(dat_path_, sections);
  const int from = RowIndex(row_, sections.Count());
  const int to = RowIndex(to_, sections.Count());
  // Nothing to do: the file keeps its bytes rather than being recompressed.
  if (from == to) return;
  sections.Move(from, to);
  WriteDat(dat_path_, sections);
}

void TDatPack::Replace() {
  CheckRowSyntax({row_});
  TSections sections;
  ReadDat(dat_path_, sections);
  const int index = RowIndex(row_, sections.Count());
  auto section = LoadFile(file_);
  sections.Delete(index);
  sections.Move(sections.Add(std::move(section)), index);
  WriteDat(dat_path_, sections);
}

void TDatPack::ReadDat(const std::string& path, TSections& sections) {
  std::unique_ptr<TFileStream> file;
  try {
    file = std::make_unique<TFileStream>(path, TFileStream::TMode::OpenRead);
  } catch (const Exception& error) {
    throw ECommandError(TExitCode::Failure, path, error.Message());
  }
  // Where the last two sections ended, to tell a tail too short for a header from a section.
  std::int64_t last_end = 0;
  std::int64_t end = 0;
  const auto progress = [&](std::int64_t done, std::int64_t total) {
    last_end = end;
    end = done;
    progress_.Show(
        Format(ct::kProgressReading,
               {std::string_view(path), std::int64_t{sections.Count()}, KiB(done), KiB(total)}));
  };
  try {
    ReadDatFile(*file, sections, progress);
  } catch (const Exception& error) {
    throw ECommandError(TExitCode::Failure, path,
                        SectionMessage(sections.Count(), error.Message()));
  } catch (const std::bad_alloc&) {
    throw ECommandError(TExitCode::Failure, path,
                        SectionMessage(sections.Count(), texts::kOutOfMemory));
  }
  // The window shows such a tail as an empty last section; writing it back would turn
  // bytes of unknown meaning into a real section, and `test` would call the file intact.
  const std::int64_t tail = end - last_end;
  if (sections.Count() > 0 && tail < format::kHeaderSize) {
    throw ECommandError(TExitCode::Failure, path,
                        SectionMessage(sections.Count() - 1, Format(ct::kTruncatedTail, {tail})));
  }
}

void TDatPack::WriteDat(const std::string& path, TSections& sections) {
  // The section being compressed when an error comes, for a message that names it.
  int written = 0;
  try {
    TAtomicFile file(path);
    WriteDatFile(sections, file.Stream(), [&](std::int64_t done, std::int64_t total) {
      written = static_cast<int>(done);
      progress_.Show(Format(ct::kProgressWriting, {std::string_view(path), done, total}));
    });
    file.Commit();
  } catch (const EWriteError& error) {
    throw ECommandError(TExitCode::Failure, path, error.Message());
  } catch (const EFCreateError& error) {
    throw ECommandError(TExitCode::Failure, path, error.Message());
  } catch (const EFReplaceError& error) {
    throw ECommandError(TExitCode::Failure, path, error.Message());
  } catch (const Exception& error) {
    throw ECommandError(TExitCode::Failure, path, SectionMessage(written, error.Message()));
  } catch (const std::bad_alloc&) {
    throw ECommandError(TExitCode::Failure, path, SectionMessage(written, texts::kOutOfMemory));
  }
}

std::unique_ptr<TDatSection> TDatPack::LoadFile(const std::string& path) {
  auto section = std::make_unique<TDatSection>();
  try {
    section->LoadFromFile(path);
  } catch (const Exception& error) {
    throw ECommandError(TExitCode::Failure, path, error.Message());
  }
  return section;
}

void TDatPack::CheckRowSyntax(const std::vector<std::string>& rows) const {
  for (const std::string& row : rows) {
    const bool digits = !row.empty() && std::all_of(row.begin(), row.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) throw ECommandError(TExitCode::Usage, {}, Format(ct::kNotARowNumber, {row}));
  }
}

int TDatPack::RowIndex(const std::string& row, int count) const {
  // Decimal only: "010" is row 10, never an octal 8.
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(row.data(), row.data() + row.size(), number);
  const bool in_range =
      error == std::errc() && end == row.data() + row.size() && number >= 1 && number <= count;
  if (!in_range) {
    throw ECommandError(
        TExitCode::Usage, dat_path_,
        Format(ct::kNoSuchRow, {row, count == 0 ? Text(ct::kNoRows) : SectionCount(count)}));
  }
  return static_cast<int>(number - 1);
}

void TDatPack::PrintError(const std::string& path, const std::string& message) {
  progress_.Clear();
  std::string line = path.empty() ? Format(ct::kErrorWithoutPath, {ct::kProgramName, message})
                                  : Format(ct::kErrorWithPath, {ct::kProgramName, path, message});
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

void TDatPack::PrintLine(const std::string& line) {
  progress_.Clear();
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace dat
