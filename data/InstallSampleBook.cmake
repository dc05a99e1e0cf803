# Installs the sample book (run by cmake --install). With a prefix such as
# ~/.local the installed data folder is the reader's own data folder, and the
# book there is the reader's copy that holds their notes: that file is kept,
# never replaced. Anywhere else the book is installed as usual.
#   ORISANDE_SAMPLE_BOOK       the fresh book made by the build for installing
#   ORISANDE_BOOK_DESTINATION  its install folder, relative to the prefix

if(IS_ABSOLUTE "${ORISANDE_BOOK_DESTINATION}")
  set(destination "${ORISANDE_BOOK_DESTINATION}")
else()
  set(destination "${CMAKE_INSTALL_PREFIX}/${ORISANDE_BOOK_DESTINATION}")
endif()
set(installed_book "${destination}/Veldrona.mdb")

if("$ENV{DESTDIR}" STREQUAL "" AND EXISTS "${installed_book}")
  if(NOT "$ENV{XDG_DATA_HOME}" STREQUAL "")
    set(data_home "$ENV{XDG_DATA_HOME}")
  else()
    set(data_home "$ENV{HOME}/.local/share")
  endif()
  set(reader_book "${data_home}/orisande/Veldrona/Veldrona.mdb")
  if(EXISTS "${reader_book}")
    file(REAL_PATH "${installed_book}" installed_real)
    file(REAL_PATH "${reader_book}" reader_real)
    if(installed_real STREQUAL reader_real)
      message(STATUS "Kept: ${installed_book} (the reader's own book with their notes)")
      return()
    endif()
  endif()
endif()

file(INSTALL DESTINATION "${destination}" TYPE FILE RENAME Veldrona.mdb
     FILES "${ORISANDE_SAMPLE_BOOK}")
