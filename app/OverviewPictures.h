// The small pictures of the overview and tools pages (status marks, row headings, tool
// pictures), drawn at run time so that they stay sharp at any screen scale.
#pragma once

#include <QPixmap>

namespace overview_pictures {

enum class Kind
{
    StatusGood, // the setting is switched off: the state the program recommends
    StatusBad,  // the setting is switched on
    HeadInfo,   // the description box before a row is chosen
    HeadQos,    // row headings
    HeadAdmin,
    HeadAlexa,
    HeadWindowScaling, // this computer's row headings
    HeadSack,
    HeadMtuProbing,
    ToolHosts, // tools page entries
    ToolCleaner,
    ToolSpeedTest,
    ToolBackups,
    TaskArrow, // glyph of the overview's task links
};

QPixmap Draw(Kind kind, int size);

} // namespace overview_pictures
