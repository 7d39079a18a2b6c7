// Where the programs find their data (skin, language files, help, stock files): beside the
// executable, as in the build folder and a program unpacked into one folder, or in
// ../share/linkpace, where a Linux installation keeps what belongs to bin/linkpace.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr char kInstalledDataFolder[] = "../share/linkpace";

// The data folder for an executable in exeDir: exeDir itself when it holds the language files
// or the skin, else ../share/linkpace when that exists, else exeDir. No trailing separator.
QString ProgramDataDir(const QString& exeDir);

// Whether the data comes from an installation rather than from beside the executable: such a
// program never writes into its data folder.
bool IsInstalledDataDir(const QString& exeDir, const QString& dataDir);

// The user's own folder of language files: $XDG_DATA_HOME/linkpace/translation, or
// ~/.local/share/linkpace/translation while XDG_DATA_HOME is unset or not absolute.
QString UserTranslationDir();

// Where the programs write language files whose folder is translationDir: that folder while it
// is the user's to write (the build folder, a program unpacked into a folder of the user's),
// else the user's own folder. An installation's folder belongs to the package and is never
// written, even by an administrator. The folder returned may not exist yet.
QString TranslationWriteDir(const QString& translationDir);

// The folders the programs read language files from, the one that wins first: the folder they
// write into, then translationDir when that is another folder.
QStringList TranslationReadDirs(const QString& translationDir);
