// Shipped translations other than German are kept as UTF-8 source files, one per window or
// module ("Owner.Component=Text" lines, "%CRLF" for line breaks, "#" comments), and assembled
// into a .qlang3 in the order of index.txt, so several people can add their texts side by side.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct AssembledTranslation
{
    QStringList lines;    // the translation's lines in index order
    QStringList missing;  // index items without a text
    QStringList unknown;  // source items the index does not list
    QStringList problems; // duplicates and malformed lines, with file and line number
    bool complete() const { return missing.isEmpty() && unknown.isEmpty() && problems.isEmpty(); }
};

// Reads every *.txt of the sources folder and orders their items by the index.
AssembledTranslation AssembleTranslation(const QString& indexPath, const QString& sourcesFolder);
