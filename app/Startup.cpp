#include "Startup.h"

#include "SystemHelperChannel.h"

#include "AnsiText.h"
#include "AtomicFile.h"
#include "ChangeJournal.h"
#include "Dialogs.h"
#include "FileRegistry.h"
#include "Form_ORV3.h"
#include "Form_QM4_IC.h"
#include "HostsAnalysis.h"
#include "HostsTarget.h"
#include "Kernel.h"
#include "LanguageMenu.h"
#include "LinksAndHelp.h"
#include "Machine.h"
#include "ProgramData.h"
#include "SafePath.h"
#include "SingleInstance.h"
#include "SystemStore.h"
#include "TForm_BRT2_HV.h"
#include "Translation.h"
#include "Users.h"
#include "tarn_REG.h"

#include <QApplication>
#include <QDir>
#include <QPoint>
#include <QScopeGuard>

#include <optional>

#include <unistd.h>

namespace {

const QString kMutexName = QStringLiteral("Kestrune_ORV3");

platform::SingleInstance& singleInstance()
{
    static platform::SingleInstance guard(kMutexName);
    return guard;
}

} // namespace

QString BackupFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(dataHome).filePath(QStringLiteral("linkpace/backups"));
}

QStringList ProgramArguments(const QStringList& arguments)
{
    return platform::Machine::withoutMachineOption(arguments);
}

bool IsExportArgument(const QStringList& arguments)
{
    const QStringList args = ProgramArguments(arguments);
    return !args.isEmpty() && args.first().toUpper() == QLatin1String("-SAVE");
}

OsFacts ClassifySystem(int platformId, int major, int minor, const QString& productName)
{
    OsFacts facts;
    facts.IsNt = platformId == 2;
    facts.MajorVersion = major;
    facts.MinorVersion = minor;
    facts.IsWin2000Family = facts.IsNt && major == 5 && minor != 1;
    if (facts.IsNt && productName.contains(QLatin1String("Windows XP")))
        facts.IsWin2000Family = false;
    return facts;
}

LinkpaceStartup::LinkpaceStartup(StartupOptions options) : m_options(std::move(options))
{
    if (!m_options.users) {
        m_ownUsers = std::make_unique<platform::SystemUsers>();
        m_options.users = m_ownUsers.get();
    }
    m_context.dialogs = m_options.dialogs ? m_options.dialogs : &platform::dialogs();
}

LinkpaceStartup::~LinkpaceStartup()
{
    // The context's pointers name what this object owns; nothing uses them after it.
    m_context.systemStore = nullptr;
    m_context.journal = nullptr;
}

bool LinkpaceStartup::TakeSingleInstance()
{
    return singleInstance().acquire();
}

void LinkpaceStartup::showFatal(const QString& text)
{
    m_context.dialogs->messageBox(nullptr, text, m_context.AppTitle, platform::MsgIcon::Error);
}

bool LinkpaceStartup::DetectEnvironment(const QStringList& arguments, QString* error)
{
    QString exeDir = m_options.appDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.appDir;
    while (exeDir.size() > 1 && exeDir.endsWith(QLatin1Char('/')))
        exeDir.chop(1);
    m_exeDir = exeDir;
    // A switch of target builds everything anew; what belonged to the old target goes first,
    // the store and journal before the registry they work through.
    m_systemStore.reset();
    m_journal.reset();
    m_systemChannel.reset();
    m_registry.reset();
    m_machine.reset();
    platform::Dialogs* const dialogs = m_context.dialogs;
    m_context = AppContext();
    m_context.dialogs = dialogs;
    // An installed program keeps its data in share/linkpace; AppDir is where the data lies.
    m_context.AppDir = ProgramDataDir(exeDir);

    m_machine = std::make_unique<platform::Machine>();
    const QString folder = platform::Machine::chooseFolder(arguments);
    if (!m_machine->open(folder, platform::Machine::findTemplate(exeDir), error))
        return false;
    platform::setAnsiCodePage(m_machine->ansiCodePage());
    m_machine->setUserName(m_options.users->currentUserName());

    m_registry = std::make_unique<platform::FileRegistry>(m_machine->registryFolder(),
                                                          m_options.users->currentUserSid());
    if (!m_registry->load(error))
        return false;
    m_context.machine = m_machine.get();
    m_context.registry = m_registry.get();

    // Every change goes through the journal, which backs it up and can preview it.
    const bool thisComputer = platform::Machine::choosesThisComputer(arguments);
    m_context.target = thisComputer ? TargetKind::ThisComputer : TargetKind::MachineFolder;
    m_journal = std::make_unique<ChangeJournal>(
        BackupFolder(),
        thisComputer ? platform::Machine::kThisComputer : QStringLiteral("machine:") + m_machine->folder(),
        m_registry.get());
    if (!thisComputer) {
        platform::Machine* machine = m_machine.get();
        m_journal->setPathDisplay([machine](const QString& native) { return machine->windowsPath(native); });
    }
    m_context.journal = m_journal.get();
    m_context.registry = m_journal->registry();
    if (thisComputer) {
        // The system's own settings are changed by the privileged helper, never by this
        // process: it may be the user's, and the helper checks every change it is given.
        auto channel = std::make_unique<SystemHelperChannel>(
            SystemHelperChannel::helperFor(m_exeDir, IsInstalledDataDir(m_exeDir, m_context.AppDir)),
            SystemHelperChannel::rootAgentSocket());
        m_context.mayChangeSystem = channel->available();
        m_systemChannel = std::move(channel);
        m_journal->setSystemChannel(m_systemChannel.get());
        auto store = std::make_unique<KernelSystemStore>(*m_journal, platform::kernelDropInPath());
        store->setNetworkServices(makeNetworkManagerSettings());
        m_systemStore = std::move(store);
        m_context.systemStore = m_systemStore.get();
    }

    m_context.SystemDir = m_machine->nativePath(m_machine->systemDirectory());
    const platform::VersionInfo& version = m_machine->version();
    const QString productName =
        version.platformId == 2
            ? tarn_REG::ReadRegString(*m_registry, platform::RegRoot::LocalMachine,
                                      QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                                      QStringLiteral("ProductName"))
            : QString();
    m_context.osFacts =
        ClassifySystem(version.platformId, version.majorVersion, version.minorVersion, productName);
    // This computer is a modern system: reading needs no rights, and the settings of the user who
    // started the program are the ones it changes.
    if (thisComputer)
        m_context.osFacts = ClassifySystem(2, 6, 1, QString());
    return true;
}

// "-SAVE": every window is created as in a normal run and its German design texts, with the
// message table's defaults, are written into the German language file and the index.
StartResult LinkpaceStartup::ExportTranslation()
{
    CurrentLanguageId = 7;
    CurrentLanguageFile = QStringLiteral("de-de");
    TranslationExportMode = true;
    const auto endOfExport = qScopeGuard([] { TranslationExportMode = false; });
    const QString folder = ExportFolder();
    const QString version = QStringLiteral("3.20");
    QDir().mkpath(folder);
    QString error;
    bool exported = false;
    {
        Form_ORV3 window(m_context);
        exported = ExportWindow(folder, CurrentLanguageFile, &window, version, &error);
    }
    if (exported) {
        TForm_QM4_IC cleaner(m_context);
        exported = ExportWindow(folder, CurrentLanguageFile, &cleaner, version, &error);
    }
    if (exported) {
        TForm_BRT2_HV hostsChecker(m_context);
        exported = ExportWindow(folder, CurrentLanguageFile, &hostsChecker, version, &error);
    }
    if (exported)
        exported = ExportMessages(folder, CurrentLanguageFile, version, &error);
    if (!exported) {
        showFatal(error);
        return {StartOutcome::Exported, 1};
    }
    m_context.dialogs->messageBox(nullptr, QStringLiteral("Translation saved..."), m_context.AppTitle,
                                  platform::MsgIcon::Information);
    return {StartOutcome::Exported, 0};
}

QString LinkpaceStartup::ExportFolder() const
{
    // The language files of an installation belong to the package: the export goes to the
    // user's own data folder instead, as the qLang3-Editor's saves do.
    return TranslationWriteDir(TranslationDir(m_context.AppDir));
}

StartResult LinkpaceStartup::prepare(const QStringList& arguments)
{
    QString error;
    if (!DetectEnvironment(arguments, &error)) {
        showFatal(error);
        return {StartOutcome::MachineUnusable, 1};
    }
    QCoreApplication::setApplicationName(m_context.AppTitle);
    m_context.RegBaseKey = kRegBaseKey;
    m_context.SkinDir = m_context.AppDir + QStringLiteral("/skin");

    if (!m_context.osFacts.IsNt) {
        showFatal(QStringLiteral("This software requires at least Windows 2000 (or higher)!"));
        return {StartOutcome::NotNt, 0};
    }
    if (m_context.osFacts.MajorVersion < 6 && !m_options.users->isUserAdmin()) {
        showFatal(
            QStringLiteral("This software requires full administrator-rights! Please start this software as "
                           "Administrator."));
        return {StartOutcome::NotAdmin, 0};
    }
    m_context.LaunchingUserSid.clear();
    if (m_context.osFacts.MajorVersion >= 6)
        m_context.LaunchingUserSid = m_options.users->launchingUserSid();
    if (const std::optional<platform::UserAccount> user = m_options.users->launchingUser()) {
        m_context.launchingUid = user->uid;
        m_context.launchingUserHome = user->home;
    } else {
        m_context.launchingUid = ::getuid();
        m_context.launchingUserHome = QDir::homePath();
    }
    // The files the program changes lie in the machine folder, or on this computer in the
    // user's home and /etc; they are written, and put back, only where they are reached from
    // there without a link.
    QStringList fileRoots{m_machine->folder()};
    if (m_context.target == TargetKind::ThisComputer)
        fileRoots << m_context.launchingUserHome << QStringLiteral("/etc");
    m_journal->setFileRoots(fileRoots);

    // The users whose settings the program touches get their registry key and profile the way
    // a first logon would give them.
    QString profileError;
    m_registry->ensureUserHive(m_options.users->currentUserSid(), &profileError);
    m_registry->ensureUserHive(m_context.LaunchingUserSid, &profileError);
    m_machine->ensureUserProfile(&profileError);

    // Saves that a crash cut short leave their temporaries; the next start takes them away.
    if (platform::isInsideWithoutLinks(m_machine->folder(), m_machine->registryFolder()))
        platform::removeStaleTemporaries(m_machine->registryFolder(), platform::FileRegistry::hiveFileNames(),
                                         platform::kStaleTemporaryAgeSeconds);
    RemoveStaleHostsLeftovers(HostsTargetOf(m_context), platform::kStaleTemporaryAgeSeconds);
    const QString translations = ExportFolder();
    platform::removeStaleTemporaries(
        translations,
        QDir(translations).entryList({QStringLiteral("*.qlang3"), QStringLiteral("index.txt")}, QDir::Files),
        platform::kStaleTemporaryAgeSeconds);

    SelectStartLanguage(m_context);
    return {StartOutcome::Ran, 0};
}

StartResult LinkpaceStartup::run(const QStringList& arguments)
{
    const StartResult prepared = prepare(arguments);
    if (prepared.outcome != StartOutcome::Ran)
        return prepared;
    QApplication::setApplicationDisplayName(QString());

    if (IsExportArgument(arguments))
        return ExportTranslation();

    // The window may ask for the other target ("Datei" menu): the context is built anew for it
    // and a new window takes the old one's place; the single copy stays this process.
    QStringList current = arguments;
    std::optional<QPoint> place;
    for (;;) {
        std::optional<Form_ORV3::TargetRequest> request;
        {
            Form_ORV3 window(m_context);
            if (place)
                window.move(*place);
            StartInfoChannels(m_context, &window, kProductNumber, kProgramVersion, kHKEY_LOCAL_MACHINE,
                              m_context.RegBaseKey + QStringLiteral("\\infochannels"));
            window.show();
            if (m_options.onMainWindow)
                m_options.onMainWindow(&window);
            if (m_options.runEventLoop && !window.requestedTarget())
                QApplication::exec();
            request = window.requestedTarget();
            place = window.pos();
        }
        if (!request)
            break;
        const QStringList next = ArgumentsForTarget(current, m_context, *request);
        // The environment's choice of this computer gives way to the user's choice in the window.
        if (request->target == TargetKind::MachineFolder &&
            qEnvironmentVariable("LINKPACE_MACHINE") == platform::Machine::kThisComputer)
            qunsetenv("LINKPACE_MACHINE");
        if (prepare(next).outcome == StartOutcome::Ran) {
            current = next;
            continue;
        }
        // The new target could not be used (and said why): the one before stays.
        const StartResult back = prepare(current);
        if (back.outcome != StartOutcome::Ran)
            return back;
    }
    return {StartOutcome::Ran, 0};
}

QStringList ArgumentsForTarget(const QStringList& arguments, const AppContext& context,
                               const Form_ORV3::TargetRequest& request)
{
    QStringList out{arguments.value(0, QStringLiteral("linkpace"))};
    // This computer keeps the program's own settings in the machine folder it had.
    if (request.target == TargetKind::ThisComputer) {
        out << QStringLiteral("--this-computer");
        if (context.machine)
            out << QStringLiteral("--machine") << context.machine->folder();
    } else {
        out << QStringLiteral("--machine") << request.machineFolder;
    }
    return out + ProgramArguments(arguments);
}
