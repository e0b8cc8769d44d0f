// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/add_inputs.h"

#include <exception>
#include <new>

#include "cli/cli_texts.h"
#include "cli/command_error.h"
#include "cli/dat_source.h"
#include "cli/row_text.h"
#include "document/natural_order.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

// Turns a command's FILE arguments into sections and into the lines that report them. The list is
// ordered first; AddFilesTo and NameAdded must then get that same list, since an error's index and
// a row number are both matched to a file by position.
std::vector<std::string> InputOrder(std::vector<std::string> files, bool sorted) {
  if (sorted) SortByNaturalName(files);
  return files;
}

void AddFilesTo(TDatDocument& document, const std::vector<std::string>& files) {
  CheckStandardInputOnce(files);
  try {
    static_cast<void>(document.AddFiles(files, {}, LoadInput));
  } catch (const EItemError& error) {
    const std::string& file = files[static_cast<std::size_t>(error.Index())];
    // With no stored cause the item error gives the message; otherwise the cause is rethrown so
    // that ErrorAbout sees its real type.
    if (!error.Cause()) throw FileFailure(file, error);
    // The file's own error, which may name the file as the error line does.
    try {
      std::rethrow_exception(error.Cause());
    } catch (const Exception& cause) {
      throw FileFailure(file, cause);
    } catch (const std::bad_alloc&) {
      throw FileFailure(file, error);
    }
  }
}

void NameAdded(const std::vector<std::string>& files, int first_row,
               std::vector<std::string>& done) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Rows are indices from 0 here: with first_row 4, the third file gives index 6, printed as 07.
    done.push_back(Format(ct::kDidAdd, files[i], RowNumber(first_row + static_cast<int>(i))));
  }
}

}  // namespace dat
