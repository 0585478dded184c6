# The Wayland check's launcher (launcher.cpp), built when the Wayland client
# library, its protocol files, wayland-scanner and xkbcommon are found. Sets
# wayland_launcher to the program, or to what is missing, which the check
# then names when it fails.
pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client)
pkg_check_modules(XKBCOMMON QUIET IMPORTED_TARGET xkbcommon)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner)
if(NOT WAYLAND_CLIENT_FOUND OR NOT XKBCOMMON_FOUND OR NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
    set(wayland_launcher "missing:libwayland-dev,wayland-protocols,libxkbcommon-dev")
    return()
endif()

enable_language(C)
set(protocols
    ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml
    ${WAYLAND_PROTOCOLS_DIR}/staging/xdg-activation/xdg-activation-v1.xml
    ${CMAKE_CURRENT_LIST_DIR}/virtual-keyboard-unstable-v1.xml)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/wayland_launcher_protocols)
include(${PROJECT_SOURCE_DIR}/cmake/wayland_protocols.cmake)
wayland_client_protocols(protocol_sources ${generated} ${protocols})

add_executable(wayland_launcher ${CMAKE_CURRENT_LIST_DIR}/launcher.cpp ${protocol_sources})
target_include_directories(wayland_launcher PRIVATE ${generated})
target_link_libraries(wayland_launcher PRIVATE PkgConfig::WAYLAND_CLIENT PkgConfig::XKBCOMMON)
set(wayland_launcher $<TARGET_FILE:wayland_launcher>)
