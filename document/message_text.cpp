// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/message_text.h"

#include <cctype>
#include <new>

#include "document/window_texts.h"
#include "platform/errors.h"
#include "platform/format.h"
#include "platform/platform_texts.h"

namespace dat {

std::string ErrorMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& failure) {
    return failure.Message();
  } catch (const std::bad_alloc&) {
    return std::string(texts::kOutOfMemory);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return std::string(texts::kUnknownError);
  }
}

bool IsProgramError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception&) {
    return true;
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

std::string ErrorDisplayText(std::string_view message) {
  std::string text(message);
  // Compared as unsigned bytes: Latin-1 letters above 127 end a sentence like any letter.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string ApplicationTitle(std::string_view executable_path) {
  const std::size_t folder_end = executable_path.find_last_of("/\\:");
  std::string_view name = folder_end == std::string_view::npos
                              ? executable_path
                              : executable_path.substr(folder_end + 1);
  std::string title(name.substr(0, name.find('.')));
  // The first character stays as it is; only the ones after it are lowered.
  for (std::size_t i = 1; i < title.size(); ++i) {
    title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
  }
  return title;
}

std::string OverwritePartlyReadQuestion(std::string_view name, int sections) {
  if (sections == 1) return Format(texts::kOverwritePartlyReadOne, name);
  return Format(texts::kOverwritePartlyRead, name, sections);
}

}  // namespace dat
