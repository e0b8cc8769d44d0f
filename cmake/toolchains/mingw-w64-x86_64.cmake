# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# 64-bit Windows, cross-compiled on Debian with MinGW-w64 (g++-mingw-w64-x86-64-posix). The
# posix thread model gives std::thread and std::mutex; the runtime (libstdc++, libgcc,
# winpthread) is linked in statically, so every .exe runs alone, with no DLL beside it.
# CTest runs the programs under Wine through tools/wine-run.sh, in a Wine prefix of the build
# folder's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DAT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DAT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DAT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DAT_MINGW_TRIPLE}-windres)

# Libraries and headers only from the cross toolchain's own tree, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${DAT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tools/wine-run.sh
                                  ${CMAKE_BINARY_DIR}/wine-prefix)
