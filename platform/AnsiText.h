// The system's 8-bit "ANSI" code page and the locale's letter-case rules.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

void setAnsiCodePage(int codePage); // 1252 unless the machine names another
int ansiCodePage();
QString decodeAnsi(const QByteArray& bytes);
QByteArray encodeAnsi(const QString& text);
// Lines in the ANSI code page, each ended by CR LF, as the system's text files are written.
QByteArray encodeAnsiLines(const QStringList& lines);

// Text files read with byte-order-mark detection: UTF-8, UTF-16LE or UTF-16BE when their mark
// stands at the start, else the ANSI code page.
QString decodeTextFile(const QByteArray& bytes);

// Upper-casing by the Unicode rules of the process's locale (ICU), as the system does.
QString localeUpper(const QString& text);

} // namespace platform
