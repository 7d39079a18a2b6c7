/*
 * Turns language files' bytes into lines and lines back into bytes, and parses the single lines
 * and values inside them. Reading is DecodeText followed by SplitLines, with ReadLines doing both
 * for a path. Writing is EncodeTranslation or EncodeIndex followed by WriteFileAtomic, which adds
 * the path to the platform's failure reason. PathNoCase resolves a name inside a folder regardless
 * of letter case.
 */
#include "LanguageFile.h"

#include "AnsiText.h"
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace langfile {

QString DecodeText(const QByteArray& bytes)
{
    QString text = platform::decodeTextFile(bytes);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    const QChar* const data = text.constData();
    const qsizetype size = text.size();
    // Reserving one line per 32 characters only avoids repeated growth; it does not limit the line
    // count.
    lines.reserve(size / 32 + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QString(data + start, i - start));
        // A CR directly followed by LF is one break, so "a\r\nb" gives two lines, while "a\n\nb"
        // gives three with an empty middle one.
        if (c == u'\r' && i + 1 < size && data[i + 1].unicode() == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(QString(data + start, size - start));
    return lines;
}

bool ReadLines(const QString& path, QStringList& lines, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\". %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    lines = SplitLines(DecodeText(file.readAll()));
    return true;
}

QByteArray EncodeTranslation(const QStringList& lines)
{
    // The FF FE mark comes first; each UTF-16 code unit is then written low byte first, so
    // surrogate pairs pass through unchanged.
    QByteArray out("\xff\xfe", 2);
    for (const QString& line : lines) {
        const QString text = line + QStringLiteral("\r\n");
        for (QChar c : text) {
            const char16_t u = c.unicode();
            out.append(char(u & 0xff));
            out.append(char(u >> 8));
        }
    }
    return out;
}

QByteArray EncodeIndex(const QStringList& lines)
{
    return platform::encodeAnsiLines(lines);
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error)
{
    QString reason;
    if (!platform::saveFileAtomically(path, bytes, &reason)) {
        if (error)
            *error = QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    return true;
}

QString EncodeLineBreaks(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("%CRLF"));
    return out;
}

QString DecodeLineBreaks(const QString& stored)
{
    QString out = stored;
    out.replace(QLatin1String("%CRLF"), QLatin1String("\r\n"), Qt::CaseInsensitive);
    return out;
}

bool LineName(const QString& line, QString& name)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    name = line.left(eq);
    return true;
}

bool ParseIndexValue(const QString& value, IndexEntry& entry)
{
    // The type is the first four characters, and the width starts at offset 5, past the separator:
    // "HTML,300,2" gives html true, width 300 and version "2".
    const bool html = value.left(4) == QLatin1String("HTML");
    const QString rest = value.mid(5);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    bool ok = false;
    // Base 10 rejects an empty or non-numeric width: "HTML,,2" leaves an empty text before the
    // comma and fails.
    const int width = rest.left(comma).toInt(&ok, 10);
    if (!ok)
        return false;
    // The entry is changed only after the whole value has parsed.
    entry.html = html;
    entry.width = width;
    entry.version = rest.mid(comma + 1);
    return true;
}

QString PathNoCase(const QString& folder, const QString& name)
{
    // The exact spelling is tried first, so the folder is listed only when that path does not
    // exist.
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return exact;
}

} // namespace langfile
