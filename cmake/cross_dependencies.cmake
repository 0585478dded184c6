# Third-party code for a cross build, taken from the build machine's Debian
# packages: header-only libraries and GoogleTest's sources. The cross compiler
# never sees /usr/include as a whole, whose glibc headers would shadow its own;
# it gets a folder holding just these libraries' headers.
set(ZEP_HOST_INCLUDE_DIR /usr/include CACHE PATH "Where the build machine's packages put their headers")
set(ZEP_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian package googletest)")

set(zep_cross_include ${CMAKE_BINARY_DIR}/cross-include)

# Makes ${ZEP_HOST_INCLUDE_DIR}/SOURCE visible as ${zep_cross_include}/NAME.
function(zep_cross_header_link source name)
    if(NOT EXISTS ${ZEP_HOST_INCLUDE_DIR}/${source})
        message(FATAL_ERROR "${ZEP_HOST_INCLUDE_DIR}/${source} is missing: run scripts/install-deps.sh windows")
    endif()
    get_filename_component(parent ${zep_cross_include}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${ZEP_HOST_INCLUDE_DIR}/${source} ${zep_cross_include}/${name} SYMBOLIC)
endfunction()

# hidapi's header is plain C and the same on every platform.
zep_cross_header_link(hidapi/hidapi.h hidapi/hidapi.h)
target_include_directories(hidapi_headers SYSTEM INTERFACE ${zep_cross_include}/hidapi)

# torvalectl's header-only libraries: its arguments and its profiles.
zep_cross_header_link(CLI CLI)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${zep_cross_include})
zep_cross_header_link(nlohmann nlohmann)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${zep_cross_include})

if(ZEP_BUILD_TESTS)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${ZEP_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
