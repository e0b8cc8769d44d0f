// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/standard_descriptors.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace dat {

#ifndef _WIN32

void KeepStandardDescriptorsOpen() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: those below it are open by now.
    const int null_device = ::open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY);
    if (null_device != descriptor) std::_Exit(2);
  }
}

#else

// Windows gives a program its standard streams as handles of their own: a file the program
// opens never becomes one of them, and the C runtime keeps descriptors 0 to 2 for them even
// when the program was started without, so there is nothing to hold open.
void KeepStandardDescriptorsOpen() {}

#endif

}  // namespace dat
