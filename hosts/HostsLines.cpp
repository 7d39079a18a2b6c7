#include "HostsLines.h"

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

} // namespace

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

void ClassifyHostsLines(const QStringList& lines, QList<HostsLine>& rows, HostsCounts& counts)
{
    rows.clear();
    counts = HostsCounts();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = TrimHostsText(lines.at(i));
        if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) {
            HostsLine row;
            row.LineIndex = qint32(i);
            row.LineText = text;
            row.Kind = HostsLineKind::Comment;
            rows.append(row);
            ++counts.CommentCount;
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = HostsEntryText(lines.at(i));
        if (!isLoopbackEntry(text))
            continue;
        QString host = text.mid(text.startsWith(kLoopback4) ? kLoopback4.size() : kLoopback6.size());
        host = TrimHostsText(beforeHash(TrimHostsText(host)));
        HostsLine row;
        row.LineIndex = qint32(i);
        row.LineText = text;
        row.Kind = HostsLineKind::Filter;
        row.FilterHost = host;
        rows.append(row);
        ++counts.FilterCount;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = HostsEntryText(lines.at(i));
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')) || isLoopbackEntry(text))
            continue;
        HostsLine row;
        row.LineIndex = qint32(i);
        row.LineText = text;
        row.Kind = HostsLineKind::Redirect;
        const QString entry = text.contains(QLatin1Char('#')) ? TrimHostsText(beforeHash(text)) : text;
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        if (blank >= 0) {
            const qsizetype p = blank + 1;
            row.RedirectAddress = TrimHostsText(text.left(p));
            row.RedirectHost = TrimHostsText(beforeHash(text.mid(p)));
        }
        rows.append(row);
        ++counts.RedirectCount;
    }
}
