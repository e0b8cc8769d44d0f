// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/completion_script.h"

#include <vector>

namespace dat {

namespace {

// What an option's value or a positional argument is, for the shell to offer.
enum class TValue { None, Text, DatFile, AnyFile, Folder };

// The kind of a positional comes from its name alone, so the name a command gives it in Bind
// decides what is completed: "OUT.dat" gives DatFile, "FILE" gives AnyFile. An option never yields
// DatFile or AnyFile.
TValue ValueOf(const CLI::Option& option) {
  if (!option.nonpositional()) {
    const std::string& name = option.get_name();
    if (name.ends_with(".dat")) return TValue::DatFile;
    if (name == "FILE") return TValue::AnyFile;
    return TValue::Text;  // rows and row numbers
  }
  // A flag expects no items, so nothing may be offered after it.
  if (option.get_items_expected_min() == 0) return TValue::None;
  // Only the exact option text "DIR" gives folders; "N", as on --threads, is plain text.
  return option.get_option_text() == "DIR" ? TValue::Folder : TValue::Text;
}

// The options that the help shows: not the hidden ones (no group), not the positionals.
std::vector<const CLI::Option*> ShownOptions(const CLI::App& app) {
  std::vector<const CLI::Option*> shown;
  for (const CLI::Option* option : app.get_options()) {
    if (option->nonpositional() && !option->get_group().empty()) shown.push_back(option);
  }
  return shown;
}

std::vector<const CLI::Option*> Positionals(const CLI::App& app) {
  std::vector<const CLI::Option*> positionals;
  for (const CLI::Option* option : app.get_options()) {
    if (!option->nonpositional()) positionals.push_back(option);
  }
  return positionals;
}

// The program's own --help and --version, which only come before a command.
bool IsHelpOrVersion(const CLI::Option& option) {
  // The long names come without their dashes, and the whole list must match: an option with a
  // second long name would not count.
  const std::vector<std::string>& names = option.get_lnames();
  return names == std::vector<std::string>{"help"} || names == std::vector<std::string>{"version"};
}

// A help text as one short line: without its parenthesised details, up to its first ';'.
std::string Summary(std::string_view text) {
  // "Pack files (in order; see below) here; more" becomes "Pack files here": the ';' inside the
  // parentheses does not end the text, the one outside does.
  std::string out;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The depth is raised only on '(', and the spaces before an outermost one are dropped, so that
    // removing the details leaves no double space. A nested '(' fails the test but is still
    // counted, and falls to the skipping below.
    if (c == '(' && depth++ == 0) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      continue;
    }
    if (depth > 0) {
      if (c == ')') --depth;
      continue;
    }
    if (c == ';') break;
    out.push_back(c);
  }
  return out;
}

// `text` with each character of `special` behind a backslash.
std::string Escaped(std::string_view text, std::string_view special) {
  // One pass over the input, so a backslash added here is never escaped again. Where backslash
  // itself can occur in the text, `special` has to include it.
  std::string out;
  for (const char c : text) {
    if (special.find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// `text` inside single quotes, for either shell.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Nothing can escape a quote inside zsh's single quotes, so the string is closed, an escaped
      // quote added and the string reopened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

// zsh: one _arguments entry per option, e.g. '(-o --output)'{-o,--output}'[Write ...]:DIR:_files
// -/'.
std::string ZshAction(TValue value) {
  switch (value) {
    case TValue::DatFile:
      // The qualifier (-.) keeps regular files, links to them included.
      return "_files -g '*.(dat|DAT)(-.)'";
    case TValue::AnyFile:
      return "_files";
    case TValue::Folder:
      return "_files -/";
    case TValue::Text:
    case TValue::None:
      // For _arguments a single space means that a value is expected but there is nothing to
      // offer.
      return " ";
  }
  return " ";
}

std::string ZshOptionEntry(const CLI::Option& option) {
  // For -f and --force this gives '(-f --force)'{-f,--force}'[...]'. The list in parentheses stops
  // zsh from offering either name once one of them is typed.
  std::vector<std::string> names;
  for (const std::string& name : option.get_snames()) names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
  std::string exclusive;
  for (const std::string& name : names) exclusive += (exclusive.empty() ? "" : " ") + name;
  // Brackets end the description and colons separate the fields of an _arguments entry, so both
  // are escaped in the help text, as is the backslash.
  std::string summary = Escaped(Summary(option.get_description()), "[]:\\");
  const TValue value = ValueOf(option);
  std::string tail = "[" + summary + "]";
  if (value != TValue::None) {
    const std::string label = option.get_option_text().empty() ? "value" : option.get_option_text();
    tail += ":" + Escaped(label, ":") + ":" + ZshAction(value);
  }
  // zsh does not expand braces around a single word, so an option with one name is written without
  // them.
  if (names.size() == 1) return Quoted(names.front() + tail);
  std::string braces;
  for (const std::string& name : names) braces += (braces.empty() ? "" : ",") + name;
  // The braces stay outside the quotes; inside them the shell would not expand them into one entry
  // per name.
  return Quoted("(" + exclusive + ")") + "{" + braces + "}" + Quoted(tail);
}

std::string ZshScript(const CLI::App& program) {
  std::string out =
      "#compdef datpack\n"
      "# zsh completion for datpack, written by `datpack --completion zsh` from its own\n"
      "# command table.\n\n"
      "_datpack() {\n"
      "  local curcontext=$curcontext state line ret=1\n"
      "  local -a commands\n"
      "  commands=(\n";
  // The empty filter returns every defined command; get_subcommands() without an argument would
  // return only those already parsed, and there are none here.
  for (const CLI::App* command : program.get_subcommands({})) {
    // _describe splits each entry at its first unescaped colon into name and description.
    out += "    " +
           Quoted(command->get_name() + ":" + Escaped(Summary(command->get_description()), ":")) +
           "\n";
  }
  out += "  )\n  _arguments -C \\\n";
  for (const CLI::Option* option : ShownOptions(program)) {
    out += "    " + ZshOptionEntry(*option) + " \\\n";
  }
  // The two colons in '*::argument' cut `words` down to the remaining arguments, so $words[1] is
  // the command's name in the case below, and the inner _arguments counts positions from the word
  // after it.
  out +=
      "    '1:command:->command' \\\n"
      "    '*::argument:->argument' && ret=0\n"
      "  case $state in\n"
      "    command)\n"
      "      _describe -t commands 'datpack command' commands && ret=0\n"
      "      ;;\n"
      "    argument)\n"
      "      curcontext=${curcontext%:*:*}:datpack-$words[1]:\n"
      "      case $words[1] in\n";
  for (const CLI::App* command : program.get_subcommands({})) {
    out += "        " + command->get_name() + ")\n          _arguments \\\n";
    for (const CLI::Option* option : ShownOptions(*command)) {
      out += "            " + ZshOptionEntry(*option) + " \\\n";
    }
    for (const CLI::Option* option : ShownOptions(program)) {
      if (!IsHelpOrVersion(*option)) {
        out += "            " + ZshOptionEntry(*option) + " \\\n";  // -q may follow the command
      }
    }
    // A positional that takes several values is written as "*" and uses up no number. For create,
    // OUT.dat becomes position 1 and FILE becomes "*", which covers the rest.
    int position = 1;
    for (const CLI::Option* positional : Positionals(*command)) {
      const bool many = positional->get_expected_max() > 1;
      const std::string where = many ? "*" : std::to_string(position++);
      out += "            " +
             Quoted(where + ":" + Escaped(positional->get_name(), ":") + ":" +
                    ZshAction(ValueOf(*positional))) +
             " \\\n";
    }
    // Each entry above ends in a backslash, so this line must follow to finish the _arguments
    // call.
    out += "            && ret=0\n          ;;\n";
  }
  out +=
      "      esac\n"
      "      ;;\n"
      "  esac\n"
      "  return ret\n"
      "}\n\n"
      "_datpack \"$@\"\n";
  return out;
}

// fish: one `complete` line per command and per option.
std::string FishOption(const CLI::Option& option, const std::string& condition) {
  std::string line = "complete -c datpack -n " + Quoted(condition);
  for (const std::string& name : option.get_snames()) line += " -s " + name;
  for (const std::string& name : option.get_lnames()) line += " -l " + name;
  // The default case is reached only for Text, since ValueOf gives options no other kind besides
  // None and Folder. -x both demands a value and turns file names off.
  switch (ValueOf(option)) {
    case TValue::None:
      break;
    case TValue::Folder:
      line += " -x -a '(__fish_complete_directories)'";
      break;
    default:
      line += " -x";  // a value to type: no file names offered
      break;
  }
  return line + " -d " + Quoted(Summary(option.get_description())) + "\n";
}

std::string FishScript(const CLI::App& program) {
  std::string out =
      "# fish completion for datpack, written by `datpack --completion fish` from its own\n"
      "# command table.\n\n";
  std::string names;
  for (const CLI::App* command : program.get_subcommands({})) {
    names += (names.empty() ? "" : " ") + command->get_name();
  }
  // True until one of the command names has been typed, so the commands and the program's own
  // options are offered only before that.
  const std::string no_command = "not __fish_seen_subcommand_from " + names;
  // The last line turns file names off for datpack as a whole; the lines written per command below
  // bring them back where they belong. The pattern keeps paths ending in .dat, .DAT or '/', with
  // or without a tab and description after them.
  out +=
      "# DAT files and the folders that may hold them.\n"
      "function __datpack_dat_files\n"
      "    __fish_complete_path (commandline -ct) |\n"
      "        string match -r -- '^[^\\t]*(\\.dat|\\.DAT|/)(\\t.*)?$'\n"
      "end\n\n"
      "complete -c datpack -f\n";
  for (const CLI::Option* option : ShownOptions(program)) out += FishOption(*option, no_command);
  for (const CLI::App* command : program.get_subcommands({})) {
    out += "complete -c datpack -n " + Quoted(no_command) + " -a " + command->get_name() + " -d " +
           Quoted(Summary(command->get_description())) + "\n";
  }
  // The program's options are repeated under each command because their first lines stop applying
  // once a command is seen.
  for (const CLI::App* command : program.get_subcommands({})) {
    const std::string inside = "__fish_seen_subcommand_from " + command->get_name();
    for (const CLI::Option* option : ShownOptions(*command)) out += FishOption(*option, inside);
    for (const CLI::Option* option : ShownOptions(program)) {
      if (!IsHelpOrVersion(*option)) out += FishOption(*option, inside);  // -q may follow it
    }
    // What its arguments are: DAT files, any file, or nothing to offer (rows).
    bool dat_files = false;
    bool any_files = false;
    for (const CLI::Option* positional : Positionals(*command)) {
      dat_files = dat_files || ValueOf(*positional) == TValue::DatFile;
      any_files = any_files || ValueOf(*positional) == TValue::AnyFile;
    }
    // These lines do not tell one position from another, so the wider kind wins: create has
    // OUT.dat and FILE, and gets -F for both, which offers DAT files too.
    if (any_files) {
      out += "complete -c datpack -n " + Quoted(inside) + " -F\n";
    } else if (dat_files) {
      out += "complete -c datpack -n " + Quoted(inside) + " -a '(__datpack_dat_files)'\n";
    }
  }
  return out;
}

}  // namespace

// The names are compared exactly and must agree with kCompletionShells, which is not consulted
// here. PrintCompletion reports an empty result as a usage error.
std::optional<std::string> CompletionScript(const CLI::App& program, std::string_view shell) {
  if (shell == "zsh") return ZshScript(program);
  if (shell == "fish") return FishScript(program);
  return std::nullopt;
}

}  // namespace dat
