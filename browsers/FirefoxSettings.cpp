#include "FirefoxSettings.h"

#include "AtomicFile.h"
#include "ChangeJournal.h"
#include "DataFile.h"
#include "FirefoxLocation.h"
#include "Messages.h"
#include "SafePath.h"
#include "TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <optional>

#include <cerrno>

#include <sys/stat.h>

namespace firefox {

namespace {

const QString kBlink = QStringLiteral("browser.blink_allowed");
const QString kPrefetch = QStringLiteral("network.prefetch-next");
const QString kPaintDelay = QStringLiteral("nglayout.initialpaint.delay");
const QString kSpellCheck = QStringLiteral("layout.spellcheckDefault");
const QString kSearchInTab = QStringLiteral("browser.search.openintab");
const QString kCloseButtons = QStringLiteral("browser.tabs.closeButtons");
const QString kMiddleClick = QStringLiteral("browser.tabs.opentabfor.middleclick");
const QString kTabMinWidth = QStringLiteral("browser.tabs.tabMinWidth");
const QString kStyleSheets = QStringLiteral("toolkit.legacyUserProfileCustomizations.stylesheets");

constexpr int kSpinMinimum = 0;
constexpr int kSpinMaximum = 10000;

// Reads a profile's text file. Anything there that is no regular file of a sensible size (a
// pipe, a device, a file grown beyond what Firefox writes) cannot be read faithfully, and
// nothing is then written over it.
QString readTextFile(const QString& path, qint64 limit, bool* faithful)
{
    if (faithful)
        *faithful = true;
    if (path.isEmpty())
        return {};
    platform::DataFileResult result;
    const std::optional<QByteArray> bytes = platform::readDataFile(path, limit, &result);
    if (!bytes) {
        // A folder in a file's place reads as no file; writing there fails and says so.
        const bool folder =
            result.error == platform::DataFileError::NotRegular && result.errorNumber == EISDIR;
        if (faithful && result.error != platform::DataFileError::Missing && !folder)
            *faithful = false;
        return {};
    }
    return DecodeProfileText(*bytes, faithful);
}

// The file as the apply sees it: during a preview, what the preview has written so far.
QString readTextFile(const QString& path, qint64 limit, bool* faithful, const ChangeJournal* journal)
{
    if (!journal)
        return readTextFile(path, limit, faithful);
    if (faithful)
        *faithful = true;
    if (path.isEmpty())
        return {};
    const std::optional<QByteArray> bytes = journal->readFile(path);
    struct stat st
    {
    };
    const bool present = ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
    if ((!bytes && present) || (bytes && bytes->size() > limit)) {
        if (faithful)
            *faithful = false;
        return {};
    }
    return bytes ? DecodeProfileText(*bytes, faithful) : QString();
}

QString fileMessage(const QString& message, const FirefoxLocation& location, const QString& path)
{
    return ReplaceAllText(message, QStringLiteral("%1"), location.shownPath(path));
}

// The program's message for a file that could not be written, with the reason where it is
// one the user can act on; the system's own wording is in its language, not the program's.
QString writeErrorMessage(const FirefoxLocation& location, const QString& path, int errorNumber)
{
    QString text = fileMessage(msg::MESSAGE_FIREFOX_FILE_NOT_WRITTEN, location, path);
    const QString reason = WriteErrorReason(errorNumber);
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    return text;
}

// The line end a file's text uses (its first one decides), else the one given for new files.
QString lineEndOf(const QString& text, const QString& fallback)
{
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    if (lf < 0)
        return fallback;
    return lf > 0 && text.at(lf - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

// The texts are built with CR LF; a file that has its lines ended otherwise keeps its own.
QString withLineEnd(QString text, const QString& lineEnd)
{
    if (lineEnd != QLatin1String("\r\n"))
        text.replace(QStringLiteral("\r\n"), lineEnd);
    return text;
}

int lastIndexOf(const StyleList& items, StyleRule rule)
{
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (HasMarkers(items.at(i), rule))
            return i;
    return -1;
}

void removeAll(StyleList& items, StyleRule rule)
{
    items.removeIf([rule](const StyleItem& item) { return HasMarkers(item, rule); });
}

QString prefLine(const QString& name, const QString& value)
{
    return QStringLiteral("user_pref(\"%1\", %2);").arg(name, value);
}

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// One of the program's own rules stands in the style files: Firefox reads them only when the
// profile allows user style sheets.
bool holdsOwnRule(const StyleList& chrome, const StyleList& content)
{
    for (const StyleItem& item : chrome)
        if (HasMarkers(item, StyleRule::TabColor) || HasMarkers(item, StyleRule::SidebarInner) ||
            HasMarkers(item, StyleRule::SidebarOuter))
            return true;
    for (const StyleItem& item : content)
        if (HasMarkers(item, StyleRule::Marquee))
            return true;
    return false;
}

} // namespace

QString FindFirefoxProfileDir(const platform::Machine& machine)
{
    return MachineFirefoxLocation(machine).findProfile();
}

QStringList LoadPrefLines(const QString& path, bool* faithful)
{
    return SplitLines(readTextFile(path, platform::datalimit::kFirefoxPrefs, faithful));
}

StyleList LoadStyleFile(const QString& path, bool* faithful)
{
    return ParseStyleText(readTextFile(path, platform::datalimit::kStyleSheet, faithful));
}

void ReadFirefoxSettings(const platform::Machine& machine, QString& profileDir, FirefoxSettings& s)
{
    ReadFirefoxSettings(MachineFirefoxLocation(machine), profileDir, s);
}

void ReadFirefoxSettings(const FirefoxLocation& location, QString& profileDir, FirefoxSettings& s)
{
    profileDir = location.findProfile();
    if (profileDir.isEmpty()) {
        s.controlsEnabled = false;
        return;
    }
    // A linked file is not read through: what it leads to is no file of this profile.
    const QString root = location.containmentRoot(profileDir);
    const auto unlinked = [&](const QString& name) {
        const QString path = location.fileIn(profileDir, name);
        return platform::isInsideWithoutLinks(root, path) ? path : QString();
    };
    const QStringList prefs = LoadPrefLines(unlinked(QStringLiteral("prefs.js")));
    const QStringList user = LoadPrefLines(unlinked(QStringLiteral("user.js")));
    const StyleList chrome = LoadStyleFile(unlinked(QStringLiteral("chrome/userChrome.css")));
    const StyleList content = LoadStyleFile(unlinked(QStringLiteral("chrome/userContent.css")));

    s.CheckBox_FireFox_ColorActiveTab = false;
    int red = 0, green = 0, blue = 0;
    for (const StyleItem& rule : chrome) {
        if (!HasMarkers(rule, StyleRule::TabColor))
            continue;
        s.CheckBox_FireFox_ColorActiveTab = true;
        TabRuleColor(rule, red, green, blue);
        s.Shape_FireFox_ActiveTabColor = QColor(red, green, blue);
    }

    s.CheckBox_FireFox_Marquee = true;
    for (const StyleItem& rule : content)
        if (HasMarkers(rule, StyleRule::Marquee))
            s.CheckBox_FireFox_Marquee = false;

    s.sidebarRight = false;
    for (const StyleItem& rule : chrome)
        if (HasMarkers(rule, StyleRule::SidebarInner))
            s.sidebarRight = true;

    // user.js is read after prefs.js by Firefox, so its values win.
    const auto lookUp = [&](const QString& name, const std::function<void(const QString&)>& take) {
        int index = -1;
        QString value;
        if (FindPrefLine(prefs, name, index, value))
            take(value.toUpper());
        if (FindPrefLine(user, name, index, value))
            take(value.toUpper());
    };
    const auto flagInto = [](bool& box) {
        return [&box](const QString& value) {
            if (value == QLatin1String("TRUE"))
                box = true;
            else if (value == QLatin1String("FALSE"))
                box = false;
        };
    };
    const auto numberInto = [](int& field, int fallback) {
        return [&field, fallback](const QString& value) {
            bool ok = false;
            const int number = value.toInt(&ok, 10);
            field = std::clamp(ok ? number : fallback, kSpinMinimum, kSpinMaximum);
        };
    };

    s.CheckBox_Firefox_browser_blink_allowed = true;
    lookUp(kBlink, flagInto(s.CheckBox_Firefox_browser_blink_allowed));
    s.CheckBox_Firefox_network_prefetch_next = true;
    lookUp(kPrefetch, flagInto(s.CheckBox_Firefox_network_prefetch_next));
    s.AdvSpinEdit_firefox_nglayout_initialpaint_delay = 250;
    lookUp(kPaintDelay, numberInto(s.AdvSpinEdit_firefox_nglayout_initialpaint_delay, 250));
    s.CheckBox_firefox_layout_spellcheckDefault = false;
    lookUp(kSpellCheck, [&](const QString& value) {
        if (value == QLatin1String("2"))
            s.CheckBox_firefox_layout_spellcheckDefault = true;
        else if (value == QLatin1String("1"))
            s.CheckBox_firefox_layout_spellcheckDefault = false;
    });
    s.CheckBox_FireFox_browser_search_openintab = false;
    lookUp(kSearchInTab, flagInto(s.CheckBox_FireFox_browser_search_openintab));
    s.closeButtons = 1;
    lookUp(kCloseButtons, [&](const QString& value) {
        static const QStringList choices = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                            QStringLiteral("3")};
        if (choices.contains(value))
            s.closeButtons = value.toInt();
    });
    s.CheckBox_FireFox_browser_tabs_opentabfor_middleclick = true;
    lookUp(kMiddleClick, flagInto(s.CheckBox_FireFox_browser_tabs_opentabfor_middleclick));
    s.AdvSpinEdit_FireFox_browser_tabs_tabMinWidth = 100;
    lookUp(kTabMinWidth, numberInto(s.AdvSpinEdit_FireFox_browser_tabs_tabMinWidth, 100));
}

bool ApplyFirefoxSettings(const platform::Machine& machine, const QString& profileDir,
                          const FirefoxSettings& s, QString* error)
{
    return ApplyFirefoxSettings(MachineFirefoxLocation(machine), profileDir, s, nullptr, error);
}

bool ApplyFirefoxSettings(const FirefoxLocation& location, const QString& profileDir,
                          const FirefoxSettings& s, ChangeJournal* journal, QString* error)
{
    if (profileDir.isEmpty())
        return true;
    // Firefox writes its preferences back when it ends: what is changed now would be lost.
    if (location.profileInUse(profileDir)) {
        if (error)
            *error = fileMessage(msg::MESSAGE_FIREFOX_RUNNING, location, profileDir);
        return false;
    }
    const QString prefsPath = location.fileIn(profileDir, QStringLiteral("prefs.js"));
    const QString userPath = location.fileIn(profileDir, QStringLiteral("user.js"));
    const QString chromeDir = location.fileIn(profileDir, QStringLiteral("chrome"));
    const QString chromePath = location.fileIn(chromeDir, QStringLiteral("userChrome.css"));
    const QString contentPath = location.fileIn(chromeDir, QStringLiteral("userContent.css"));

    // The program runs elevated: a link anywhere below the root could send the writes to any
    // file of the computer. Checked for all four before the first is written.
    const QString root = location.containmentRoot(profileDir);
    for (const QString& path : {prefsPath, userPath, chromePath, contentPath}) {
        if (!platform::isInsideWithoutLinks(root, path)) {
            if (error)
                *error = fileMessage(msg::MESSAGE_FIREFOX_FILE_LINKED, location, path);
            return false;
        }
    }

    // A file whose text cannot be read as it is would come back damaged: the rewrite would
    // replace what could not be read, and lines could merge. Nothing is written then.
    bool faithful[4] = {true, true, true, true};
    using namespace platform::datalimit;
    const QString texts[4] = {readTextFile(prefsPath, kFirefoxPrefs, &faithful[0], journal),
                              readTextFile(userPath, kFirefoxPrefs, &faithful[1], journal),
                              readTextFile(chromePath, kStyleSheet, &faithful[2], journal),
                              readTextFile(contentPath, kStyleSheet, &faithful[3], journal)};
    QStringList prefs = SplitLines(texts[0]);
    QStringList user = SplitLines(texts[1]);
    StyleList chrome = ParseStyleText(texts[2]);
    StyleList content = ParseStyleText(texts[3]);
    const QString paths[4] = {prefsPath, userPath, chromePath, contentPath};
    for (int i = 0; i < 4; ++i) {
        if (!faithful[i]) {
            if (error)
                *error = fileMessage(msg::MESSAGE_FIREFOX_FILE_UNREADABLE, location, paths[i]);
            return false;
        }
    }

    const int tabRule = lastIndexOf(chrome, StyleRule::TabColor);
    if (s.CheckBox_FireFox_ColorActiveTab) {
        const QColor color = s.Shape_FireFox_ActiveTabColor.toRgb();
        const StyleItem rule = OwnRule(StyleRule::TabColor, color.red(), color.green(), color.blue());
        if (tabRule >= 0) {
            const bool blankLine = chrome.at(tabRule).blankLineBefore;
            chrome[tabRule] = rule;
            chrome[tabRule].blankLineBefore = blankLine;
        } else
            chrome.append(rule);
    } else {
        // Every tab-colour rule goes, or the colour would still show after the next read.
        removeAll(chrome, StyleRule::TabColor);
    }

    if (s.CheckBox_FireFox_Marquee)
        removeAll(content, StyleRule::Marquee);
    else if (lastIndexOf(content, StyleRule::Marquee) < 0)
        content.append(OwnRule(StyleRule::Marquee));

    if (!s.sidebarRight) {
        removeAll(chrome, StyleRule::SidebarInner);
        removeAll(chrome, StyleRule::SidebarOuter);
    } else {
        const bool hasInner = lastIndexOf(chrome, StyleRule::SidebarInner) >= 0;
        const bool hasOuter = lastIndexOf(chrome, StyleRule::SidebarOuter) >= 0;
        if (!hasInner)
            chrome.append(OwnRule(StyleRule::SidebarInner));
        if (!hasOuter)
            chrome.append(OwnRule(StyleRule::SidebarOuter));
    }

    const QList<QPair<QString, QString>> values = {
        {kBlink, flag(s.CheckBox_Firefox_browser_blink_allowed)},
        {kPrefetch, flag(s.CheckBox_Firefox_network_prefetch_next)},
        {kPaintDelay, QString::number(s.AdvSpinEdit_firefox_nglayout_initialpaint_delay)},
        {kSpellCheck,
         s.CheckBox_firefox_layout_spellcheckDefault ? QStringLiteral("2") : QStringLiteral("1")},
        {kSearchInTab, flag(s.CheckBox_FireFox_browser_search_openintab)},
        {kCloseButtons, QString::number(s.closeButtons)},
        {kMiddleClick, flag(s.CheckBox_FireFox_browser_tabs_opentabfor_middleclick)},
        {kTabMinWidth, QString::number(s.AdvSpinEdit_FireFox_browser_tabs_tabMinWidth)},
    };
    for (const auto& [name, value] : values) {
        const QString line = prefLine(name, value);
        int index = -1;
        QString found;
        const bool inPrefs = FindPrefLine(prefs, name, index, found);
        if (inPrefs)
            prefs[index] = line;
        const bool inUser = FindPrefLine(user, name, index, found);
        if (inUser)
            user[index] = line;
        if (!inPrefs && !inUser)
            user.append(line);
    }

    if (location.styleSheetsNeedPreference() && holdsOwnRule(chrome, content)) {
        const QString line = prefLine(kStyleSheets, flag(true));
        int index = -1;
        QString found;
        if (FindPrefLine(user, kStyleSheets, index, found))
            user[index] = line;
        else
            user.append(line);
    }

    const bool previewing = journal && journal->previewing();
    // Firefox and other editors of the profile may use either line end; each file keeps the
    // one it has, and a file made anew gets the system's own.
    const bool keepFormat = location.keepsFileFormat();
    QString lineEnds[4];
    for (int i = 0; i < 4; ++i)
        lineEnds[i] = keepFormat ? lineEndOf(texts[i], QStringLiteral("\n")) : QStringLiteral("\r\n");
    // A style sheet with nothing in it is not made: Firefox needs none.
    const auto present = [&](const QString& path) {
        if (!keepFormat)
            return true;
        if (journal && journal->readFile(path))
            return true;
        struct stat st
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    };
    const QString chromeText = StyleText(chrome);
    const QString contentText = StyleText(content);
    const bool writeChrome = !chromeText.isEmpty() || present(chromePath);
    const bool writeContent = !contentText.isEmpty() || present(contentPath);

    // Every write goes through the journal when there is one, so that it is backed up; what
    // the apply makes anew belongs to the profile's user.
    const auto writeFile = [&](const QString& path, const QByteArray& bytes) {
        struct stat st
        {
        };
        const bool existed = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
        int errorNumber = 0;
        const bool written = journal ? journal->writeFile(path, bytes, nullptr, &errorNumber)
                                     : platform::saveFileAtomically(path, bytes, nullptr, &errorNumber);
        if (!written) {
            if (error)
                *error = writeErrorMessage(location, path, errorNumber);
            return false;
        }
        if (!existed && !previewing)
            location.adoptNew(path);
        return true;
    };

    if (!writeFile(prefsPath, EncodeProfileText(withLineEnd(PrefText(prefs), lineEnds[0]))))
        return false;
    if (!writeFile(userPath, EncodeProfileText(withLineEnd(PrefText(user), lineEnds[1]))))
        return false;
    if (!writeChrome && !writeContent)
        return true;
    // A profile Firefox has never started with a style sheet has no chrome folder yet.
    if (!previewing && !QFileInfo(chromeDir).isDir()) {
        // The profile folder exists (prefs.js was just written into it): one level to make.
        if (::mkdir(QFile::encodeName(chromeDir).constData(), 0777) != 0) {
            const int errorNumber = errno;
            if (error)
                *error = writeErrorMessage(location, chromePath, errorNumber);
            return false;
        }
        location.adoptNew(chromeDir);
    }
    if (writeChrome && !writeFile(chromePath, EncodeProfileText(withLineEnd(chromeText, lineEnds[2]))))
        return false;
    return !writeContent || writeFile(contentPath, EncodeProfileText(withLineEnd(contentText, lineEnds[3])));
}

QString WriteErrorReason(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return msg::MESSAGE_FILE_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return msg::MESSAGE_NOTENOUGH_FREEDISKSPACE;
    case EROFS:
        return msg::MESSAGE_FILE_DRIVE_READONLY;
    default:
        return {};
    }
}

void ResetFirefoxSettings(FirefoxSettings& s)
{
    s.CheckBox_FireFox_ColorActiveTab = false;
    s.CheckBox_FireFox_Marquee = true;
    s.sidebarRight = false;
    s.CheckBox_Firefox_browser_blink_allowed = true;
    s.CheckBox_Firefox_network_prefetch_next = true;
    s.AdvSpinEdit_firefox_nglayout_initialpaint_delay = 250;
    s.CheckBox_firefox_layout_spellcheckDefault = false;
    s.CheckBox_FireFox_browser_search_openintab = false;
    s.closeButtons = 1;
    s.CheckBox_FireFox_browser_tabs_opentabfor_middleclick = true;
    s.AdvSpinEdit_FireFox_browser_tabs_tabMinWidth = 100;
}

} // namespace firefox
