// The list-wide operations of the editor, apart from the window so they can be measured and
// checked on their own: search, merge and the lines of the clean-up.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ItemListModel;

namespace editor_tools {

// Letters A to Z only, as item names are compared in the merge.
QString asciiLower(const QString& text);

// First row from `start` on whose target text contains `text`, ignoring letter case; -1 for none.
int findTextFrom(const ItemListModel& model, int start, const QString& text);
// First row from `start` on whose item name contains `text`, ignoring letter case; -1 for none.
int findItemFrom(const ItemListModel& model, int start, const QString& text);
// First row from `start` on whose target text, trimmed, is empty; -1 for none.
int findEmptyFrom(const ItemListModel& model, int start);

// Replaces `search` (ignoring letter case) by `replacement` in every row's text; `written` is
// called for every row with its resulting text. Returns the number of rows that changed.
int replaceAll(ItemListModel& model, const QString& search, const QString& replacement,
               const std::function<void(int row, const QString& text)>& written);

// Takes the texts of the other file's lines into the rows whose names contain one of the
// filter fragments (all rows without filters); a row with a text keeps it unless `overwrite`.
// `changed` is called for every row given a text. Returns the number of non-empty texts taken.
int mergeLines(ItemListModel& model, const QStringList& fileLines, const QStringList& filters, bool overwrite,
               const std::function<void(int row, const QString& text)>& changed);

// The clean-up's translation: one line per row in list order, item name "=" stored text.
QStringList cleanUpLines(const ItemListModel& model);

} // namespace editor_tools
