# The Debian package, made by cpack over a configured and built tree
# (scripts/package.sh): the installed files under /usr, stripped, with the
# run-time dependencies found by dpkg-shlibdeps and the description taken
# from the AppStream metainfo, so the two never say different things.

set(ORISANDE_METAINFO ${PROJECT_SOURCE_DIR}/data/org.orisande.orisande.metainfo.xml)
file(READ ${ORISANDE_METAINFO} metainfo)

# The summary, and the description's paragraph and list as plain lines of at
# most 76 characters (Debian's limit for a package description).
function(orisande_wrap text indent out)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "[ \n]+" ";" words "${text}")
  set(lines "")
  set(line "")
  foreach(word IN LISTS words)
    if(line STREQUAL "")
      set(candidate "${word}")
    else()
      set(candidate "${line} ${word}")
    endif()
    string(LENGTH "${candidate}" length)
    if(length GREATER 72 AND NOT line STREQUAL "")
      string(APPEND lines "${line}\n${indent}")
      set(line "${word}")
    else()
      set(line "${candidate}")
    endif()
  endforeach()
  set(${out} "${lines}${line}" PARENT_SCOPE)
endfunction()

string(REGEX MATCH "<summary>([^<]*)</summary>" _ "${metainfo}")
set(summary "${CMAKE_MATCH_1}")
string(REGEX MATCH "<description>[ \n]*<p>([^<]*)</p>" _ "${metainfo}")
orisande_wrap("${CMAKE_MATCH_1}" "" long_text)
string(REGEX MATCH "<ul>[^/]*(</?li>[^<]*)*</ul>" list "${metainfo}")
string(REGEX MATCHALL "<li>[^<]*</li>" items "${list}")
foreach(item IN LISTS items)
  string(REGEX REPLACE "</?li>" "" item "${item}")
  orisande_wrap("${item}" "   " item)
  string(APPEND long_text "\n * ${item}")
endforeach()

execute_process(COMMAND dpkg --print-architecture
                OUTPUT_VARIABLE ORISANDE_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(NOT ORISANDE_DEB_ARCH)
  set(ORISANDE_DEB_ARCH amd64)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orisande)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${summary}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(ORISANDE_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME orisande_${ORISANDE_DEB_VERSION}_${ORISANDE_DEB_ARCH}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ORISANDE_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orisande developers <developers@orisande.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The closing line break keeps cpack from stripping the last line's indent.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${long_text}\n")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
