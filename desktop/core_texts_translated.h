// The device layer's and the profile core's texts in the session's language.
#pragma once

#include <QString>
#include <vector>

#include "zep_texts.h"

QString translated(const zep_text& text);
// The message translated, its arguments too where the catalogue has them.
QString translated(const zep_message& message);
// Each message translated, joined by spaces as the English line is.
QString translated(const std::vector<zep_message>& messages);
