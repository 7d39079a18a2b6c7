#include "HostsLines.h"

#include "AnsiText.h"

#include <QStringDecoder>

namespace {

const QLatin1String kLoopback4("127.0.0.1");
const QLatin1String kLoopback6("::1");

QString beforeHash(const QString& text)
{
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    return hash >= 0 ? text.left(hash) : text;
}

bool isLoopbackEntry(const QString& text)
{
    return text.startsWith(kLoopback4) || text.startsWith(kLoopback6);
}

// One code unit of the file's encoding at a byte offset.
char16_t unitAt(const QByteArray& bytes, qsizetype at, HostsFileEncoding encoding)
{
    const auto byte = [&](qsizetype i) { return char16_t(uchar(bytes.at(i))); };
    switch (encoding) {
    case HostsFileEncoding::Utf16LE:
        return char16_t(byte(at) | byte(at + 1) << 8);
    case HostsFileEncoding::Utf16BE:
        return char16_t(byte(at) << 8 | byte(at + 1));
    default:
        return byte(at);
    }
}

QString decodeLine(const QByteArray& bytes, HostsFileEncoding encoding)
{
    switch (encoding) {
    case HostsFileEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case HostsFileEncoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes);
    case HostsFileEncoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes);
    case HostsFileEncoding::Ansi:
        break;
    }
    return platform::decodeAnsi(bytes);
}

} // namespace

HostsFileBytes SplitHostsFile(const QByteArray& bytes)
{
    HostsFileBytes file;
    // the marks that the reading of every text file of the system knows
    if (bytes.startsWith("\xef\xbb\xbf")) {
        file.encoding = HostsFileEncoding::Utf8;
        file.mark = bytes.left(3);
    } else if (bytes.startsWith("\xff\xfe")) {
        file.encoding = HostsFileEncoding::Utf16LE;
        file.mark = bytes.left(2);
    } else if (bytes.startsWith("\xfe\xff")) {
        file.encoding = HostsFileEncoding::Utf16BE;
        file.mark = bytes.left(2);
    }
    // CR and LF are single bytes in UTF-8 and in every ANSI code page (no trail byte of a
    // double-byte code page is below 0x40), so the bytes split where the decoded text would.
    const qsizetype unit =
        file.encoding == HostsFileEncoding::Utf16LE || file.encoding == HostsFileEncoding::Utf16BE ? 2 : 1;
    // A last odd byte of a UTF-16 file is no character: it stays with what precedes it, so the
    // lines are those of the decoded text.
    const qsizetype size = bytes.size() - (bytes.size() - file.mark.size()) % unit;
    qsizetype start = file.mark.size();
    qsizetype at = start;
    const char* const data = bytes.constData();
    while (at + unit <= size) {
        if (unit == 1) {
            // Most bytes end no line: skip them without decoding.
            while (at < size && data[at] != '\r' && data[at] != '\n')
                ++at;
            if (at >= size)
                break;
        }
        const char16_t c = unitAt(bytes, at, file.encoding);
        if (c != u'\r' && c != u'\n') {
            at += unit;
            continue;
        }
        qsizetype endSize = unit;
        if (c == u'\r' && at + 2 * unit <= size && unitAt(bytes, at + unit, file.encoding) == u'\n')
            endSize = 2 * unit;
        file.lines.append({bytes.mid(start, at - start), bytes.mid(at, endSize)});
        at += endSize;
        start = at;
    }
    if (start < size)
        file.lines.append({bytes.mid(start, size - start), QByteArray()});
    const QByteArray odd = bytes.mid(size);
    if (odd.isEmpty())
        return file;
    if (file.lines.isEmpty())
        file.mark += odd;
    else if (file.lines.last().end.isEmpty())
        file.lines.last().bytes += odd;
    else
        file.lines.last().end += odd;
    return file;
}

QByteArray JoinHostsFile(const HostsFileBytes& file)
{
    QByteArray out = file.mark;
    for (const HostsFileLine& line : file.lines)
        out += line.bytes + line.end;
    return out;
}

namespace {

// Whether the ANSI code page reads and writes every ASCII character as itself, so that a line
// of ASCII alone comes out of the round trip through it unchanged.
bool ansiKeepsAscii()
{
    QByteArray bytes(0x80, Qt::Uninitialized);
    for (int c = 0; c < 0x80; ++c)
        bytes[c] = char(c);
    const QString text = QString::fromLatin1(bytes);
    return platform::decodeAnsi(bytes) == text && platform::encodeAnsi(text) == bytes;
}

// The line as text when it holds ASCII alone (and nothing but whole code units).
bool asciiLine(const QByteArray& bytes, HostsFileEncoding encoding, QString* text)
{
    if (encoding == HostsFileEncoding::Utf16LE || encoding == HostsFileEncoding::Utf16BE) {
        if (bytes.size() % 2 != 0)
            return false;
        QString out(bytes.size() / 2, Qt::Uninitialized);
        char16_t* unit = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype at = 0; at + 1 < bytes.size(); at += 2) {
            const char16_t c = unitAt(bytes, at, encoding);
            if (c >= 0x80)
                return false;
            *unit++ = c;
        }
        *text = std::move(out);
        return true;
    }
    for (const char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    *text = QString::fromLatin1(bytes);
    return true;
}

} // namespace

QStringList HostsFileTexts(const HostsFileBytes& file)
{
    QStringList texts;
    texts.reserve(file.lines.size());
    // Hosts files are ASCII nearly throughout: such lines skip the converters, which cost far
    // more to set up than the line itself.
    const bool asciiKept = ansiKeepsAscii();
    for (const HostsFileLine& line : file.lines) {
        QString ascii;
        if (asciiKept && asciiLine(line.bytes, file.encoding, &ascii)) {
            texts.append(std::move(ascii));
            continue;
        }
        texts.append(platform::decodeAnsi(platform::encodeAnsi(decodeLine(line.bytes, file.encoding))));
    }
    return texts;
}

QString TrimHostsText(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

QStringList SplitHostsText(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QString HostsEntryText(const QString& line)
{
    QString text = TrimHostsText(line);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

namespace {

// The kind of a line without building its texts: a comment is empty or starts with "#" once
// trimmed; the loopback addresses hold no TAB, so they start the trimmed line exactly when they
// start it with its TABs made blanks.
HostsLineKind kindOf(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && line.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && line.at(end - 1).unicode() <= 0x20)
        --end;
    const QStringView text = line.sliced(start, end - start);
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
        return HostsLineKind::Comment;
    return text.startsWith(kLoopback4) || text.startsWith(kLoopback6) ? HostsLineKind::Filter
                                                                      : HostsLineKind::Redirect;
}

} // namespace

void ClassifyHostsLines(const QStringList& lines, QList<HostsLine>& rows, HostsCounts& counts)
{
    rows.clear();
    counts = HostsCounts();
    // The rows come in the order of the three passes the rule names: all comments, then all
    // filters, then all redirects, each in the order of the file. The kinds are counted first,
    // so each row is built once, in its place.
    QList<HostsLineKind> kinds(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        kinds[i] = kindOf(lines.at(i));
        switch (kinds.at(i)) {
        case HostsLineKind::Comment:
            ++counts.CommentCount;
            break;
        case HostsLineKind::Filter:
            ++counts.FilterCount;
            break;
        case HostsLineKind::Redirect:
            ++counts.RedirectCount;
            break;
        }
    }
    rows.resize(lines.size());
    qsizetype nextComment = 0;
    qsizetype nextFilter = counts.CommentCount;
    qsizetype nextRedirect = qsizetype(counts.CommentCount) + counts.FilterCount;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString text = TrimHostsText(lines.at(i));
        const HostsLineKind kind = kinds.at(i);
        HostsLine& row = rows[kind == HostsLineKind::Comment  ? nextComment++
                              : kind == HostsLineKind::Filter ? nextFilter++
                                                              : nextRedirect++];
        row.LineIndex = qint32(i);
        row.Kind = kind;
        if (kind == HostsLineKind::Comment) {
            row.LineText = std::move(text);
            continue;
        }
        if (text.contains(QLatin1Char('\t')))
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (kind == HostsLineKind::Filter) {
            QString host = text.mid(text.startsWith(kLoopback4) ? kLoopback4.size() : kLoopback6.size());
            row.FilterHost = TrimHostsText(beforeHash(TrimHostsText(host)));
            row.LineText = std::move(text);
            continue;
        }
        const QString entry = text.contains(QLatin1Char('#')) ? TrimHostsText(beforeHash(text)) : text;
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        if (blank >= 0) {
            const qsizetype p = blank + 1;
            row.RedirectAddress = TrimHostsText(text.left(p));
            row.RedirectHost = TrimHostsText(beforeHash(text.mid(p)));
        }
        row.LineText = std::move(text);
    }
}
