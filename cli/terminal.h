// Whether standard input is a person at a terminal; one file per platform.
#pragma once

bool standard_input_is_terminal();
