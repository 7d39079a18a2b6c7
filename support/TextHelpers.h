// Text helpers for message placeholders and line-break codes.
#pragma once

#include <QString>
#include <QStringList>

// Replaces every occurrence of pattern, ignoring letter case by the locale's rules, from left
// to right without searching a replacement again. An empty pattern changes nothing.
QString ReplaceAllText(const QString& text, const QString& pattern, const QString& replacement);

// %1 ... %9 replaced by values[0] ... values[8] in one pass, so a value that itself holds "%2"
// (a name read from a file, say) stays as it is. Placeholders without a value are kept.
QString FillPlaceholders(const QString& text, const QStringList& values);

// The accessible name a field takes from the caption that introduces it: without mnemonic
// marks and without the trailing colon.
QString AccessibleNameOf(const QString& caption);
