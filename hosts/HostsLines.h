// One hosts file's lines sorted into comments, filters and redirects. Needs nothing but the
// text, so the parsing can be tested and fuzzed on its own.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class HostsLineKind
{
    Comment,
    Filter,
    Redirect
};

struct HostsLine
{
    qint32 LineIndex = 0; // zero-based line of the file as read
    QString LineText;
    HostsLineKind Kind = HostsLineKind::Comment;
    QString FilterHost;
    QString RedirectHost;
    QString RedirectAddress;
};

struct HostsCounts
{
    qint32 FilterCount = 0;
    qint32 RedirectCount = 0;
    qint32 CommentCount = 0; // comments and empty lines
};

// Every character up to the blank trimmed from both ends, as the system's Trim does.
QString TrimHostsText(const QString& text);
// The lines of a text file; a line break at the very end opens no further line.
QStringList SplitHostsText(const QString& text);
// The line as the filter and redirect passes see it: trimmed, every TAB a blank.
QString HostsEntryText(const QString& line);
// The three passes over the lines: all comments, then all filters, then all redirects.
void ClassifyHostsLines(const QStringList& lines, QList<HostsLine>& rows, HostsCounts& counts);
