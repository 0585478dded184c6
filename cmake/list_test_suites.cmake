# Runs inside CTest (see discover_test_suites.cmake): lists the suites of
# ${program} and adds one test per suite, remembered in ${listed}.
if(NOT EXISTS "${program}")
    add_test("${prefix}NOT_BUILT" "${program}")
    return()
endif()

if(NOT EXISTS "${listed}" OR "${program}" IS_NEWER_THAN "${listed}")
    execute_process(COMMAND ${emulator} "${program}" --gtest_list_tests
        OUTPUT_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${program} --gtest_list_tests failed (${result}):\n${output}")
    endif()
    string(REPLACE "\r" "" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(launcher "")
    foreach(word IN LISTS emulator)
        string(APPEND launcher "[==[${word}]==] ")
    endforeach()
    set(tests "")
    foreach(line IN LISTS lines)
        # Suites start the line ("Suite." or "Prefix/Suite.  # TypeParam..."),
        # their tests are indented.
        if(line MATCHES "^([^ #][^ ]*)\\.")
            set(suite "${CMAKE_MATCH_1}")
            string(APPEND tests "add_test([==[${prefix}${suite}]==] ${launcher}[==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n")
        endif()
    endforeach()
    if(tests STREQUAL "")
        message(FATAL_ERROR "${program} lists no test suite:\n${output}")
    endif()
    file(WRITE "${listed}" "${tests}")
endif()
include("${listed}")
