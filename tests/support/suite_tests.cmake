# Writes the ctest file of a GoogleTest program, once it is built: a test for each of its test
# suites, which runs the suite's cases one after another in one process of the program, and,
# for a program whose tests start an exchange, the same test at each of the machine's clock
# moments, for the suites that start one: the suite at the machine's clock is their fixture, and
# the exchange it starts leaves a mark (EXSIM_STARTED_MARK) without which they are skipped.
#   PROGRAM   the program
#   OUT       the ctest file written
#   LABELS, ENVIRONMENT   the tests' labels and environment, their items separated by "|"
#   MOMENTS   the clock moments, "yyyy-mm-dd hh:mm:ss=label" separated by "|"; empty: none
#   AT_MOMENT the command that runs a command with the machine's clock at a moment
#   MARKS     the folder of the marks of the suites that started an exchange
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${rc}):\n${listing}\n${errors}")
endif()
# The suites are the lines that do not begin with a blank: "Suite." or "Prefix/Suite/1.",
# perhaps followed by a comment ("  # TypeParam = ...").
string(REGEX REPLACE "[][;\\\\\"]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# A suite's cases are the lines under it: their count is its test's cost, so that ctest starts
# the suites of many cases first and the run does not end waiting on one of them alone.
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    else()
      string(MAKE_C_IDENTIFIER "${suite}" id)
      if(NOT DEFINED cases_${id})
        list(APPEND suites "${suite}")
        set(cases_${id} 0)
      endif()
    endif()
  elseif(suite AND line MATCHES "^  [^ ]" AND NOT line MATCHES "^  DISABLED_")
    math(EXPR cases_${id} "${cases_${id}} + 1")
  endif()
endforeach()

string(REPLACE "|" ";" labels "${LABELS}")
string(REPLACE "|" ";" environment "${ENVIRONMENT}")
string(REPLACE "|" ";" moments "${MOMENTS}")
set(text "")
macro(add_one name)
  # ARGN: the command
  set(command "")
  foreach(word IN ITEMS ${ARGN})
    string(APPEND command " [==[${word}]==]")
  endforeach()
  string(APPEND text "add_test([==[${name}]==]${command})\n")
  string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${test_labels}]==] COST ${cost}")
  if(test_environment)
    string(APPEND text " ENVIRONMENT [==[${test_environment}]==]")
  endif()
  string(APPEND text "${test_properties})\n")
endmacro()
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" id)
  set(cost ${cases_${id}})
  set(test_labels "${labels}")
  set(test_environment "${environment}")
  set(test_properties "")
  set(mark "${MARKS}/${id}")
  if(moments)
    list(APPEND test_environment "EXSIM_STARTED_MARK=${mark}")
    set(test_properties " FIXTURES_SETUP [==[exchange_${id}]==]")
  endif()
  add_one("${suite}" "${PROGRAM}" "--gtest_filter=${suite}.*")
  set(test_environment "${environment}")
  set(test_properties " FIXTURES_REQUIRED [==[exchange_${id}]==] SKIP_RETURN_CODE 77")
  foreach(moment IN LISTS moments)
    string(REPLACE "=" ";" pair "${moment}")
    list(GET pair 0 at)
    list(GET pair 1 label)
    set(test_labels "${labels};clock")
    add_one("${suite}@${label}" "${AT_MOMENT}" "--if-marked" "${mark}" "${at}" "${PROGRAM}" "--gtest_filter=${suite}.*")
  endforeach()
endforeach()
file(WRITE "${OUT}" "${text}")
