# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# cmake -P cmake/DatPresetDir.cmake PRESET prints the build folder of a configure preset of
# CMakePresets.json, relative to the source folder, following "inherits" to the preset that
# sets it. The presets are the one place that names the build folders; the Makefile and the
# scripts ask here.
set(preset "${CMAKE_ARGV3}")
if(preset STREQUAL "")
  message(FATAL_ERROR "usage: cmake -P cmake/DatPresetDir.cmake PRESET")
endif()
get_filename_component(source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(READ "${source_dir}/CMakePresets.json" presets)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")

set(wanted "${preset}")
set(binary_dir "")
while(binary_dir STREQUAL "")
  set(found "")
  foreach(i RANGE ${last})
    string(JSON name GET "${presets}" configurePresets ${i} name)
    if(name STREQUAL wanted)
      set(found ${i})
      break()
    endif()
  endforeach()
  if(found STREQUAL "")
    message(FATAL_ERROR "CMakePresets.json has no configure preset '${wanted}'")
  endif()
  string(JSON binary_dir ERROR_VARIABLE no_dir GET "${presets}" configurePresets ${found} binaryDir)
  if(no_dir)
    set(binary_dir "")
    string(JSON parents_type ERROR_VARIABLE no_parent TYPE "${presets}" configurePresets ${found}
           inherits)
    if(no_parent)
      message(FATAL_ERROR "configure preset '${wanted}' names no build folder")
    endif()
    # One parent as a string, or several as an array; the first one that names a folder wins
    # in CMake's order, which is the order of the array.
    if(parents_type STREQUAL "ARRAY")
      string(JSON wanted GET "${presets}" configurePresets ${found} inherits 0)
    else()
      string(JSON wanted GET "${presets}" configurePresets ${found} inherits)
    endif()
  endif()
endwhile()

string(REPLACE "\${sourceDir}" "${source_dir}" binary_dir "${binary_dir}")
string(REPLACE "\${presetName}" "${preset}" binary_dir "${binary_dir}")
file(RELATIVE_PATH binary_dir "${source_dir}" "${binary_dir}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${binary_dir}")
