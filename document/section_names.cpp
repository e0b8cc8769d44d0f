#include "document/section_names.h"

#include "document/document_texts.h"
#include "document/section_kind.h"
#include "platform/file_system.h"

namespace dat {

namespace {

bool EndsWithSeparator(std::string_view folder) {
  return !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
}

}  // namespace

std::string ExtractBaseName(std::string_view dat_file_name, std::string_view executable_folder) {
  if (!dat_file_name.empty()) return PathWithoutExtension(dat_file_name);
  std::string base(executable_folder);
  // A folder given without its separator would otherwise glue "section_" onto its last name.
  if (!base.empty() && !EndsWithSeparator(base)) base += '/';
  base += texts::kUnnamedSectionBase;
  return base;
}

std::string ProposedSectionName(std::string_view base, int index, TDatSection& section) {
  // Numbered from 00, unlike the list rows, which start at #01.
  std::string name(base);
  name += ZeroPad(index, 2);
  if (IsLevel(IdentifySection(section))) name += texts::kLevelExtension;
  return name;
}

}  // namespace dat
