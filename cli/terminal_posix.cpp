/*
 * Asks POSIX isatty whether standard input is a terminal.
 */
#include <unistd.h>

#include "terminal.h"

bool standard_input_is_terminal() {
    return ::isatty(STDIN_FILENO) == 1;
}
