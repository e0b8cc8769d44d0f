# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# Writes the site's service worker (sw.js) from its template: the list of every file of the
# site, and a version that is a digest of their names and contents. A build that changes any
# file of the site changes the version, and so the service worker, which the browser then
# installs in place of the old one, with a cache of its own.
#   cmake -DSITE=build-web/site -DTEMPLATE=web/offline/service_worker.js -P stamp_site.cmake
if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "stamp_site.cmake needs -DSITE=<site folder> -DTEMPLATE=<service worker>")
endif()
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digest_input "")
set(file_list "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} file_digest)
  string(APPEND digest_input "${file} ${file_digest}\n")
  if(file MATCHES "[ '\\]")
    message(FATAL_ERROR "stamp_site.cmake: the site's file names hold no space, quote or backslash: ${file}")
  endif()
  string(APPEND file_list " ./${file}")
endforeach()
string(STRIP "${file_list}" file_list)
file(SHA256 ${TEMPLATE} template_digest)
string(APPEND digest_input "sw.js ${template_digest}\n")
string(SHA256 version "${digest_input}")
string(SUBSTRING ${version} 0 16 DAT_SITE_VERSION)
set(DAT_SITE_FILES "${file_list}")
# configure_file leaves sw.js untouched when nothing changed, so the browser keeps its cache.
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
