// The two kinds of language file on disk: translations (UTF-16LE with a byte-order mark) and
// the shared index (ANSI code page). Both are lists of "name=value" lines ending with CR LF.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace langfile {

// Text as it is read from a language file: the byte-order mark chooses UTF-8, UTF-16LE or
// UTF-16BE, else the ANSI code page; a NUL character ends the text.
QString DecodeText(const QByteArray& bytes);
// Lines split at CR LF, a lone CR or a lone LF; a break at the very end opens no empty line.
QStringList SplitLines(const QString& text);
// Reads a whole file into lines; false (and the error) when it cannot be read.
bool ReadLines(const QString& path, QStringList& lines, QString* error = nullptr);

QByteArray EncodeTranslation(const QStringList& lines); // FF FE, UTF-16LE, CR LF after each line
QByteArray EncodeIndex(const QStringList& lines);       // ANSI, CR LF after each line
// Replaces the file atomically with the bytes; false (and the error) on failure.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A value's CR LF pairs as stored ("%CRLF") and back ("%CRLF" in any letter case).
QString EncodeLineBreaks(const QString& text);
QString DecodeLineBreaks(const QString& stored);

// The name of a line (everything before its first "="); false for a line without "=".
bool LineName(const QString& line, QString& name);

struct IndexEntry
{
    bool html = false;
    int width = 0;
    QString version;
};
// Parses the value of an index line ("TYPE,WIDTH,VERSION"); false when WIDTH is not a number.
bool ParseIndexValue(const QString& value, IndexEntry& entry);

// The file or folder `name` inside `folder`, spelt as it exists there when only another
// letter case exists (as the system's file names ignore case); folder + name otherwise.
QString PathNoCase(const QString& folder, const QString& name);

} // namespace langfile
