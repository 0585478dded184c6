# wayland_client_protocols(OUTPUT_SOURCES GENERATED_DIR PROTOCOL_XML...):
# generates each protocol's client header and code with wayland-scanner
# into GENERATED_DIR at build time, and lists the files in OUTPUT_SOURCES.
function(wayland_client_protocols output_sources generated)
    set(sources "")
    foreach(protocol IN LISTS ARGN)
        get_filename_component(name ${protocol} NAME_WE)
        add_custom_command(
            OUTPUT ${generated}/${name}-client-protocol.h ${generated}/${name}-protocol.c
            COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
            COMMAND ${WAYLAND_SCANNER} client-header ${protocol} ${generated}/${name}-client-protocol.h
            COMMAND ${WAYLAND_SCANNER} private-code ${protocol} ${generated}/${name}-protocol.c
            DEPENDS ${protocol}
            VERBATIM)
        list(APPEND sources ${generated}/${name}-client-protocol.h ${generated}/${name}-protocol.c)
    endforeach()
    set(${output_sources} ${sources} PARENT_SCOPE)
endfunction()
