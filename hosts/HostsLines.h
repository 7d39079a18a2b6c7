// One hosts file's lines sorted into comments, filters and redirects. Needs nothing but the
// file's bytes, so the parsing can be tested and fuzzed on its own.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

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

// A row as places in a text that something else keeps: what a HostsLine holds, without a copy.
struct HostsLineView
{
    qint32 LineIndex = 0;
    HostsLineKind Kind = HostsLineKind::Comment;
    QStringView LineText;
    QStringView FilterHost;
    QStringView RedirectHost;
    QStringView RedirectAddress;
};
// The row's own texts as places.
HostsLineView ViewOfHostsLine(const HostsLine& row);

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

// Where one line lies in the file's bytes: its own bytes, then its line end.
struct HostsLineSpan
{
    qsizetype start = 0;
    qsizetype size = 0;    // the line without its end
    qsizetype endSize = 0; // 0 for a last line without a line end
    bool ascii = false;    // one-byte encodings: no byte of the line is above 0x7f
};

// The file's lines as places in its bytes, without a copy of any of them. The spans follow one
// another from the end of the byte-order mark to the end of the bytes.
struct HostsFileLayout
{
    HostsFileEncoding encoding = HostsFileEncoding::Ansi;
    qsizetype markSize = 0;
    QList<HostsLineSpan> lines;
};

// Lines end at CR LF, a lone CR or a lone LF; a line break at the very end opens no further line.
// With a number of lines, the layout ends once it holds that many (the file's first lines).
HostsFileLayout LayoutHostsFile(const QByteArray& bytes, qsizetype enough = -1);
HostsFileBytes SplitHostsFile(const QByteArray& bytes);
// The bytes without the line and its own line end, every other byte as it was. othersKept
// tells whether the other lines keep their places: not so where a lone CR before the line and a
// LF after it meet as one line end.
QByteArray WithoutHostsLine(const QByteArray& bytes, const HostsFileLayout& layout, qsizetype line,
                            bool* othersKept = nullptr);
// One line of the layout as the passes see it (see HostsFileTexts).
QString HostsLineText(const QByteArray& bytes, const HostsFileLayout& layout, qsizetype line);
// Sorting a file's lines in two steps. The construction finds every line and its kind without
// making a row (so it may run on any thread); build() then makes the rows, a number at a time,
// in the order of the three passes, so that a window can make them between its events.
class HostsRowBuilder
{
public:
    explicit HostsRowBuilder(const QByteArray& bytes);
    const HostsCounts& counts() const { return m_counts; }
    // Makes up to that many further rows; true once every row is made.
    bool build(qsizetype rows);
    QList<HostsLine>& rows() { return m_rows; }

    // The rows as places in texts the builder keeps, for a reader that goes over them once: a
    // block list's hundreds of thousands of rows would otherwise each make texts of their own.
    // viewLines() makes those texts (once, before any build(), which takes them); then view()
    // gives the row of a line of the file, valid while the builder lives.
    void viewLines();
    qsizetype lineCount() const { return m_kinds.size(); }
    HostsLineKind kind(qsizetype line) const { return m_kinds.at(line); }
    HostsLineView view(qsizetype line) const;

private:
    QString trimmedText(qsizetype line);

    QByteArray m_bytes;
    HostsFileLayout m_layout; // each ASCII line's span narrowed to its trimmed bytes
    QList<HostsLineKind> m_kinds;
    QHash<qsizetype, QString> m_decoded; // the other lines, decoded and trimmed
    QString m_latin1;                    // for the views: the ASCII lines, at their bytes' places
    HostsCounts m_counts;
    QList<HostsLine> m_rows;
    int m_pass = 0;
    qsizetype m_next = 0;
};

// Reads and sorts the file's bytes in one pass, with the rows and counts of ClassifyHostsLines
// on the file's HostsFileTexts.
void ClassifyHostsFile(const QByteArray& bytes, QList<HostsLine>& rows, HostsCounts& counts);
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
