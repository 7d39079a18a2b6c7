// The row pictures of the item list, drawn at run time so they stay sharp on any screen.
#pragma once

#include <QIcon>

namespace editor_icons {

QIcon doneIcon();    // the item has a text in the target language
QIcon missingIcon(); // the item's text is still empty
QIcon problemIcon(); // the item's text fails a translation check
QIcon reviewIcon();  // the German text changed after the item was translated
QIcon programIcon(); // the editor's window icon

} // namespace editor_icons
