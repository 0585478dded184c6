# One CTest test per GoogleTest suite of a test program. Where each program
# start is slow (a cross build's tests under an emulator), running a whole
# suite per start keeps the run short while a failure still names its suite.
# The suites are listed when CTest starts, and again only after a rebuild.

set(ZEP_SUITE_LISTER ${CMAKE_CURRENT_LIST_DIR}/list_test_suites.cmake)

function(zep_discover_test_suites target prefix)
    set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(loader ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_loader.cmake)
    file(GENERATE OUTPUT ${loader} CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(emulator [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])
set(prefix [==[${prefix}]==])
set(listed [==[${listed}]==])
include([==[${ZEP_SUITE_LISTER}]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${loader})
endfunction()
