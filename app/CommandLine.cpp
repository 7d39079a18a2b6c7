#include "CommandLine.h"

#include "AppContext.h"
#include "ChangeJournal.h"
#include "ComputerTraceSource.h"
#include "ConnectionProfiles.h"
#include "Dialogs.h"
#include "FileRegistry.h"
#include "FirefoxLocation.h"
#include "FirefoxSettings.h"
#include "HostsAnalysis.h"
#include "HostsTarget.h"
#include "HostsWarnings.h"
#include "ICnoGUI.h"
#include "IESettings.h"
#include "LanguageMenu.h"
#include "LinksAndHelp.h"
#include "Machine.h"
#include "MachineTraceSource.h"
#include "Messages.h"
#include "MtuMeasurement.h"
#include "Plural.h"
#include "ProgramData.h"
#include "Startup.h"
#include "SystemStore.h"
#include "TextHelpers.h"
#include "TraceSource.h"
#include "Translation.h"
#include "UrlCache.h"
#include "tarn_REG.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <signal.h>

namespace cli {

namespace {

// --- output ---------------------------------------------------------------------------------

// Standard output goes out in blocks: a write of its own for every line costs a system call per
// row, which for the hosts file of a block list was most of the run. Standard error, which a
// user watches, goes out at once, after whatever standard output holds, so that both keep their
// order where they share a file.
QString g_pendingOut;
constexpr qsizetype kOutBlockChars = 64 * 1024;

void writeNow(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void flushOut()
{
    if (g_pendingOut.isEmpty())
        return;
    writeNow(stdout, g_pendingOut);
    g_pendingOut.resize(0); // keeps its room for the next block
}

// Each piece is made fit for a terminal on its own, as it was written on its own before.
void write(std::FILE* stream, QStringView text, bool lineEnd = false)
{
    if (stream != stdout) {
        flushOut();
        QString piece;
        AppendTerminalText(piece, text, lineEnd);
        writeNow(stream, piece);
        return;
    }
    AppendTerminalText(g_pendingOut, text, lineEnd);
    if (g_pendingOut.size() >= kOutBlockChars)
        flushOut();
}

void out(const QString& line)
{
    write(stdout, line, true);
}

void err(const QString& line)
{
    write(stderr, line, true);
}

// "%1", then "%2" in what that gave, and so on: a value may hold the next placeholder. The
// placeholders have no letter case, so a plain replacement finds what a search ignoring case
// would, without upper-casing every line through the locale.
QString fill(QString text, std::initializer_list<QString> values)
{
    Q_ASSERT(values.size() <= 9); // "%1" to "%9"
    int n = 1;
    for (const QString& value : values) {
        const QChar pattern[2] = {QLatin1Char('%'), QLatin1Char(char('0' + n++))};
        text.replace(pattern, 2, value.constData(), value.size());
    }
    return text;
}

// A row of a long list, filled as fill() fills it, in texts kept from row to row: a block list
// gives hundreds of thousands of rows, and a text made for each would cost more than its output.
void outFilled(const QString& text, std::initializer_list<QStringView> values)
{
    static QString filled;
    static QString next;
    filled.resize(0);
    filled.append(text);
    char16_t digit = u'1';
    for (const QStringView value : values) {
        const QStringView from(filled);
        qsizetype at = 0;
        bool replaced = false;
        for (qsizetype i = 0; i + 1 < from.size(); ++i) {
            if (from[i] != u'%' || from[i + 1] != digit)
                continue;
            next.append(from.sliced(at, i - at));
            next.append(value);
            at = i + 2;
            i = at - 1;
            replaced = true;
        }
        ++digit;
        if (!replaced)
            continue;
        next.append(from.sliced(at));
        filled.swap(next);
        next.resize(0);
    }
    write(stdout, filled, true);
}

// Boxes that something on the way would show: their text goes to standard error. A question
// is answered No, so nothing the command did not ask for happens.
class ConsoleDialogs : public platform::Dialogs
{
public:
    platform::MsgAnswer messageBox(QWidget*, const QString& text, const QString&, platform::MsgIcon,
                                   platform::MsgButtons buttons) override
    {
        err(text);
        switch (buttons) {
        case platform::MsgButtons::Ok:
            return platform::MsgAnswer::Ok;
        case platform::MsgButtons::OkCancel:
            return platform::MsgAnswer::Cancel;
        default:
            return platform::MsgAnswer::No;
        }
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void openUrl(const QUrl&) override {}
};

// --- Ctrl+C ---------------------------------------------------------------------------------

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onInterrupt(int)
{
    g_interrupted = 1;
}

// Ctrl+C asks the command to stop as its window's stop button would; a second one ends the
// process at once.
void catchInterrupt()
{
    g_interrupted = 0;
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interrupted()
{
    return g_interrupted != 0;
}

// Waits while the application handles its events, and stops waiting at Ctrl+C.
void pause(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && !interrupted()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(1, deadline.remainingTime())));
    }
}

// --- the options ----------------------------------------------------------------------------

const QStringList kCommandOptions = {QStringLiteral("list-profiles"), QStringLiteral("apply-profile"),
                                     QStringLiteral("check-hosts"), QStringLiteral("clean"),
                                     QStringLiteral("measure-mtu")};
const QStringList kSubOptions = {QStringLiteral("adapter"), QStringLiteral("dry-run"),
                                 QStringLiteral("browser"), QStringLiteral("preview"), QStringLiteral("ttl")};

constexpr int kDefaultMtuTtl = 48; // the measurement page's TTL field starts there

struct Browser
{
    const char* name;
    TraceBrowser browser;
    const char* shown;
};
// The cleaner's browsers in the order its window searches them.
constexpr Browser kBrowsers[] = {{"ie", InternetExplorer, "Internet Explorer"},
                                 {"firefox", Firefox, "Firefox"},
                                 {"opera", Opera, "Opera"},
                                 {"chromium", Chromium, "Chromium"},
                                 {"chrome", GoogleChrome, "Google Chrome"}};

QStringList browserNames()
{
    QStringList names;
    for (const Browser& b : kBrowsers)
        names << QLatin1String(b.name);
    return names;
}

struct Options
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QString()};
    QCommandLineOption machine{QStringLiteral("machine"), QString(), QStringLiteral("dir")};
    QCommandLineOption thisComputer{QStringLiteral("this-computer"), QString()};
    QCommandLineOption listProfiles{QStringLiteral("list-profiles"), QString()};
    QCommandLineOption applyProfile{QStringLiteral("apply-profile"), QString(), QStringLiteral("name")};
    QCommandLineOption adapter{QStringLiteral("adapter"), QString(), QStringLiteral("name")};
    QCommandLineOption dryRun{QStringLiteral("dry-run"), QString()};
    QCommandLineOption checkHosts{QStringLiteral("check-hosts"), QString()};
    QCommandLineOption clean{QStringLiteral("clean"), QString(), QStringLiteral("kinds")};
    QCommandLineOption browser{QStringLiteral("browser"), QString(), QStringLiteral("names")};
    QCommandLineOption preview{QStringLiteral("preview"), QString()};
    QCommandLineOption measureMtu{QStringLiteral("measure-mtu"), QString(), QStringLiteral("host")};
    QCommandLineOption ttl{QStringLiteral("ttl"), QString(), QStringLiteral("n")};

    // The descriptions and value names in the current language.
    void describe()
    {
        help.setDescription(msg::MESSAGE_CLI_OPT_HELP);
        version.setDescription(msg::MESSAGE_CLI_OPT_VERSION);
        machine.setDescription(msg::MESSAGE_CLI_OPT_MACHINE);
        machine.setValueName(msg::MESSAGE_CLI_VALUE_FOLDER);
        thisComputer.setDescription(msg::MESSAGE_CLI_OPT_THIS_COMPUTER);
        listProfiles.setDescription(msg::MESSAGE_CLI_OPT_LIST_PROFILES);
        applyProfile.setDescription(msg::MESSAGE_CLI_OPT_APPLY_PROFILE);
        applyProfile.setValueName(msg::MESSAGE_CLI_VALUE_PROFILE);
        adapter.setDescription(msg::MESSAGE_CLI_OPT_ADAPTER);
        adapter.setValueName(msg::MESSAGE_CLI_VALUE_ADAPTER);
        dryRun.setDescription(msg::MESSAGE_CLI_OPT_DRY_RUN);
        checkHosts.setDescription(msg::MESSAGE_CLI_OPT_CHECK_HOSTS);
        clean.setDescription(msg::MESSAGE_CLI_OPT_CLEAN);
        clean.setValueName(msg::MESSAGE_CLI_VALUE_KINDS);
        browser.setDescription(
            fill(msg::MESSAGE_CLI_OPT_BROWSER, {browserNames().join(QStringLiteral(", "))}));
        browser.setValueName(msg::MESSAGE_CLI_VALUE_BROWSERS);
        preview.setDescription(msg::MESSAGE_CLI_OPT_PREVIEW);
        measureMtu.setDescription(msg::MESSAGE_CLI_OPT_MEASURE_MTU);
        measureMtu.setValueName(msg::MESSAGE_CLI_VALUE_HOST);
        ttl.setDescription(fill(msg::MESSAGE_CLI_OPT_TTL, {QString::number(kDefaultMtuTtl)}));
        ttl.setValueName(msg::MESSAGE_CLI_VALUE_NUMBER);
    }

    void addTo(QCommandLineParser& parser) const
    {
        for (const QCommandLineOption* option :
             {&help, &version, &machine, &thisComputer, &listProfiles, &applyProfile, &adapter, &dryRun,
              &checkHosts, &clean, &browser, &preview, &measureMtu, &ttl})
            parser.addOption(*option);
    }
};

QString versionText()
{
    return kAppTitle + QStringLiteral(" – ") + msg::MESSAGE_VERSION + QLatin1Char(' ') + kProgramVersion;
}

// --- the language ---------------------------------------------------------------------------

// The language files' messages, with the German default for an item the file lacks.
void loadMessages(const AppContext& context)
{
    MessagesLoaded = false;
    if (!CurrentLanguageFile.isEmpty())
        LoadMessagesWithoutWindow(TranslationDir(context.AppDir), CurrentLanguageFile, context.dialogs);
    for (const msg::MessageEntry& entry : msg::MessageTable()) {
        if (entry.text->isEmpty())
            *entry.text = QString::fromUtf8(entry.germanDefault);
    }
}

// The language before anything is opened, for help and argument errors: the remembered choice
// of an existing machine folder, else the user's language. Nothing is created for it.
void chooseLanguageQuietly(const QStringList& arguments, AppContext& context)
{
    const QString folder = platform::Machine::chooseFolder(arguments);
    platform::Machine machine;
    QString registryFolder;
    QString error;
    if (QFileInfo(QDir(folder).filePath(QStringLiteral("machine.ini"))).isFile() &&
        machine.open(folder, QString(), &error))
        registryFolder = machine.registryFolder();
    QTemporaryDir empty;
    if (registryFolder.isEmpty())
        registryFolder = empty.path();
    platform::FileRegistry registry(registryFolder, QString());
    registry.load(&error);
    context.registry = &registry;
    SelectStartLanguage(context);
    context.registry = nullptr;
    loadMessages(context);
}

// --- connection profiles --------------------------------------------------------------------

const msg::MessageEntry* messageOf(const QString* text)
{
    for (const msg::MessageEntry& entry : msg::MessageTable()) {
        if (entry.text == text)
            return &entry;
    }
    return nullptr;
}

int listProfiles()
{
    for (const autoopt::ConnectionProfile& profile : autoopt::connectionProfiles())
        out(QStringLiteral("%1\t%2\tMTU %3, RWIN %4, TTL %5")
                .arg(ProfileKey(profile), *profile.text)
                .arg(profile.mtu)
                .arg(profile.rwin)
                .arg(profile.ttl));
    return 0;
}

// The adapter box's entry the name means: 0 for every adapter, i + 1 for adapter i.
std::optional<int> adapterEntry(const AdapterList& adapters, const QString& name)
{
    if (name.isNull())
        return PreselectedAdapterEntry(adapters);
    if (name.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0 ||
        name.compare(msg::MESSAGE_ALL_ADAPTERS, Qt::CaseInsensitive) == 0)
        return 0;
    for (int i = 0; i < adapters.size(); ++i) {
        if (adapters.at(i).DisplayName.compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    for (int i = 0; i < adapters.size(); ++i) {
        if (adapters.at(i).InterfaceKey.compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return std::nullopt;
}

QString adapterShown(const AdapterList& adapters, int entry)
{
    if (entry <= 0 || entry > adapters.size())
        return msg::MESSAGE_ALL_ADAPTERS;
    const NetworkAdapter& adapter = adapters.at(entry - 1);
    return adapter.DisplayName.isEmpty() ? adapter.InterfaceKey : adapter.DisplayName;
}

// What the "Starten" button of the Automatisch page does, over the pages' plain records: read
// every page afresh, move them to the profile, apply the pages that changed.
class ProfileRun
{
public:
    ProfileRun(AppContext& context, const autoopt::ConnectionProfile& profile, int adapterEntry,
               const AdapterList& adapters)
        : m_context(context), m_profile(profile), m_entry(adapterEntry), m_adapters(adapters),
          m_location(firefox::FirefoxLocationFor(context))
    {
        if (!context.systemStore) {
            m_ownStore = std::make_unique<RegistrySystemStore>(context);
            m_store = m_ownStore.get();
        } else {
            m_store = context.systemStore;
        }
    }

    bool hasIe() const { return m_context.target == TargetKind::MachineFolder; }
    SystemStore& store() { return *m_store; }
    // The Firefox profile the run left out because a link leads to it; empty when none was.
    QString refusedFirefoxProfile() const { return m_location ? m_location->refusedProfile() : QString(); }

    // Raises tarn_REG::RegistryWriteError at a refused write; false with the error when a
    // Firefox file could not be written.
    bool run(QString* error)
    {
        SystemControls system;
        m_store->readAdapterMtu(m_adapters, m_entry, system);
        m_store->readSystemSettings(system);
        ie::IESettings ie;
        if (hasIe()) {
            ie.defaults = ie::ComputeUserAgentDefaults(m_context);
            ie::ReadIESettings(m_context, ie);
        }
        firefox::FirefoxSettings browser;
        QString profileDir;
        if (m_location)
            firefox::ReadFirefoxSettings(*m_location, profileDir, browser);

        autoopt::AutoExtras extras; // the page's check boxes as they start
        autoopt::Availability available;
        available.qos = m_store->has(SystemFeature::QosReservation);
        available.adminShares = m_store->has(SystemFeature::AdminShares);
        available.ie = hasIe();
        m_counts = autoopt::optimize(&m_profile, extras, system, ie, browser, available);

        // The registry's part of the run is saved as one: a crash leaves every value as it was or
        // as the profile sets it.
        tarn_REG::RegTransaction transaction(m_context.registry);
        if (m_counts.system > 0) {
            m_store->applySystemSettings(system);
            m_store->applyAdapterMtu(m_adapters, m_entry, system);
        }
        if (m_counts.ie > 0 && hasIe())
            ie::ApplyIESettings(m_context, ie);
        transaction.commit();
        if (m_counts.firefox > 0 && m_location &&
            !firefox::ApplyFirefoxSettings(*m_location, profileDir, browser, m_context.journal, error))
            return false;
        return true;
    }

    const autoopt::ChangeCounts& counts() const { return m_counts; }

private:
    AppContext& m_context;
    const autoopt::ConnectionProfile& m_profile;
    int m_entry;
    const AdapterList& m_adapters;
    std::unique_ptr<firefox::FirefoxLocation> m_location;
    std::unique_ptr<SystemStore> m_ownStore;
    SystemStore* m_store = nullptr;
    autoopt::ChangeCounts m_counts;
};

int applyProfile(AppContext& context, const QString& name, const QString& adapterName, bool dryRun)
{
    const autoopt::ConnectionProfile* profile = FindProfileByName(name);
    if (!profile) {
        err(fill(msg::MESSAGE_CLI_UNKNOWN_PROFILE, {name}));
        return kExitUsage;
    }
    std::unique_ptr<RegistrySystemStore> registryStore;
    SystemStore* store = context.systemStore;
    if (!store) {
        registryStore = std::make_unique<RegistrySystemStore>(context);
        store = registryStore.get();
    }
    const AdapterList adapters = store->adapters();
    const std::optional<int> entry = adapterEntry(adapters, adapterName);
    if (!entry) {
        QStringList known;
        for (const NetworkAdapter& adapter : adapters)
            known << (adapter.DisplayName.isEmpty() ? adapter.InterfaceKey : adapter.DisplayName);
        known << QStringLiteral("all");
        err(fill(msg::MESSAGE_CLI_UNKNOWN_ADAPTER, {adapterName, known.join(QStringLiteral(", "))}));
        return kExitUsage;
    }
    if (!dryRun && !context.mayChangeSystem) {
        err(msg::MESSAGE_NEED_ROOT);
        return kExitNeedRoot;
    }
    out(*profile->text);
    out(fill(msg::MESSAGE_CLI_ADAPTER, {adapterShown(adapters, *entry)}));

    ProfileRun run(context, *profile, *entry, adapters);
    QString error;
    bool written = true;
    const auto action = [&] {
        try {
            written = run.run(&error);
        } catch (const tarn_REG::RegistryWriteError& refused) {
            written = false;
            error = refused.text();
        }
    };
    // The list of what changes comes from the same run made as a preview; a dry run ends there.
    QList<ChangeItem> changes;
    if (context.journal)
        changes = context.journal->preview(action);
    if (dryRun) {
        if (!written) {
            err(error);
            return kExitFailure;
        }
        if (!context.journal) {
            out(msg::MESSAGE_NO_CHANGES);
            return 0;
        }
        out(changes.isEmpty() ? msg::MESSAGE_NO_CHANGES : msg::MESSAGE_CHANGES_LIST);
        if (!changes.isEmpty())
            out(DescribeChanges(changes));
        if (const QString refused = run.refusedFirefoxProfile(); !refused.isEmpty())
            out(fill(msg::MESSAGE_FIREFOX_PROFILE_REFUSED, {refused}));
        return 0;
    }
    if (!changes.isEmpty()) {
        out(msg::MESSAGE_CHANGES_LIST);
        out(DescribeChanges(changes));
    }
    {
        ChangeSession session(context.journal, *profile->text);
        action();
    }
    if (!written) {
        err(error);
        return kExitFailure;
    }
    if (const QString refused = run.refusedFirefoxProfile(); !refused.isEmpty())
        out(fill(msg::MESSAGE_FIREFOX_PROFILE_REFUSED, {refused}));
    out(autoopt::optimizationReport(run.counts(), run.store().changesAreLive()));
    return 0;
}

// --- the hosts file -------------------------------------------------------------------------

int checkHosts(const AppContext& context)
{
    // The same target, verdict and texts as the hosts checker's window.
    const HostsTarget target = HostsTargetOf(context);
    // A location that was refused holds no file to judge: calling it harmless would hide what
    // may be a hosts file full of redirects.
    if (!target.refusedLocation.isEmpty()) {
        out(fill(msg::MESSAGE_HV_HOSTSFILE_REFUSED, {target.refusedLocation}));
        return kExitLocationRefused;
    }
    // The rows are read once, in order, so they stay places in the file's text: a block list's
    // hundreds of thousands of rows would otherwise each make texts of their own.
    QByteArray bytes;
    if (!target.path.isEmpty())
        out(fill(msg::MESSAGE_CLI_HOSTS_FILE, {target.shownPath.isEmpty() ? target.path : target.shownPath}));
    // A missing file holds nothing: it is judged harmless, as the window shows it. A pipe or a
    // device in its place is something that cannot be read, not nothing.
    const QFileInfo hostsInfo(target.path);
    if (!target.path.isEmpty() && hostsInfo.exists() && !hostsInfo.isDir()) {
        if (!ReadHostsBytes(target.path, bytes)) {
            err(msg::MESSAGE_HV_HOSTSFILE_INUSE);
            return kExitUnreadable;
        }
    }
    HostsRowBuilder rows(bytes);
    rows.viewLines();
    const HostsCounts counts = rows.counts();
    out(fill(msg::ForCounts(msg::MESSAGE_CLI_HOSTS_COUNTS,
                            {{1, counts.CommentCount}, {2, counts.FilterCount}, {3, counts.RedirectCount}}),
             {QString::number(counts.CommentCount), QString::number(counts.FilterCount),
              QString::number(counts.RedirectCount)}));
    // the order of the window's passes: all filters, then all redirects
    for (const HostsLineKind pass : {HostsLineKind::Filter, HostsLineKind::Redirect}) {
        for (qsizetype line = 0; line < rows.lineCount(); ++line) {
            if (rows.kind(line) != pass)
                continue;
            const HostsLineView row = rows.view(line);
            if (row.Kind == HostsLineKind::Filter)
                outFilled(IsStandardEntry(target, row) ? msg::MESSAGE_CLI_HOSTS_STANDARD
                                                       : msg::MESSAGE_CLI_HOSTS_FILTER,
                          {row.FilterHost});
            else if (row.Kind == HostsLineKind::Redirect)
                outFilled(IsStandardEntry(target, row) ? msg::MESSAGE_CLI_HOSTS_STANDARD
                                                       : msg::MESSAGE_CLI_HOSTS_REDIRECT,
                          {row.RedirectHost, row.RedirectAddress});
        }
    }
    const HostsVerdict verdict = JudgeHostsFile(target, rows, counts);
    out(PlainFromHtml(HostsVerdictText(target, verdict)));
    // The warnings of the window's verdict page; they leave the exit code as the verdict has it.
    const qint64 fileBytes = rows.lineCount() == 0 ? 0 : QFileInfo(target.path).size();
    const HostsWarnings warnings =
        FindHostsWarnings(rows, fileBytes, ImportantNames::load(ImportantNamesFile(context.AppDir)));
    if (!warnings.isEmpty()) {
        QString html = HostsWarningsHtml(warnings);
        html.replace(QLatin1String("</p>"), QLatin1String("<br>"));
        out(PlainFromHtml(html).trimmed());
    }
    switch (verdict) {
    case HostsVerdict::Harmless:
        return 0;
    case HostsVerdict::Filters:
        return 1;
    case HostsVerdict::Redirects:
        return 2;
    }
    return 0;
}

// --- the cleaner ----------------------------------------------------------------------------

QString kindShown(TraceKind kind)
{
    switch (kind) {
    case TraceKind::Cache:
        return msg::MESSAGE_CLI_KIND_CACHE;
    case TraceKind::Cookies:
        return msg::MESSAGE_CLI_KIND_COOKIES;
    case TraceKind::History:
        break;
    }
    return msg::MESSAGE_CLI_KIND_HISTORY;
}

QString browserShown(quint8 browser)
{
    for (const Browser& b : kBrowsers) {
        if (b.browser == browser)
            return QLatin1String(b.shown);
    }
    return QString::number(browser);
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / 1048576.0, 'f', 2);
}

// Splits "a,b" (blanks allowed) into lower-case names.
QStringList names(const QString& text)
{
    QStringList list;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toLower();
        if (!name.isEmpty())
            list << name;
    }
    return list;
}

// The cleaner's notices (what a search or deletion had to leave out) on standard error.
void reportNotices(TraceSource& source)
{
    const QStringList notices = source.TakeNotices();
    if (!notices.isEmpty())
        err(notices.join(QStringLiteral("\n\n")));
}

// Says which browsers the cleaner left out because they run; true when it left any out.
bool reportSkipped(const TraceSource& source)
{
    const QStringList skipped = source.SkippedBrowsers();
    for (const QString& browser : skipped)
        err(fill(msg::MESSAGE_CLI_CLEAN_SKIPPED, {browser}));
    return !skipped.isEmpty();
}

int clean(AppContext& context, const QString& kindsText, const QString& browsersText, bool preview)
{
    bool kinds[3] = {false, false, false};
    const QStringList kindNames = names(kindsText);
    if (kindNames.isEmpty()) {
        err(fill(msg::MESSAGE_CLI_UNKNOWN_KIND, {kindsText}));
        return kExitUsage;
    }
    for (const QString& name : kindNames) {
        if (name == QLatin1String("all"))
            kinds[0] = kinds[1] = kinds[2] = true;
        else if (name == QLatin1String("cache"))
            kinds[0] = true;
        else if (name == QLatin1String("cookies"))
            kinds[1] = true;
        else if (name == QLatin1String("history"))
            kinds[2] = true;
        else {
            err(fill(msg::MESSAGE_CLI_UNKNOWN_KIND, {name}));
            return kExitUsage;
        }
    }

    // The cleaner's logic and the source of the target, as the cleaner window makes them.
    platform::IndexedUrlCache urlCache(*context.machine);
    ICnoGUI logic(context, urlCache);
    std::unique_ptr<TraceSource> source;
    if (context.target == TargetKind::ThisComputer)
        source = std::make_unique<ComputerTraceSource>(context, logic);
    else
        source = std::make_unique<MachineTraceSource>(logic);

    // The browsers this target searches, in the window's order; a name it does not know is a
    // mistake, one it cannot have here is said so.
    QStringList known;
    for (const Browser& b : kBrowsers) {
        if (source->offer(b.browser) != BrowserOffer::Hidden)
            known << QLatin1String(b.name);
    }
    QList<TraceBrowser> browsers;
    const QStringList wanted = browsersText.isNull() ? known : names(browsersText);
    for (const QString& name : wanted) {
        if (!known.contains(name)) {
            err(fill(msg::MESSAGE_CLI_UNKNOWN_BROWSER, {name, known.join(QStringLiteral(", "))}));
            return kExitUsage;
        }
    }
    for (const Browser& b : kBrowsers) {
        if (!wanted.contains(QLatin1String(b.name)))
            continue;
        if (source->offer(b.browser) == BrowserOffer::Searched)
            browsers << b.browser;
        else if (!browsersText.isNull())
            err(QLatin1String(b.shown) + QStringLiteral(": ") + msg::MESSAGE_NOT_ON_THIS_COMPUTER);
    }
    if (browsers.isEmpty()) {
        err(fill(msg::MESSAGE_CLI_UNKNOWN_BROWSER, {browsersText, known.join(QStringLiteral(", "))}));
        return kExitUsage;
    }

    catchInterrupt();
    logic.processEvents = [&logic] {
        QCoreApplication::processEvents();
        if (interrupted())
            logic.AbortRequested = true;
    };
    TraceListModel cache(TraceKind::Cache), cookies(TraceKind::Cookies), history(TraceKind::History);
    TraceListModel* const lists[3] = {&cache, &cookies, &history};
    const TraceKind kindOrder[3] = {TraceKind::Cache, TraceKind::Cookies, TraceKind::History};

    // The search: every chosen kind for every chosen browser; the keep list's sites spared.
    logic.AbortRequested = false;
    logic.FoundCount = 0;
    logic.DeletedCount = 0;
    logic.DeletedBytes = 0;
    source->BeginSearch();
    logic.KeepSites = LoadKeepList(context.AppDir);
    for (int k = 0; k < 3; ++k) {
        if (!kinds[k])
            continue;
        logic.TargetList = lists[k];
        for (TraceBrowser browser : std::as_const(browsers)) {
            if (logic.AbortRequested)
                break;
            logic.FoundCount += source->ScanTraces(kindOrder[k], browser);
        }
    }
    if (logic.AbortRequested || interrupted()) {
        source->TakeNotices();
        err(msg::MESSAGE_IC_ABORTED);
        return kExitInterrupted;
    }
    source->AddRows(cache, cookies, history);
    reportNotices(*source);

    qsizetype rows = 0;
    qint64 bytes = 0;
    for (TraceListModel* list : lists) {
        list->sort(0);
        rows += list->size();
        bytes += list->checkedBytes();
    }
    if (rows == 0) {
        // Nothing found in a browser left out is no "nothing found".
        if (reportSkipped(*source))
            return kExitBrowserSkipped;
        out(msg::MESSAGE_IC_NOTHINGFOUND);
        return 0;
    }
    for (int k = 0; k < 3; ++k) {
        const TraceListModel& list = *lists[k];
        for (qsizetype i = 0; i < list.size(); ++i) {
            const TraceRow& row = list.row(i);
            const QString where =
                row.Url.isEmpty() ? (row.LocalPath.isEmpty() ? row.Name : row.LocalPath) : row.Url;
            out(QStringLiteral("%1\t%2\t%3\t%4")
                    .arg(kindShown(kindOrder[k]), browserShown(row.Browser), where,
                         QString::number(row.Size)));
        }
    }
    out(fill(msg::ForCount(msg::MESSAGE_CLI_CLEAN_FOUND, rows), {QString::number(rows), megabytes(bytes)}));
    if (preview)
        return reportSkipped(*source) ? kExitBrowserSkipped : 0;

    // The deletion, as the window runs it; an abort starts no later phase.
    const int historyBefore = history.checkedCount();
    logic.ToDelete = cache.checkedCount() + cookies.checkedCount() + historyBefore;
    DeletionChoice choice;
    choice.internetExplorer = browsers.contains(InternetExplorer);
    choice.cache = kinds[0];
    choice.cookies = kinds[1];
    choice.history = kinds[2];
    source->DeleteChecked(lists, choice, [](const std::function<void()>& step) {
        try {
            step();
        } catch (const tarn_REG::RegistryWriteError& refused) {
            err(refused.text());
        }
    });
    reportNotices(*source);
    if (logic.AbortRequested || interrupted()) {
        err(msg::MESSAGE_IC_ABORTED);
        return kExitInterrupted;
    }
    if (history.checkedCount() < historyBefore)
        logic.DeletedCount = logic.ToDelete;
    if (logic.DeletedCount >= logic.ToDelete) {
        out(msg::MESSAGE_IC_DELETEDALL);
        return reportSkipped(*source) ? kExitBrowserSkipped : 0;
    }
    err(fill(msg::ForCounts(
                 msg::MESSAGE_IC_DELETEDNOTALL,
                 {{1, logic.DeletedCount}, {2, logic.ToDelete}, {3, logic.ToDelete - logic.DeletedCount}}),
             {QString::number(logic.DeletedCount), QString::number(logic.ToDelete),
              QString::number(logic.ToDelete - logic.DeletedCount)}));
    return kExitFailure;
}

// --- the MTU measurement --------------------------------------------------------------------

// The measurement's log on standard output: a probe's line is written at once and its result
// follows on the same line when it arrives.
class ConsoleLog : public MtuLog
{
public:
    ~ConsoleLog() override { finish(); }
    void Clear() override {}
    void AddLine(const QString& line) override
    {
        finish();
        write(stdout, line);
        flushOut(); // the user watches each probe go out
        m_open = true;
        m_lines << line;
    }
    void AppendToLastLine(const QString& text) override
    {
        write(stdout, QString(QLatin1Char(' ') + text));
        flushOut();
        if (!m_lines.isEmpty())
            m_lines.last() += QLatin1Char(' ') + text;
    }
    void finish()
    {
        if (m_open) {
            write(stdout, u"\n");
            flushOut();
        }
        m_open = false;
    }
    bool has(const QString& line) const { return m_lines.contains(line); }

private:
    bool m_open = false;
    QStringList m_lines;
};

int measureMtu(const QString& host, int ttl)
{
    ConsoleLog log;
    catchInterrupt();
    MtuMeasurementHooks hooks;
    hooks.log = &log;
    hooks.server = [host] { return host; };
    hooks.ttl = [ttl] { return ttl; };
    hooks.setMeasuring = [](bool) {};
    hooks.processEvents = [] { QCoreApplication::processEvents(); };
    hooks.pause = pause;
    hooks.stopRequested = [] { return interrupted(); };
    hooks.clearStopRequest = [] { g_interrupted = 0; };
    MeasureMtu(hooks);
    log.finish();
    if (log.has(msg::MESSAGE_MESSUNG_PINGABORTED))
        return kExitInterrupted;
    return log.has(msg::MESSAGE_MESSUNG_PINGALLDONE) ? 0 : kExitFailure;
}

// --- the whole run --------------------------------------------------------------------------

QString optionName(const QCommandLineOption& option)
{
    return QStringLiteral("--") + option.names().constLast();
}

} // namespace

QString TerminalText(const QString& text)
{
    QString result;
    AppendTerminalText(result, text, false);
    return result;
}

void AppendTerminalText(QString& to, QStringView text, bool lineEnd)
{
    // Runs of plain characters are copied whole; only what a terminal would act on is looked at.
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype plain = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = units[i];
        if (u >= 0x20 && u < 0x7f)
            continue;
        if (u == u'\n' || u == u'\t')
            continue;
        const bool control = u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029 ||
                             (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
        if (!control)
            continue;
        to.append(text.sliced(plain, i - plain));
        plain = i + 1;
        // a CR before the LF that ends the line is the line end itself
        const bool crlf = u == u'\r' && (i + 1 < size ? units[i + 1] == u'\n' : lineEnd);
        if (!crlf)
            to.append(QChar(0xfffd));
    }
    to.append(text.sliced(plain));
    if (lineEnd)
        to.append(QLatin1Char('\n'));
}

QString PlainFromHtml(const QString& html)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.replace(lineBreak, QStringLiteral("\n"));
    text.remove(tag);
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

QString ProfileKey(const autoopt::ConnectionProfile& profile)
{
    const msg::MessageEntry* entry = messageOf(profile.text);
    if (!entry)
        return {};
    QString id = QString::fromLatin1(entry->id);
    id.remove(QStringLiteral("MESSAGE_AUTO_TYP_"));
    return id.toLower();
}

const autoopt::ConnectionProfile* FindProfileByName(const QString& name)
{
    const QString wanted = name.trimmed();
    for (const autoopt::ConnectionProfile& profile : autoopt::connectionProfiles()) {
        if (ProfileKey(profile).compare(wanted, Qt::CaseInsensitive) == 0 ||
            profile.text->compare(wanted, Qt::CaseInsensitive) == 0)
            return &profile;
    }
    return nullptr;
}

bool IsCommandLineRun(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("--machine")) {
            ++i;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("-?") || arg == QLatin1String("-v"))
            return true;
        if (!arg.startsWith(QLatin1String("--")))
            continue;
        const QString name = arg.mid(2).section(QLatin1Char('='), 0, 0);
        if (name == QLatin1String("help") || name == QLatin1String("version") ||
            kCommandOptions.contains(name) || kSubOptions.contains(name))
            return true;
    }
    return false;
}

int RunCommandLine(const QStringList& arguments)
{
    ConsoleDialogs console;
    platform::setDialogs(&console);
    struct RestoreDialogs
    {
        ~RestoreDialogs()
        {
            flushOut();
            platform::setDialogs(nullptr);
        }
    } restore;

    QCoreApplication::setApplicationName(kAppTitle);
    QCoreApplication::setApplicationVersion(kProgramVersion);
    AppContext quiet;
    quiet.dialogs = &console;
    quiet.AppDir = ProgramDataDir(QCoreApplication::applicationDirPath());
    chooseLanguageQuietly(arguments, quiet);

    Options options;
    options.describe();
    QCommandLineParser parser;
    parser.setApplicationDescription(msg::MESSAGE_CLI_DESCRIPTION);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    options.addTo(parser);
    if (!parser.parse(arguments)) {
        err(parser.errorText());
        return kExitUsage;
    }
    if (parser.isSet(options.help)) {
        out(parser.helpText().trimmed());
        return 0;
    }
    if (parser.isSet(options.version)) {
        out(versionText());
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err(fill(msg::MESSAGE_CLI_ARGUMENT_UNEXPECTED, {parser.positionalArguments().constFirst()}));
        return kExitUsage;
    }
    QStringList commands;
    for (const QCommandLineOption* command : {&options.listProfiles, &options.applyProfile,
                                              &options.checkHosts, &options.clean, &options.measureMtu}) {
        if (parser.isSet(*command))
            commands << optionName(*command);
    }
    if (commands.size() != 1) {
        err(fill(
            msg::MESSAGE_CLI_ONE_COMMAND,
            {QStringLiteral("--list-profiles, --apply-profile, --check-hosts, --clean, --measure-mtu")}));
        return kExitUsage;
    }
    // An option of another command is a mistake, not something to ignore.
    const struct
    {
        const QCommandLineOption* option;
        const QCommandLineOption* command;
    } belongs[] = {{&options.adapter, &options.applyProfile},
                   {&options.dryRun, &options.applyProfile},
                   {&options.browser, &options.clean},
                   {&options.preview, &options.clean},
                   {&options.ttl, &options.measureMtu}};
    for (const auto& [option, command] : belongs) {
        if (parser.isSet(*option) && !parser.isSet(*command)) {
            err(fill(msg::MESSAGE_CLI_OPTION_NEEDS, {optionName(*option), optionName(*command)}));
            return kExitUsage;
        }
    }
    for (const QCommandLineOption* option : {&options.applyProfile, &options.adapter, &options.clean,
                                             &options.browser, &options.measureMtu, &options.ttl}) {
        if (parser.values(*option).size() > 1) {
            err(fill(msg::MESSAGE_CLI_OPTION_TWICE, {optionName(*option)}));
            return kExitUsage;
        }
    }

    if (parser.isSet(options.listProfiles))
        return listProfiles();

    int ttl = kDefaultMtuTtl;
    if (parser.isSet(options.ttl)) {
        bool ok = false;
        ttl = parser.value(options.ttl).trimmed().toInt(&ok);
        if (!ok) {
            err(fill(msg::MESSAGE_CLI_BAD_TTL, {parser.value(options.ttl)}));
            return kExitUsage;
        }
    }
    if (parser.isSet(options.measureMtu))
        return measureMtu(parser.value(options.measureMtu), ttl);

    // The commands that act on the target start as the window would, up to its first window.
    StartupOptions startOptions;
    startOptions.dialogs = &console;
    startOptions.runEventLoop = false;
    LinkpaceStartup startup(startOptions);
    const StartResult prepared = startup.prepare(arguments);
    if (prepared.outcome != StartOutcome::Ran)
        return kExitFailure;
    AppContext& context = startup.context();
    loadMessages(context);

    if (parser.isSet(options.checkHosts))
        return checkHosts(context);
    if (parser.isSet(options.clean))
        return clean(context, parser.value(options.clean),
                     parser.isSet(options.browser) ? parser.value(options.browser) : QString(),
                     parser.isSet(options.preview));
    return applyProfile(context, parser.value(options.applyProfile),
                        parser.isSet(options.adapter) ? parser.value(options.adapter) : QString(),
                        parser.isSet(options.dryRun));
}

} // namespace cli
