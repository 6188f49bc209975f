# The sources archive that Zelmor carries and writes out on request.
#
# Included from zelmor/CMakeLists.txt, this file sets up the build: a step
# that runs on every build packs the tracked source files of zelmor/ and
# platform/ with 7z, and the archive is embedded in zelmor_gui as the
# resource ":/DATA/CS" (on Windows, the resource CS of type DATA). Run with "cmake -P", it is that packing step: the
# file list comes from git at build time (a glob when git cannot give one),
# and the archive is rebuilt only when a listed file or the list changes, so
# an unchanged tree does not relink the program. Times and attributes are
# left out and the files go in sorted order, so equal trees give equal
# archives.

if(CMAKE_SCRIPT_MODE_FILE)
  set(Files)
  if(GIT AND EXISTS "${GIT}")
    execute_process(
      COMMAND "${GIT}" -c core.quotePath=false ls-files -- zelmor platform
      WORKING_DIRECTORY "${SOURCE_DIR}"
      OUTPUT_VARIABLE Listed
      RESULT_VARIABLE GitResult
      ERROR_QUIET)
    if(GitResult EQUAL 0)
      string(REPLACE "\n" ";" Files "${Listed}")
    endif()
  endif()
  if(NOT Files)
    file(GLOB_RECURSE Files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/zelmor/*"
         "${SOURCE_DIR}/platform/*")
  endif()

  # A file deleted but not yet unstaged is left out.
  set(Present)
  set(Stamp "7z -t7z -mx=9 -mmt=1 -mtm=off -mtc=off -mta=off -mtr=off\n")
  foreach(File IN LISTS Files)
    if(File AND NOT IS_DIRECTORY "${SOURCE_DIR}/${File}" AND EXISTS "${SOURCE_DIR}/${File}")
      list(APPEND Present "${File}")
    endif()
  endforeach()
  list(SORT Present)
  foreach(File IN LISTS Present)
    file(SHA256 "${SOURCE_DIR}/${File}" Hash)
    string(APPEND Stamp "${Hash} ${File}\n")
  endforeach()

  set(StampFile "${OUTPUT}.stamp")
  if(EXISTS "${OUTPUT}" AND EXISTS "${StampFile}")
    file(READ "${StampFile}" OldStamp)
    if(OldStamp STREQUAL Stamp)
      return()
    endif()
  endif()

  list(JOIN Present "\n" ListText)
  file(WRITE "${OUTPUT}.list" "${ListText}\n")
  file(REMOVE "${OUTPUT}.tmp")
  execute_process(
    COMMAND "${SEVENZIP}" a -t7z -bd -y -mx=9 -mmt=1 -mtm=off -mtc=off -mta=off -mtr=off
            "${OUTPUT}.tmp" "@${OUTPUT}.list"
    WORKING_DIRECTORY "${SOURCE_DIR}"
    OUTPUT_QUIET
    RESULT_VARIABLE PackResult)
  if(NOT PackResult EQUAL 0)
    file(REMOVE "${OUTPUT}.tmp")
    message(FATAL_ERROR "7z could not pack the sources (exit ${PackResult})")
  endif()
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  file(WRITE "${StampFile}" "${Stamp}")
  return()
endif()

find_program(ZELMOR_7Z NAMES 7z 7za 7zr REQUIRED)
find_package(Git QUIET)

set(ZELMOR_ARCHIVE ${CMAKE_CURRENT_BINARY_DIR}/sources.7z)
set(ZELMOR_ARCHIVE_QRC ${CMAKE_CURRENT_BINARY_DIR}/sources.qrc)
set(ZELMOR_ARCHIVE_CPP ${CMAKE_CURRENT_BINARY_DIR}/qrc_sources.cpp)

add_custom_target(zelmor_sources_archive
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${ZELMOR_ARCHIVE}
          -DSEVENZIP=${ZELMOR_7Z} -DGIT=${GIT_EXECUTABLE} -P ${CMAKE_CURRENT_LIST_FILE}
  BYPRODUCTS ${ZELMOR_ARCHIVE}
  VERBATIM)
# On Windows the archive is a resource of the program file; see its .rc.
if(WIN32)
  return()
endif()

file(CONFIGURE OUTPUT ${ZELMOR_ARCHIVE_QRC} CONTENT [[<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/DATA">
    <file alias="CS">sources.7z</file>
  </qresource>
</RCC>
]])

# The archive is compressed already; rcc need not try again.
add_custom_command(OUTPUT ${ZELMOR_ARCHIVE_CPP}
  COMMAND Qt6::rcc --name zelmor_sources --no-compress -o ${ZELMOR_ARCHIVE_CPP}
          ${ZELMOR_ARCHIVE_QRC}
  DEPENDS ${ZELMOR_ARCHIVE_QRC} ${ZELMOR_ARCHIVE}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  VERBATIM)
set_source_files_properties(${ZELMOR_ARCHIVE_CPP} PROPERTIES GENERATED ON SKIP_AUTOGEN ON)
target_sources(zelmor_gui PRIVATE ${ZELMOR_ARCHIVE_CPP})
add_dependencies(zelmor_gui zelmor_sources_archive)
