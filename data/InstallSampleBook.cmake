# Installs the sample book (run by cmake --install). A book already at the
# install place that holds notes is kept as it is, never replaced and never
# listed in install_manifest.txt (so removing what the manifest lists never
# removes notes), whatever the prefix and XDG_DATA_HOME: with a prefix such as
# ~/.local it may be the reader's own copy. A book there without a note (the
# sample book of an earlier install) is replaced as usual.
#   ORISANDE_SAMPLE_BOOK       the fresh book made by the build for installing
#   ORISANDE_BOOK_DESTINATION  its install folder, relative to the prefix

if(IS_ABSOLUTE "${ORISANDE_BOOK_DESTINATION}")
  set(destination "${ORISANDE_BOOK_DESTINATION}")
else()
  set(destination "${CMAKE_INSTALL_PREFIX}/${ORISANDE_BOOK_DESTINATION}")
endif()
set(installed_book "$ENV{DESTDIR}${destination}/Veldrona.mdb")

# Whether the book at path may hold notes: true unless it is the same file as
# the fresh one, or sqlite3 counts no note in it.
function(orisande_may_hold_notes path result)
  file(SHA256 "${path}" there)
  file(SHA256 "${ORISANDE_SAMPLE_BOOK}" fresh)
  if(there STREQUAL fresh)
    set(${result} FALSE PARENT_SCOPE)
    return()
  endif()
  find_program(sqlite3_program sqlite3)
  if(sqlite3_program)
    execute_process(
      COMMAND "${sqlite3_program}" -readonly "${path}"
              "SELECT count(*) FROM tblMain WHERE note IS NOT NULL AND note NOT IN ('', ' ')"
      RESULT_VARIABLE status OUTPUT_VARIABLE notes ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND notes STREQUAL "0")
      set(${result} FALSE PARENT_SCOPE)
      return()
    endif()
  endif()
  set(${result} TRUE PARENT_SCOPE)
endfunction()

if(EXISTS "${installed_book}" AND NOT IS_DIRECTORY "${installed_book}")
  orisande_may_hold_notes("${installed_book}" holds_notes)
  if(holds_notes)
    message(STATUS "Kept: ${installed_book} (it holds notes, or cannot be shown not to)")
    return()
  endif()
endif()

file(INSTALL DESTINATION "${destination}" TYPE FILE RENAME Veldrona.mdb
     FILES "${ORISANDE_SAMPLE_BOOK}")
