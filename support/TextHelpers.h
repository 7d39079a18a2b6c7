// Text helpers for message placeholders and line-break codes.
#pragma once

#include <QString>

// Replaces every occurrence of pattern, ignoring letter case by the locale's rules, from left
// to right without searching a replacement again. An empty pattern changes nothing.
QString ReplaceAllText(const QString& text, const QString& pattern, const QString& replacement);

// The accessible name a field takes from the caption that introduces it: without mnemonic
// marks and without the trailing colon.
QString AccessibleNameOf(const QString& caption);
