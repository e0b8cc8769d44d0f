# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# One helper per kind of target.

# dat_add_layer(NAME DEPENDS...): a static library from every .cpp in the current folder and
# in its internal/ folder, which holds what only the layer itself includes. Headers are
# included as "layer/file.h" (or "layer/internal/file.h") from the project root.
function(dat_add_layer name)
  file(GLOB internal CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.cpp)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${internal} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# dat_add_tests(PREFIX LIBS...): every *_test.cpp in the current folder becomes one GoogleTest
# executable PREFIX_<file>, linked with LIBS and the shared test support, and registered with
# CTest test by test. Files named *_windows_test.cpp hold what only Windows has and are built
# for Windows only.
function(dat_add_tests prefix)
  # A cross build lists its tests when CTest runs, through the emulator, not while building.
  set(discovery_mode POST_BUILD)
  if(CMAKE_CROSSCOMPILING)
    set(discovery_mode PRE_TEST)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT WIN32)
    list(FILTER tests EXCLUDE REGEX "_windows_test\\.cpp$")
  endif()
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${prefix}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARGN} dat_test_support GTest::gtest GTest::gmock
                                            GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${discovery_mode}
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()

# dat_add_benchmarks(LIBS...): every *_bench.cpp in the current folder becomes one Google
# Benchmark executable.
function(dat_add_benchmarks)
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(src ${benches})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem} ${src})
    target_link_libraries(${stem} PRIVATE ${ARGN} benchmark::benchmark)
  endforeach()
endfunction()

# dat_add_fuzzer(NAME SOURCE LIBS...): with DAT_FUZZ a libFuzzer target NAME_fuzzer; always a
# plain program NAME_replay that feeds each file named on its command line to the same entry
# point, so saved inputs can be replayed with any compiler.
function(dat_add_fuzzer name source)
  add_executable(${name}_replay ${source} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${ARGN})
  if(DAT_FUZZ)
    add_executable(${name}_fuzzer ${source})
    target_link_libraries(${name}_fuzzer PRIVATE ${ARGN})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# dat_mark_unity_includes(DIR): a unity build compiles each batch of a target's sources as one
# generated file that #includes them; clang-tidy, which the lint runs on those generated files,
# takes an included .cpp for a mistake (bugprone-suspicious-include). Every target under DIR
# gets a mark before each such #include that says it is meant.
function(dat_mark_unity_includes dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(INTERFACE_LIBRARY|UTILITY)$")
      set_property(TARGET ${target} PROPERTY UNITY_BUILD_CODE_BEFORE_INCLUDE
                                             "// NOLINTNEXTLINE(bugprone-suspicious-include)")
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    dat_mark_unity_includes(${folder})
  endforeach()
endfunction()

# dat_version_resource(TARGET DESCRIPTION): on Windows, the file at the path in the variable
# DAT_VERSION_RC (set here for the caller) holds TARGET's version resource, made from
# cmake/version_info.rc.in: FileVersion and ProductVersion from project(), the product's name,
# the copyright and DESCRIPTION. The caller's own .rc file includes it.
function(dat_version_resource target description)
  set(DAT_RC_NAME ${target})
  set(DAT_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_info.rc.in ${rc} @ONLY)
  set(DAT_VERSION_RC ${rc} PARENT_SCOPE)
endfunction()
