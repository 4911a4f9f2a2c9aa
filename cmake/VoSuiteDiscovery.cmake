# Run after a test program is built: lists its GoogleTest suites and writes
# a CTest file with one test per suite. A suite runs in one process, so the
# cost of starting a sanitized program is paid per suite, not per case.
# Inputs: TEST_EXECUTABLE, CTEST_FILE, WORKING_DIR, SUFFIX. Tests never
# open a real window or sound device.
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its tests:\n${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with a dot; a typed or
  # parameterised suite carries a comment after it.
  if(line MATCHES "^([A-Za-z_0-9/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}${SUFFIX}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}${SUFFIX}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] ENVIRONMENT [==[SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
