// The look shared by the program's windows on the skin's light panels: boxes, glowing buttons
// and tab strips in the skin's colours. Apply it to a page area or a whole dialog.
#pragma once

#include <QString>

QString TarnPageStyleSheet();
