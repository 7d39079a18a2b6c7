// The editor's program entry: the translation folder, the file association in the machine's
// registry, the main window and the start dialog (or the file named on the command line).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TForm_qLangEditor;
class TForm2;

namespace platform {
class Dialogs;
class Users;
} // namespace platform

struct EditorStartOptions
{
    platform::Dialogs* dialogs = nullptr; // the program's dialogs when null
    platform::Users* users = nullptr;     // the system's users when null
    QString appDir;                       // the executable's folder when empty
    QString exePath;                      // the executable when empty
    bool runEventLoop = true;
    // Tests see the windows here: the start dialog before it is shown (it may be answered
    // from here), the main window once the dialog has closed.
    std::function<void(TForm2*)> onStartDialog;
    std::function<void(TForm_qLangEditor*)> onMainWindow;
};

// The program's own arguments: the machine-folder option is not one of them.
QStringList EditorArguments(const QStringList& arguments);

// The folder of the language files: the program's "Translation" folder (beside it, or in
// ../share/linkpace when installed), or the folder of the file given on the command line.
// Saves go to the user's own folder where this one is not the user's to write.
QString EditorTranslationDir(const QString& appDir, const QStringList& programArguments);

// Runs the editor; returns the process's exit code.
int RunEditor(const QStringList& arguments, EditorStartOptions options = {});
