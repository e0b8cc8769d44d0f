# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# What the Debian packages hold beyond the programs, and the packages themselves (CPack, one
# .deb per component):
#   datmanager  the window, its launcher, icon, AppStream metadata and manual page
#   datpack     the command line and its manual page
# Each package also carries the changelog and copyright files that Debian asks for. The
# manual pages are made by help2man from the real --help and --version of the programs just
# built (DAT_MAN_PAGES: on wherever help2man is found, required by the package preset).
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man_pages_default ON)
else()
  set(man_pages_default OFF)
endif()
option(DAT_MAN_PAGES "Make and install the manual pages (needs help2man)" ${man_pages_default})
if(DAT_MAN_PAGES AND NOT HELP2MAN)
  message(FATAL_ERROR "DAT_MAN_PAGES needs help2man, which was not found")
endif()

# The project's own address and site, for the Maintainer and Homepage fields of the packages
# and the AppStream metadata.
set(DAT_PACKAGE_MAINTAINER
    "Tarnwick DAT Manager developers <developers@datmanager.tarnwick.example>"
    CACHE STRING "The Maintainer field of the Debian packages")
set(DAT_HOMEPAGE "https://datmanager.tarnwick.example/"
    CACHE STRING "The project's home page, the Homepage field of the Debian packages")
# Where the screenshot in the AppStream metadata is published.
set(DAT_SCREENSHOT_URL "https://datmanager.tarnwick.example/screenshot.png"
    CACHE STRING "The AppStream screenshot's address")
execute_process(COMMAND date -u -R -d "${DAT_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE DAT_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
# The same day for the manual pages' footers, so the same sources give the same pages.
execute_process(COMMAND date -u +%s -d "${DAT_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE DAT_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

# The AppStream metadata, checked by `appstreamcli validate` in tools/check-package.sh.
if(DAT_BUILD_UI)
  configure_file(${PROJECT_SOURCE_DIR}/app/org.tarnwick.datmanager.metainfo.xml
                 ${generated}/org.tarnwick.datmanager.metainfo.xml @ONLY)
  install(FILES ${generated}/org.tarnwick.datmanager.metainfo.xml DESTINATION share/metainfo
          COMPONENT datmanager)
endif()

# Debian wants both files under /usr/share/doc/PACKAGE, the changelog compressed.
foreach(DAT_DEB_PACKAGE datmanager datpack)
  set(doc ${generated}/${DAT_DEB_PACKAGE})
  configure_file(${packaging}/changelog.in ${doc}/changelog @ONLY)
  install(FILES ${packaging}/copyright DESTINATION share/doc/${DAT_DEB_PACKAGE}
          COMPONENT ${DAT_DEB_PACKAGE})
  list(APPEND compressed ${doc}/changelog.gz)
  install(FILES ${doc}/changelog.gz DESTINATION share/doc/${DAT_DEB_PACKAGE}
          COMPONENT ${DAT_DEB_PACKAGE})
endforeach()

# The manual pages are made by help2man from the real --help of the programs just built:
# datpack's with every subcommand's own help (tools/man-page-commands.sh), datmanager's
# answered without a display. Made whenever help2man is there, so a plain `cmake --install`
# installs them; the package preset requires them.
if(DAT_MAN_PAGES)
  set(man_date_env SOURCE_DATE_EPOCH=${DAT_RELEASE_EPOCH})
  add_custom_command(
    OUTPUT ${generated}/datpack.h2m
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/man-page-commands.sh $<TARGET_FILE:datpack>
            ${packaging}/datpack.h2m ${generated}/datpack.h2m
    DEPENDS datpack ${packaging}/datpack.h2m ${PROJECT_SOURCE_DIR}/tools/man-page-commands.sh
    COMMENT "The commands of datpack's manual page from their --help")
  add_custom_command(
    OUTPUT ${generated}/datpack.1
    COMMAND ${CMAKE_COMMAND} -E env ${man_date_env} ${HELP2MAN} --no-info --no-discard-stderr
            --section 1 --name "list, check, build and edit DAT files"
            --include ${generated}/datpack.h2m --output ${generated}/datpack.1
            $<TARGET_FILE:datpack>
    DEPENDS datpack ${generated}/datpack.h2m
    COMMENT "Manual page of datpack from its --help")
  list(APPEND compressed ${generated}/datpack.1.gz)
  install(FILES ${generated}/datpack.1.gz DESTINATION share/man/man1 COMPONENT datpack)
  if(DAT_BUILD_UI)
    add_custom_command(
      OUTPUT ${generated}/datmanager.1
      COMMAND ${CMAKE_COMMAND} -E env ${man_date_env} ${HELP2MAN} --no-info --no-discard-stderr
              --section 1 --name "look inside DAT files and edit their sections"
              --include ${packaging}/datmanager.h2m --output ${generated}/datmanager.1
              $<TARGET_FILE:datmanager>
      DEPENDS datmanager ${packaging}/datmanager.h2m
      COMMENT "Manual page of datmanager from its --help")
    list(APPEND compressed ${generated}/datmanager.1.gz)
    install(FILES ${generated}/datmanager.1.gz DESTINATION share/man/man1 COMPONENT datmanager)
  endif()
endif()

# The test that holds the pages to the programs' --help reads them where they were made.
if(DAT_MAN_PAGES AND TARGET cli_manual_page_test)
  target_compile_definitions(cli_manual_page_test PRIVATE DAT_MAN_PAGE_FOLDER="${generated}")
  if(DAT_BUILD_UI)
    target_compile_definitions(cli_manual_page_test PRIVATE DATMANAGER_PATH="$<TARGET_FILE:datmanager>")
  endif()
  add_dependencies(cli_manual_page_test dat_package_files)
endif()

# gzip -9n: the best compression and no time stamp, so the same sources give the same bytes.
foreach(gz ${compressed})
  string(REGEX REPLACE "\\.gz$" "" plain ${gz})
  add_custom_command(OUTPUT ${gz} COMMAND gzip -9nkf ${plain} DEPENDS ${plain})
endforeach()
add_custom_target(dat_package_files ALL DEPENDS ${compressed})

set(CPACK_PACKAGE_VENDOR "Tarnwick DAT Manager developers")
# The licence: MIT, in LICENSE; Debian's copyright file (packaging/copyright) says so in its
# machine-readable form.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# A Debian control file has no licence field (the copyright file is where Debian looks); an
# RPM built from the same configuration has one.
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_PACKAGE_CONTACT "${DAT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL datpack)
if(DAT_BUILD_UI)
  list(APPEND CPACK_COMPONENTS_ALL datmanager)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DAT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies as dpkg-shlibdeps finds them in the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DAT_HOMEPAGE}")
set(CPACK_DEBIAN_DATMANAGER_PACKAGE_NAME datmanager)
# The window's commands for scripts: most who edit packs by hand want both.
set(CPACK_DEBIAN_DATMANAGER_PACKAGE_RECOMMENDS datpack)
set(CPACK_DEBIAN_DATPACK_PACKAGE_NAME datpack)
set(CPACK_COMPONENT_DATMANAGER_DESCRIPTION
    "look inside DAT files and edit their sections
The Tarnwick DAT Manager opens a DAT file, a bundle of several files each
stored as its own compressed section, and lists its sections: level files by
their titles, every other file by its size. It adds files as new sections,
deletes, reorders and extracts sections, and saves the DAT file. A failed save
never destroys the file that was there.")
set(CPACK_COMPONENT_DATPACK_DESCRIPTION
    "list, check, build and edit DAT files from the command line
datpack does the work of the Tarnwick DAT Manager for scripts and machines
without a desktop: it lists and tests the sections of a DAT file, extracts
them, creates DAT files and adds, deletes, moves and replaces sections. Every
command that rewrites a DAT file refuses to touch a damaged one, and the new
file replaces the old one in one step.")
include(CPack)
