/*
 * Finds the mouse and reads all its data; complete only when discovery succeeded with status not
 * -1 and the full read succeeded.
 */
#include "mouse_load.h"

#include "snapshot.h"

MouseLoad find_and_load_mouse() {
    MouseLoad load;
    load.discovery = zep_init();
    load.complete = load.discovery && load.discovery->status != -1 && zep_init_all_data();
    return load;
}

std::future<MouseLoad> start_finding_mouse() {
    return std::async(std::launch::async, find_and_load_mouse);
}
