// The program's entry: single copy, machine and environment, refusals, the launching user,
// the language, then the main window or the translation export.
#pragma once

#include "AppContext.h"
#include "Form_ORV3.h"

#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace platform {
class Users;
class Dialogs;
class Machine;
class FileRegistry;
} // namespace platform

struct VersionFacts;
class ChangeJournal;
class SystemChannel;
class SystemStore;

struct StartupOptions
{
    platform::Users* users = nullptr;     // the system's users when null
    platform::Dialogs* dialogs = nullptr; // the Qt dialogs when null
    QString appDir;                       // the executable's folder when empty
    bool runEventLoop = true;
    // Called with the main window once it is shown (tests look at it here).
    std::function<void(QWidget*)> onMainWindow;
};

// How a start ended; the exit code is 0 except for a machine folder that cannot be used.
enum class StartOutcome
{
    AlreadyRunning,
    MachineUnusable,
    NotNt,
    NotAdmin,
    Exported,
    Ran
};

struct StartResult
{
    StartOutcome outcome = StartOutcome::Ran;
    int exitCode = 0;
};

// The first argument, upper-cased, is "-SAVE"; the machine-folder option is not an argument
// of the program's own and is skipped.
bool IsExportArgument(const QStringList& arguments);
QStringList ProgramArguments(const QStringList& arguments);

// The arguments of a start on the target the main window asked for: the other options stay.
QStringList ArgumentsForTarget(const QStringList& arguments, const AppContext& context,
                               const Form_ORV3::TargetRequest& request);

// OsFacts from the version facts and the product name in the registry.
OsFacts ClassifySystem(int platformId, int major, int minor, const QString& productName);

class LinkpaceStartup
{
public:
    explicit LinkpaceStartup(StartupOptions options = {});
    ~LinkpaceStartup();

    // Runs the start-up in order; the application object must exist.
    StartResult run(const QStringList& arguments);
    // The steps before the first window: environment and target, the refusals, the launching
    // user and the language. Outcome Ran when the context is ready; a refusal has been shown
    // through the dialogs. Needs only a core application object.
    StartResult prepare(const QStringList& arguments);

    // The single-instance guard, taken before the application object is created.
    static bool TakeSingleInstance();

    AppContext& context() { return m_context; }

private:
    bool DetectEnvironment(const QStringList& arguments, QString* error);
    void showFatal(const QString& text);
    StartResult ExportTranslation();
    // Where "-SAVE" writes: the translation folder, or for an installed program the user's.
    QString ExportFolder() const;

    StartupOptions m_options;
    QString m_exeDir;
    AppContext m_context;
    std::unique_ptr<platform::Machine> m_machine;
    std::unique_ptr<platform::FileRegistry> m_registry;
    std::unique_ptr<platform::Users> m_ownUsers;
    std::unique_ptr<SystemChannel> m_systemChannel; // outlives the journal that hands it changes
    std::unique_ptr<ChangeJournal> m_journal;
    std::unique_ptr<SystemStore> m_systemStore;
};

// Where the backups of every change are kept: the program's data folder.
QString BackupFolder();
