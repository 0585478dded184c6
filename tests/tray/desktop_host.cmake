# A desktop on a private session bus: a tray's watcher and a notification
# server that write down what reaches them. The tray's tests run against it,
# and so does the benchmark of the program hidden in the tray, whose build
# has no tests: both include this file, and the first defines the target.
if(NOT TARGET desktop_host AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_executable(desktop_host EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/desktop_host.cpp)
    set_target_properties(desktop_host PROPERTIES AUTOMOC ON
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/tray)
    target_link_libraries(desktop_host PRIVATE Qt6::DBus)
endif()
