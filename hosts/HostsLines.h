// One hosts file's lines sorted into comments, filters and redirects. Needs nothing but the
// file's bytes, so the parsing can be tested and fuzzed on its own.
#pragma once

#include <QByteArray>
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

enum class HostsFileEncoding
{
    Ansi,
    Utf8,
    Utf16LE,
    Utf16BE
};

// One line as it lies in the file.
struct HostsFileLine
{
    QByteArray bytes; // without the line end
    QByteArray end;   // CR LF, CR or LF in the file's encoding; empty for a last line without one
};

// The file split into its lines without decoding anything, so that removing one line leaves
// every other byte as it was: the byte-order mark, each line's bytes and its own line end.
struct HostsFileBytes
{
    HostsFileEncoding encoding = HostsFileEncoding::Ansi;
    QByteArray mark;
    QList<HostsFileLine> lines;
};

// Lines end at CR LF, a lone CR or a lone LF; a line break at the very end opens no further line.
HostsFileBytes SplitHostsFile(const QByteArray& bytes);
QByteArray JoinHostsFile(const HostsFileBytes& file);
// Each line as the passes see it: decoded, then handled as an 8-bit text in the ANSI code page.
QStringList HostsFileTexts(const HostsFileBytes& file);

// Every character up to the blank trimmed from both ends, as the system's Trim does.
QString TrimHostsText(const QString& text);
// The lines of a text file; a line break at the very end opens no further line.
QStringList SplitHostsText(const QString& text);
// The line as the filter and redirect passes see it: trimmed, every TAB a blank.
QString HostsEntryText(const QString& line);
// The three passes over the lines: all comments, then all filters, then all redirects.
void ClassifyHostsLines(const QStringList& lines, QList<HostsLine>& rows, HostsCounts& counts);
