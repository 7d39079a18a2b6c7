// The text of Firefox's profile files: preference lines of prefs.js and user.js, and the
// rules of the style files with the recognition of the program's own four kinds of rules.
// Pure text work, no file access.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace firefox {

// A style file's content, split into pieces that are either one of the program's rules or
// text of the user's that is carried through a rewrite untouched.
struct StyleItem
{
    QString text;                 // as written: the user's text as it stood, the program's rules re-spaced
    QString normalized;           // spaces and line breaks removed, for recognition
    bool recognisable = false;    // a plain rule that the program's markers may match
    bool blankLineBefore = false; // the user's spacing between pieces is kept
};
using StyleList = QList<StyleItem>;

enum class StyleRule
{
    TabColor,
    Marquee,
    SidebarInner,
    SidebarOuter
};

// Finds the first line containing the name (any case, anywhere in the line outside "//" and
// "/* */" comments, which may span lines). value gets the text after the first "," of the
// line as stored, without spaces, ")" and ";" (the whole line when it has no ",").
bool FindPrefLine(const QStringList& lines, const QString& name, int& index, QString& value);
// The line without its comments (strings kept whole, a comment between code becomes a
// space); inBlockComment carries an open "/*" from one line to the next.
QString CodeOfLine(const QString& line, bool& inBlockComment);

// Lines split at CR LF, CR or LF; a line break at the very end starts no further line.
QStringList SplitLines(const QString& text);
// A profile file's text: byte-order mark honoured, else the ANSI code page. faithful is false
// when the bytes do not decode cleanly (broken UTF-8 or UTF-16, an unpaired surrogate, an odd
// UTF-16 byte count, bytes the code page cannot hold): a rewrite of that text would lose what
// the file holds.
QString DecodeProfileText(const QByteArray& bytes, bool* faithful = nullptr);
StyleList ParseStyleText(const QString& text);
bool HasMarkers(const StyleItem& item, StyleRule rule);
QString StyleRuleText(StyleRule rule, int red = 0, int green = 0, int blue = 0);
// The written form: one piece per line, the program's rules re-spaced, CR LF line ends.
QString StyleText(const StyleList& items);
QString PrefText(const QStringList& lines);
// ANSI code page; a text the code page cannot hold is written as UTF-8 with its mark rather
// than losing characters.
QByteArray EncodeProfileText(const QString& text);

// One of the program's rules as it writes it: the rule text normalized, then re-spaced.
StyleItem OwnRule(StyleRule rule, int red = 0, int green = 0, int blue = 0);
// The colour a tab-colour rule gives after "rgb(": components it names replace the values
// passed in (each a decimal number, 128 when it is none, low 8 bits).
void TabRuleColor(const StyleItem& rule, int& red, int& green, int& blue);

} // namespace firefox
