# Runs one test program for ctest:
#   cmake -DTEST_COMMAND=<program and its words, a list> -DTEST_TIMEOUT=<s> -P SorvaneRunTest.cmake
#
# GoogleTest names every skipped test on a "[  SKIPPED ]" line, and ctest
# reports the entry as skipped when it sees one (SKIP_REGULAR_EXPRESSION),
# whatever else happened. So the lines reach ctest as GoogleTest wrote them
# only from a run that passed; after a failure or a crash they read
# "[  skipped ]", and the failure is what ctest reports.
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${TEST_COMMAND}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output
                TIMEOUT ${TEST_TIMEOUT})
if(NOT result STREQUAL "0")
    string(REPLACE "[  SKIPPED ]" "[  skipped ]" output "${output}")
endif()
message("${output}")
if(NOT result STREQUAL "0")
    list(JOIN TEST_COMMAND " " command)
    message(FATAL_ERROR "${command} ended with: ${result}")
endif()
