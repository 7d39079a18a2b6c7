// Translating a window at its creation, the message table, and the export of the German
// source texts ("-SAVE").
//
// Every translated window calls, in its creation steps, after setupUi:
//     TranslateWindow(TranslationDir(context.AppDir), CurrentLanguageFile, this);
// The window's objectName() is the owner of its items; components carry the "tag" property
// (see ComponentKinds.h).
#pragma once

#include <QString>

class QObject;
class QWidget;

namespace platform {
class Dialogs;
}

// Whether the current language's messages have been read; the language switch clears it.
extern bool MessagesLoaded;
// Set by the "-SAVE" start: windows keep their design texts and no missing-items report shows.
extern bool TranslationExportMode;

// The folder of the language files beside the program ("translation", in whatever letter case
// it exists).
QString TranslationDir(const QString& appDir);

// Translates the window from folder/baseName.qlang3 and folder/index.txt (nothing happens when
// either is missing), loads the messages when they are not loaded yet, and reports missing
// items ("Translation-Error"). Returns the number of missing items.
int TranslateWindow(const QString& folder, const QString& baseName, QWidget* window,
                    platform::Dialogs* dialogs = nullptr);

// Writes the window's texts that are new or changed into folder/baseName.qlang3 and their index
// entries into folder/index.txt, creating the files when missing. False, with the error, when an
// index line stopped it; nothing is saved then.
bool ExportWindow(const QString& folder, const QString& baseName, QWidget* window, const QString& version,
                  QString* error = nullptr);
// The same for the message table's German defaults (owner "MESSAGES").
bool ExportMessages(const QString& folder, const QString& baseName, const QString& version,
                    QString* error = nullptr);

// Fills the message table from the engine of the running TranslateWindow; does nothing
// outside one or when MessagesLoaded is set.
void LoadMessages();

// Loads the messages of folder/baseName.qlang3 where no window is translated (the command
// line); false when either language file is missing.
bool LoadMessagesWithoutWindow(const QString& folder, const QString& baseName,
                               platform::Dialogs* dialogs = nullptr);
