// Where the programs find their data (skin, language files, help, stock files): beside the
// executable, as in the build folder and a program unpacked into one folder, or in
// ../share/linkpace, where a Linux installation keeps what belongs to bin/linkpace.
#pragma once

#include <QString>

inline constexpr char kInstalledDataFolder[] = "../share/linkpace";

// The data folder for an executable in exeDir: exeDir itself when it holds the language files
// or the skin, else ../share/linkpace when that exists, else exeDir. No trailing separator.
QString ProgramDataDir(const QString& exeDir);

// Whether the data comes from an installation rather than from beside the executable: such a
// program never writes into its data folder.
bool IsInstalledDataDir(const QString& exeDir, const QString& dataDir);
