# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# Header-only libraries for the cross build. Debian installs them once, for the host, beside
# the host's C library headers; the cross compiler must see these few folders and nothing else
# of /usr/include, so each is linked into a folder of its own in the build tree.
function(dat_host_header_library target header_folder)
  find_path(${target}_HOST_ROOT ${header_folder} PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(root ${PROJECT_BINARY_DIR}/host-headers/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${${target}_HOST_ROOT}/${header_folder} ${root}/${header_folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE ${root})
endfunction()

dat_host_header_library(CLI11::CLI11 CLI)
dat_host_header_library(nlohmann_json::nlohmann_json nlohmann)
