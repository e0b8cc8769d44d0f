// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Every text that datpack shows of its own, in one table so a translation can replace it.
// Messages of the codec and the platform are passed on as they are. "%s" and "%d" are filled
// in order by Format (platform/format.h).
#include <string_view>

namespace dat::texts::cli {

inline constexpr std::string_view kProgramName = "datpack";
// Every error line: "datpack: PATH: MESSAGE", or "datpack: MESSAGE" when no file is involved.
inline constexpr std::string_view kErrorWithPath = "%s: %s: %s";
inline constexpr std::string_view kErrorWithoutPath = "%s: %s";
// Stands in the place of the path when printing the results fails.
inline constexpr std::string_view kStandardOutput = "standard output";
inline constexpr std::string_view kUsageHint =
    "Run \"datpack --help\" or \"datpack COMMAND --help\" for usage.";

// Help.
inline constexpr std::string_view kDescription =
    "datpack lists, checks, builds and edits DAT files from the command line. Rows are "
    "numbered as the DAT Manager's list numbers them: row 1 is the row shown as #01.";
inline constexpr std::string_view kFooter =
    "Exit codes: 0 success, 1 damaged data or a file error, 2 wrong usage; diff: 0 same, 1 "
    "different, 2 trouble.";
inline constexpr std::string_view kVersionHelp = "Print the version and exit";
inline constexpr std::string_view kVersion = "datpack %s";

inline constexpr std::string_view kListHelp =
    "Print one line per section, as the DAT Manager's list shows it";
inline constexpr std::string_view kTestHelp =
    "Decode every section and report the first damaged one";
inline constexpr std::string_view kExtractHelp =
    "Write sections (all when no row is given) to files under their proposed names";
inline constexpr std::string_view kCreateHelp = "Make a new DAT file with one section per FILE";
inline constexpr std::string_view kAddHelp = "Append each FILE as a new section";
inline constexpr std::string_view kDeleteHelp = "Remove the given rows";
inline constexpr std::string_view kMoveHelp =
    "Move one row to another row number; the rows between shift by one";
inline constexpr std::string_view kReplaceHelp =
    "Replace one section's bytes with a file's, keeping its place";
inline constexpr std::string_view kImportHelp =
    "Copy sections from another DAT file, after the last row or at a row";
inline constexpr std::string_view kDiffHelp =
    "Compare two DAT files section by section: same, moved, changed, added, removed; exit code "
    "0 when they hold the same sections in the same order, 1 when they differ, 2 on trouble";
inline constexpr std::string_view kSalvageHelp =
    "Copy every section of a damaged DAT file that still decodes, in order, into a new DAT "
    "file and report what was lost, reading the damaged file only; exit code 0 when nothing "
    "was lost, 1 otherwise";
inline constexpr std::string_view kQuietHelp = "Print nothing but errors";
inline constexpr std::string_view kVerboseHelp =
    "Name each file added or replaced and each row deleted, moved or written to standard output";
inline constexpr std::string_view kThreadsHelp =
    "Threads that compress (1 to 1024; default: DAT_THREADS, else the CPUs it may run on)";

inline constexpr std::string_view kDatFileHelp = "The DAT file";
inline constexpr std::string_view kReadDatFileHelp =
    "The DAT file; - reads it from standard input (-- - for a file named -)";
inline constexpr std::string_view kReadDatFilesHelp =
    "The DAT files, each reported on its own; - reads one from standard input (-- - for a file "
    "named -)";
inline constexpr std::string_view kNewDatFileHelp =
    "The DAT file to make; - writes it to standard output (-- - for a file named -)";
inline constexpr std::string_view kInputFilesHelp =
    "Files to store as sections, in order; - reads one from standard input";
inline constexpr std::string_view kInputFileHelp =
    "The file whose bytes become the section; - reads it from standard input";
inline constexpr std::string_view kRowsHelp =
    "Rows, from 1: a row (3), a list (1,4), a range (2-5), a range to the last row (7-), or a "
    "mix (1,3-5,9)";
inline constexpr std::string_view kRowHelp = "Row number, from 1";
inline constexpr std::string_view kToHelp = "The row number it gets";
inline constexpr std::string_view kOutputFolderHelp =
    "Write the files into this folder instead of beside the DAT file (made, with the folders "
    "above it, when missing)";
inline constexpr std::string_view kNoClobberHelp =
    "Keep files that exist already instead of replacing them (each is named as skipped)";
inline constexpr std::string_view kStdoutHelp =
    "Write the rows' bytes to standard output, one after another, instead of to files";
inline constexpr std::string_view kForceHelp = "Replace an existing DAT file";
inline constexpr std::string_view kNoWaitHelp =
    "Fail at once when another program is changing the DAT file, instead of waiting for it";
inline constexpr std::string_view kJsonHelp =
    "Print one JSON document instead of lines (its fields are in the manual page)";
inline constexpr std::string_view kJsonEachFileHelp =
    "Print one JSON document per file instead of lines (its fields are in the manual page)";
inline constexpr std::string_view kNameHelp =
    "Name each file by a template instead: {row} (01, as listed), {index} (00, as proposed), "
    "{title}, {kind}, {ext} (.lvl for levels), e.g. \"{row} {title}{ext}\"";
inline constexpr std::string_view kSortedHelp =
    "Take the FILEs in natural order of their names (\"9 a\" before \"10 b\") instead of as "
    "given";
inline constexpr std::string_view kTargetDatHelp = "The DAT file to copy into";
inline constexpr std::string_view kSourceDatHelp = "The DAT file to copy from";
inline constexpr std::string_view kSourceRowsHelp =
    "Rows of SOURCE.dat, from 1, in the order to copy: 3, 1,4, 2-5, 7- or a mix";
inline constexpr std::string_view kAtHelp =
    "The row the first copied section becomes; the rows from there on shift down (default: "
    "after the last row)";
inline constexpr std::string_view kDamagedDatHelp = "The damaged DAT file, which is only read";
inline constexpr std::string_view kSalvageOutHelp =
    "The DAT file to write the sections that decode to (not the damaged file itself)";
inline constexpr std::string_view kSalvageForceHelp = "Replace OUT.dat if it exists";
inline constexpr std::string_view kFirstDatHelp =
    "The DAT file to compare from (A); - reads it from standard input";
inline constexpr std::string_view kSecondDatHelp =
    "The DAT file to compare with (B); - reads it from standard input";

// Results.
// Heads each file's rows when list is given several files, as head heads each file's lines.
inline constexpr std::string_view kFileHeading = "==> %s <==";
inline constexpr std::string_view kAllIntact = "%s: %s, all intact";
inline constexpr std::string_view kOneSection = "1 section";
inline constexpr std::string_view kSections = "%d sections";

// salvage: one line per stretch of the damaged file, its bytes first to last, then the list's
// row of a kept section in the new file or the reader's message for a lost one.
inline constexpr std::string_view kSalvageKept = "kept";
inline constexpr std::string_view kSalvageLost = "lost";
inline constexpr std::string_view kSalvageRange = "bytes %d-%d";
inline constexpr std::string_view kSalvageAllKept = "%s: %s kept in %s, nothing lost";
inline constexpr std::string_view kSalvageSummary = "%s: %s kept in %s, %d bytes lost in %s";
inline constexpr std::string_view kSalvageOnePlace = "1 place";
inline constexpr std::string_view kSalvagePlaces = "%d places";
inline constexpr std::string_view kSameFile =
    "is the damaged file itself; salvage never writes to the file it reads";
inline constexpr std::string_view kNotWrittenBack =
    "the new file does not hold the bytes salvage wrote; do not trust it";

// What a command did, with -v: the file and the row it became, or the list's line of the row
// ("#05: Fenlow Level (My Level)") and where it went.
inline constexpr std::string_view kDidAdd = "added %s as #%s";
inline constexpr std::string_view kDidReplace = "replaced #%s with %s";
inline constexpr std::string_view kDidDelete = "deleted %s";
inline constexpr std::string_view kDidMove = "moved %s to #%s";
inline constexpr std::string_view kDidImport = "imported %s #%s as #%s";
inline constexpr std::string_view kDidWrite = "wrote #%s";

// Progress, on a terminal only: the file, then the figures (for reading, after the sections
// read so far; for extracting, after the sections written so far of those to write).
inline constexpr std::string_view kProgressReading = "Reading %s: %s, %s";
inline constexpr std::string_view kProgressWriting = "Writing %s: %s";
inline constexpr std::string_view kProgressExtracting = "Extracting %s: %d of %d sections, %s";
// The figures: the bytes done of all (in the unit of all) and the share done, or only the
// bytes where the whole is unknown (standard input); the speed; the time left.
inline constexpr std::string_view kProgressShare = "%s of %s (%d %)";
inline constexpr std::string_view kProgressRate = "%s, %s/s";
inline constexpr std::string_view kProgressLeft = "%s, %s left";
inline constexpr std::string_view kSecondsLeft = "%d s";
inline constexpr std::string_view kMinutesLeft = "%d min %s s";
inline constexpr std::string_view kHoursLeft = "%d h %s min";

// Errors of datpack's own.
// The window's row text ("#02") and the codec's or platform's message.
inline constexpr std::string_view kDamagedSection = "section #%s: %s";
inline constexpr std::string_view kTruncatedTail =
    "the file ends with %d bytes, too few for a section header";
inline constexpr std::string_view kUnknownCommand = "unknown command \"%s\"";
// As getopt says it, naming the option as given.
inline constexpr std::string_view kUnrecognizedOption = "unrecognized option '%s'";
inline constexpr std::string_view kUnknownShell =
    "no completion script for the shell \"%s\" (there are: zsh, fish)";
inline constexpr std::string_view kBadThreadsVariable =
    "DAT_THREADS: \"%s\" is not a thread count (a whole number from 1 to 1024)";
inline constexpr std::string_view kNotARowNumber = "\"%s\" is not a row number (rows count from 1)";
inline constexpr std::string_view kNoSuchRow = "there is no row %s: the file has %s";
inline constexpr std::string_view kNoRows = "no sections";
// Lists and ranges of rows ("1,3-5,9", "7-"); filled with the item or argument as given.
inline constexpr std::string_view kNotARowRange =
    "\"%s\" is not a range of rows (FIRST-LAST, or FIRST- for the rows to the last)";
inline constexpr std::string_view kBackwardRowRange =
    "\"%s\" is not a range of rows: it ends before it starts";
inline constexpr std::string_view kEmptyRowListItem =
    "\"%s\" is not a list of rows: an item between the commas is empty";
inline constexpr std::string_view kRowGivenTwice = "row %d is given more than once";
inline constexpr std::string_view kNoSuchPlace =
    "cannot insert at row %s: the file has %s, so the last place is row %d";
// Names from an extract template, which must name each section's file once.
inline constexpr std::string_view kNameOfTheDatFile =
    "the name template gives row %d the name of the DAT file itself, \"%s\"";
inline constexpr std::string_view kSameName =
    "the name template gives rows %d and %d the same name \"%s\"";
// One line of a diff: the state, the row in A, the row in B ("-" where there is none), and
// the list's text of the section; a changed section whose text changed shows both.
inline constexpr std::string_view kDiffNoRow = "-";
inline constexpr std::string_view kDiffTextChange = "%s -> %s";
inline constexpr std::string_view kOutputExists = "the file exists; give -f to replace it";
inline constexpr std::string_view kNotAFolder = "not a folder";
inline constexpr std::string_view kStdoutIsTheDatFile =
    "is the DAT file itself; extract never writes to the file it reads";
inline constexpr std::string_view kStdoutIsAnInput =
    "is \"%s\", a file to store; create never writes to a file it reads";
inline constexpr std::string_view kPackToTerminal =
    "is a terminal; create - writes a DAT file there only when it goes to a file or a pipe";
inline constexpr std::string_view kNotWrittenOut =
    "the file does not hold the bytes create wrote; do not trust it";
inline constexpr std::string_view kStdoutAlone =
    "--stdout writes no files: it takes no -o, --name or --no-clobber";
inline constexpr std::string_view kCannotMakeFolder = "cannot make the folder: %s";
// The folder named by the link, then why (the platform's reason for such a link).
inline constexpr std::string_view kCannotWriteIntoFolder = "Cannot write into folder \"%s\". %s";
// A file that extract -n kept; said on standard error, so that standard output lists only the
// files written.
inline constexpr std::string_view kKeptExisting = "skipped: the file exists";
inline constexpr std::string_view kStandardInputTwice =
    "standard input (\"-\") can be read only once; name it once, or give the file's name";
inline constexpr std::string_view kStandardInputNotWritable =
    "\"-\" is standard input, which cannot be written; for a file named -, write ./-";
inline constexpr std::string_view kStandardInputNotASource =
    "\"-\" is standard input, which import does not read; for a file named -, write ./-";
// Standard input is read no further than a section holds and one byte more; filled with the
// most a section holds.
inline constexpr std::string_view kStandardInputTooLarge =
    "Cannot compress standard input into one section: it holds more than %d bytes, the most "
    "that a section may hold";
inline constexpr std::string_view kChangedMeanwhile =
    "another program changed the file while datpack worked on it; nothing was written";
inline constexpr std::string_view kChangedWhileRead =
    "another program changed the file while datpack read it";

}  // namespace dat::texts::cli
