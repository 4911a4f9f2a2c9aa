# Run after a test program is built: lists its GoogleTest suites and writes
# a CTest file with one test per suite. A suite runs in one process, so the
# cost of starting a sanitized program is paid per suite, not per case; a
# long suite named in the table of suites (tests/SuiteTable.cmake) is split
# into one test per case, so that its cases run side by side. The table
# also gives suites their timeout, the shared things they lock and the
# cores they keep busy.
# Inputs: TEST_EXECUTABLE, CTEST_FILE, WORKING_DIR, SUFFIX, SUITE_TABLE.
# Tests never open a real window or sound device.
foreach(var TEST_EXECUTABLE CTEST_FILE WORKING_DIR SUITE_TABLE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoSuiteDiscovery: ${var} is not set")
  endif()
endforeach()

# vo_suite(<suite> [SPLIT] [TIMEOUT <s>] [COST <s>] [PROCESSORS <n>]
#          [RESOURCE_LOCK <names...>]): a row of the table for a suite;
# vo_program(<program> ...): the same for every suite of a test program
# (the program's file name), which a suite's own row replaces.
get_filename_component(vo_program_name "${TEST_EXECUTABLE}" NAME)
function(vo_suite suite)
  cmake_parse_arguments(R "SPLIT" "TIMEOUT;COST;PROCESSORS" "RESOURCE_LOCK" ${ARGN})
  if(R_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "VoSuiteDiscovery: vo_suite(${suite}) has unknown arguments ${R_UNPARSED_ARGUMENTS}")
  endif()
  set(props "")
  foreach(prop TIMEOUT COST PROCESSORS)
    if(DEFINED R_${prop})
      string(APPEND props " ${prop} ${R_${prop}}")
    endif()
  endforeach()
  if(R_RESOURCE_LOCK)
    string(APPEND props " RESOURCE_LOCK [==[${R_RESOURCE_LOCK}]==]")
  endif()
  set(vo_suite_split_${suite} ${R_SPLIT} PARENT_SCOPE)
  set(vo_suite_props_${suite} "${props}" PARENT_SCOPE)
endfunction()
macro(vo_program program)
  if("${program}" STREQUAL "${vo_program_name}")
    vo_suite(vo_program_row ${ARGN})
  endif()
endmacro()
include(${SUITE_TABLE})
if(NOT DEFINED VO_SUITE_TIMEOUT)
  message(FATAL_ERROR "VoSuiteDiscovery: ${SUITE_TABLE} sets no VO_SUITE_TIMEOUT")
endif()

execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its tests:\n${errors}")
endif()

set(script "")
# name; the GoogleTest filter it runs; the suite whose row applies
function(vo_emit name filter suite)
  set(props "TIMEOUT ${VO_SUITE_TIMEOUT}${vo_suite_props_${suite}}")
  string(APPEND script
    "add_test([==[${name}${SUFFIX}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}${SUFFIX}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
    "ENVIRONMENT [==[SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy]==] ${props})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with a dot, case lines
  # are indented; a typed or parameterised one carries a comment after it.
  if(line MATCHES "^([A-Za-z_0-9/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT DEFINED vo_suite_props_${suite})
      set(vo_suite_split_${suite} ${vo_suite_split_vo_program_row})
      set(vo_suite_props_${suite} "${vo_suite_props_vo_program_row}")
    endif()
    if(NOT vo_suite_split_${suite})
      vo_emit("${suite}" "${suite}.*" "${suite}")
    endif()
  elseif(line MATCHES "^  ([A-Za-z_0-9/]+)( .*)?$" AND vo_suite_split_${suite})
    vo_emit("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}" "${suite}")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
