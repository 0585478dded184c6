/*
 * Asks the C runtime's _isatty whether standard input is a terminal.
 */
#include <io.h>

#include <cstdio>

#include "terminal.h"

bool standard_input_is_terminal() {
    return ::_isatty(::_fileno(stdin)) != 0;
}
