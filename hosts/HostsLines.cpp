#include "HostsLines.h"

#include "AnsiText.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace {

const QLatin1String kLoopback4("127.0.0.1");
const QLatin1String kLoopback6("::1");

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

HostsFileLayout LayoutHostsFile(const QByteArray& bytes, qsizetype enough)
{
    HostsFileLayout layout;
    // the marks that the reading of every text file of the system knows
    if (bytes.startsWith("\xef\xbb\xbf")) {
        layout.encoding = HostsFileEncoding::Utf8;
        layout.markSize = 3;
    } else if (bytes.startsWith("\xff\xfe")) {
        layout.encoding = HostsFileEncoding::Utf16LE;
        layout.markSize = 2;
    } else if (bytes.startsWith("\xfe\xff")) {
        layout.encoding = HostsFileEncoding::Utf16BE;
        layout.markSize = 2;
    }
    // CR and LF are single bytes in UTF-8 and in every ANSI code page (no trail byte of a
    // double-byte code page is below 0x40), so the bytes split where the decoded text would.
    const qsizetype unit =
        layout.encoding == HostsFileEncoding::Utf16LE || layout.encoding == HostsFileEncoding::Utf16BE ? 2
                                                                                                       : 1;
    // A last odd byte of a UTF-16 file is no character: it stays with what precedes it, so the
    // lines are those of the decoded text.
    const qsizetype size = bytes.size() - (bytes.size() - layout.markSize) % unit;
    qsizetype start = layout.markSize;
    qsizetype at = start;
    const char* const data = bytes.constData();
    // The list of lines is made once in its size: growing it step by step would copy it and
    // leave the copies' memory behind.
    if (unit == 1 && enough < 0)
        layout.lines.reserve(std::count(data + start, data + size, '\n') + 1);
    bool ascii = true;
    while (at + unit <= size) {
        if (unit == 1) {
            // Most bytes end no line: skip them without decoding, noting whether the line is
            // ASCII throughout on the way.
            uchar high = 0;
            while (at < size && data[at] != '\r' && data[at] != '\n')
                high |= uchar(data[at++]);
            ascii = ascii && high < 0x80;
            if (at >= size)
                break;
        }
        const char16_t c = unitAt(bytes, at, layout.encoding);
        if (c != u'\r' && c != u'\n') {
            at += unit;
            continue;
        }
        qsizetype endSize = unit;
        if (c == u'\r' && at + 2 * unit <= size && unitAt(bytes, at + unit, layout.encoding) == u'\n')
            endSize = 2 * unit;
        layout.lines.append({start, at - start, endSize, unit == 1 && ascii});
        at += endSize;
        start = at;
        ascii = true;
        // enough lines, and more to come (else the end of the file takes a last odd byte)
        if (layout.lines.size() == enough && at + unit <= size)
            return layout;
    }
    if (start < size)
        layout.lines.append({start, size - start, 0, unit == 1 && ascii});
    const qsizetype odd = bytes.size() - size;
    if (odd == 0)
        return layout;
    if (layout.lines.isEmpty())
        layout.markSize += odd;
    else if (layout.lines.last().endSize == 0)
        layout.lines.last().size += odd;
    else
        layout.lines.last().endSize += odd;
    return layout;
}

HostsFileBytes SplitHostsFile(const QByteArray& bytes)
{
    const HostsFileLayout layout = LayoutHostsFile(bytes);
    HostsFileBytes file;
    file.encoding = layout.encoding;
    file.mark = bytes.left(layout.markSize);
    file.lines.reserve(layout.lines.size());
    for (const HostsLineSpan& span : layout.lines)
        file.lines.append(
            {bytes.mid(span.start, span.size), bytes.mid(span.start + span.size, span.endSize)});
    return file;
}

QByteArray WithoutHostsLine(const QByteArray& bytes, const HostsFileLayout& layout, qsizetype line,
                            bool* othersKept)
{
    const HostsLineSpan& span = layout.lines.at(line);
    if (othersKept) {
        const qsizetype unit =
            layout.encoding == HostsFileEncoding::Utf16LE || layout.encoding == HostsFileEncoding::Utf16BE
                ? 2
                : 1;
        bool joined = false;
        if (line > 0 && line + 1 < layout.lines.size()) {
            const HostsLineSpan& before = layout.lines.at(line - 1);
            const HostsLineSpan& after = layout.lines.at(line + 1);
            joined = before.endSize == unit &&
                     unitAt(bytes, before.start + before.size, layout.encoding) == u'\r' && after.size == 0 &&
                     unitAt(bytes, after.start, layout.encoding) == u'\n';
        }
        *othersKept = !joined;
    }
    QByteArray out = bytes;
    out.remove(span.start, span.size + span.endSize);
    return out;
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

namespace {

// A line's bytes as the passes see them: decoded, then through the ANSI code page and back.
QString lineText(const char* bytes, qsizetype size, HostsFileEncoding encoding, bool asciiKept)
{
    const QByteArray line = QByteArray::fromRawData(bytes, size);
    QString ascii;
    if (asciiKept && asciiLine(line, encoding, &ascii))
        return ascii;
    return platform::decodeAnsi(platform::encodeAnsi(decodeLine(line, encoding)));
}

} // namespace

QStringList HostsFileTexts(const HostsFileBytes& file)
{
    QStringList texts;
    texts.reserve(file.lines.size());
    // Hosts files are ASCII nearly throughout: such lines skip the converters, which cost far
    // more to set up than the line itself.
    const bool asciiKept = ansiKeepsAscii();
    for (const HostsFileLine& line : file.lines)
        texts.append(lineText(line.bytes.constData(), line.bytes.size(), file.encoding, asciiKept));
    return texts;
}

QString HostsLineText(const QByteArray& bytes, const HostsFileLayout& layout, qsizetype line)
{
    const HostsLineSpan& span = layout.lines.at(line);
    return lineText(bytes.constData() + span.start, span.size, layout.encoding, ansiKeepsAscii());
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

bool isBlankOrControl(char16_t c)
{
    return c <= 0x20;
}

QStringView trimmed(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlankOrControl(text.at(start).unicode()))
        ++start;
    while (end > start && isBlankOrControl(text.at(end - 1).unicode()))
        --end;
    return text.sliced(start, end - start);
}

QStringView beforeHash(QStringView text)
{
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    return hash >= 0 ? text.first(hash) : text;
}

// The kind of a trimmed line: a comment is empty or starts with "#"; the loopback addresses
// hold no TAB, so they start the line exactly when they start it with its TABs made blanks.
template <typename Text> HostsLineKind kindOfTrimmed(Text text)
{
    if (text.isEmpty() || text.at(0).unicode() == '#')
        return HostsLineKind::Comment;
    return text.startsWith(kLoopback4) || text.startsWith(kLoopback6) ? HostsLineKind::Filter
                                                                      : HostsLineKind::Redirect;
}

HostsLineKind kindOf(QStringView line)
{
    return kindOfTrimmed(trimmed(line));
}

// The parts of one trimmed line of a known kind whose TABs are blanks, cut from it.
HostsLineView viewOfLine(qsizetype index, HostsLineKind kind, QStringView line)
{
    HostsLineView view;
    view.LineIndex = qint32(index);
    view.Kind = kind;
    view.LineText = line;
    if (kind == HostsLineKind::Filter) {
        const QStringView host =
            line.sliced(line.startsWith(kLoopback4) ? kLoopback4.size() : kLoopback6.size());
        view.FilterHost = trimmed(beforeHash(trimmed(host)));
    } else if (kind == HostsLineKind::Redirect) {
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        const QStringView entry = hash >= 0 ? trimmed(line.first(hash)) : line;
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        if (blank >= 0) {
            const qsizetype p = blank + 1;
            view.RedirectAddress = trimmed(line.first(p));
            view.RedirectHost = trimmed(beforeHash(line.sliced(p)));
        }
    }
    return view;
}

// Filter and redirect lines are read with their TABs as blanks.
void blankTabs(QChar* text, qsizetype size)
{
    std::replace(text, text + size, QChar(u'\t'), QChar(u' '));
}

// The row of one trimmed line of a known kind. Its parts are cut from the line as views, so
// that each field is the one copy made of it.
void fillRow(HostsLine& row, qsizetype index, HostsLineKind kind, QString text)
{
    if (kind != HostsLineKind::Comment && text.contains(QLatin1Char('\t')))
        blankTabs(text.data(), text.size());
    const HostsLineView view = viewOfLine(index, kind, text);
    row.LineIndex = view.LineIndex;
    row.Kind = kind;
    row.FilterHost = view.FilterHost.toString();
    row.RedirectAddress = view.RedirectAddress.toString();
    row.RedirectHost = view.RedirectHost.toString();
    row.LineText = std::move(text);
}

constexpr HostsLineKind kPasses[] = {HostsLineKind::Comment, HostsLineKind::Filter, HostsLineKind::Redirect};

HostsCounts countKinds(const QList<HostsLineKind>& kinds)
{
    HostsCounts counts;
    for (const HostsLineKind kind : kinds) {
        switch (kind) {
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
    return counts;
}

} // namespace

// The rows come in the order of the three passes the rule names: all comments, then all
// filters, then all redirects, each in the order of the file. The kinds are known first, so each
// row is built once, in its place.
void ClassifyHostsLines(const QStringList& lines, QList<HostsLine>& rows, HostsCounts& counts)
{
    QList<HostsLineKind> kinds(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        kinds[i] = kindOf(lines.at(i));
    counts = countKinds(kinds);
    rows.clear();
    rows.reserve(lines.size());
    for (const HostsLineKind pass : kPasses) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (kinds.at(i) == pass)
                fillRow(rows.emplace_back(), i, pass, TrimHostsText(lines.at(i)));
        }
    }
}

HostsRowBuilder::HostsRowBuilder(const QByteArray& bytes) : m_bytes(bytes), m_layout(LayoutHostsFile(bytes))
{
    const qsizetype count = m_layout.lines.size();
    const char* const data = m_bytes.constData();
    // An ASCII line of a one-byte file is its own text: it is trimmed and sorted on its bytes
    // and becomes text once, as the row's. Any other line is decoded once and kept until its
    // row takes it.
    const bool asciiKept = ansiKeepsAscii();
    m_kinds.resize(count);
    for (qsizetype i = 0; i < count; ++i) {
        HostsLineSpan& span = m_layout.lines[i];
        if (asciiKept && span.ascii) {
            qsizetype start = span.start;
            qsizetype end = span.start + span.size;
            while (start < end && uchar(data[start]) <= 0x20)
                ++start;
            while (end > start && uchar(data[end - 1]) <= 0x20)
                --end;
            span.start = start;
            span.size = end - start;
            m_kinds[i] = kindOfTrimmed(QLatin1String(data + start, end - start));
            continue;
        }
        span.ascii = false;
        QString text = TrimHostsText(lineText(data + span.start, span.size, m_layout.encoding, asciiKept));
        m_kinds[i] = kindOfTrimmed(QStringView(text));
        m_decoded.insert(i, std::move(text));
    }
    m_counts = countKinds(m_kinds);
    m_rows.reserve(count);
}

QString HostsRowBuilder::trimmedText(qsizetype line)
{
    const HostsLineSpan& span = m_layout.lines.at(line);
    if (span.ascii)
        return QString::fromLatin1(m_bytes.constData() + span.start, span.size);
    return m_decoded.take(line);
}

bool HostsRowBuilder::build(qsizetype rows)
{
    const qsizetype count = m_kinds.size();
    while (rows > 0 && m_pass < 3) {
        const HostsLineKind pass = kPasses[m_pass];
        for (; m_next < count && rows > 0; ++m_next) {
            if (m_kinds.at(m_next) == pass) {
                fillRow(m_rows.emplace_back(), m_next, pass, trimmedText(m_next));
                --rows;
            }
        }
        if (m_next == count) {
            ++m_pass;
            m_next = 0;
        }
    }
    // the passes end where the last line of the last kind is passed, or with no lines at all
    while (m_pass < 3) {
        const HostsLineKind pass = kPasses[m_pass];
        while (m_next < count && m_kinds.at(m_next) != pass)
            ++m_next;
        if (m_next < count)
            return false;
        ++m_pass;
        m_next = 0;
    }
    return true;
}

void HostsRowBuilder::viewLines()
{
    // One-byte ASCII lines have a character for each byte: one text of the whole file holds
    // them all at their bytes' places, made at once instead of line by line.
    const auto ascii = [](const HostsLineSpan& span) { return span.ascii; };
    QChar* latin1 = nullptr;
    if (std::any_of(m_layout.lines.cbegin(), m_layout.lines.cend(), ascii)) {
        m_latin1 = QString::fromLatin1(m_bytes);
        latin1 = m_latin1.data();
    }
    for (qsizetype i = 0; i < m_kinds.size(); ++i) {
        if (m_kinds.at(i) == HostsLineKind::Comment)
            continue;
        const HostsLineSpan& span = m_layout.lines.at(i);
        if (span.ascii)
            blankTabs(latin1 + span.start, span.size);
        else if (const auto decoded = m_decoded.find(i); decoded != m_decoded.end())
            blankTabs(decoded->data(), decoded->size());
    }
}

HostsLineView HostsRowBuilder::view(qsizetype line) const
{
    const HostsLineSpan& span = m_layout.lines.at(line);
    QStringView text;
    if (span.ascii)
        text = QStringView(m_latin1).sliced(span.start, span.size);
    else if (const auto decoded = m_decoded.constFind(line); decoded != m_decoded.cend())
        text = *decoded;
    return viewOfLine(line, m_kinds.at(line), text);
}

HostsLineView ViewOfHostsLine(const HostsLine& row)
{
    HostsLineView view;
    view.LineIndex = row.LineIndex;
    view.Kind = row.Kind;
    view.LineText = row.LineText;
    view.FilterHost = row.FilterHost;
    view.RedirectHost = row.RedirectHost;
    view.RedirectAddress = row.RedirectAddress;
    return view;
}

void ClassifyHostsFile(const QByteArray& bytes, QList<HostsLine>& rows, HostsCounts& counts)
{
    HostsRowBuilder builder(bytes);
    builder.build(std::numeric_limits<qsizetype>::max());
    rows = std::move(builder.rows());
    counts = builder.counts();
}
