#include "FirefoxSettings.h"

#include "AnsiText.h"
#include "AtomicFile.h"
#include "FileHelpers.h"
#include "IniFile.h"
#include "Machine.h"
#include "Messages.h"
#include "SafePath.h"
#include "TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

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

constexpr int kSpinMinimum = 0;
constexpr int kSpinMaximum = 10000;

// The file of that name in the folder, whatever the letter case of its spelling on disk.
QString inFolder(const QString& folder, const QString& name)
{
    return platform::findPathCaseInsensitive(QDir(folder).filePath(name));
}

QString readTextFile(const QString& path, bool* faithful)
{
    if (faithful)
        *faithful = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeProfileText(file.readAll(), faithful);
}

// A file of the profile as the machine shows it, for messages.
QString shownPath(const platform::Machine& machine, const QString& path)
{
    const QString windowsPath = machine.windowsPath(path);
    return windowsPath.isEmpty() ? QDir::toNativeSeparators(path) : windowsPath;
}

QString fileMessage(const QString& message, const platform::Machine& machine, const QString& path)
{
    return ReplaceAllText(message, QStringLiteral("%1"), shownPath(machine, path));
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

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QString reason;
    if (!platform::saveFileAtomically(path, bytes, &reason)) {
        if (error)
            *error =
                QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    return true;
}

// The profile profiles.ini names (the default one, else the first), when it lies among the
// user's own files: the program runs elevated and must not be sent to write elsewhere.
QString profileFromIni(const platform::Machine& machine, const QString& firefoxWindowsDir)
{
    const QString firefoxDir = machine.nativePath(firefoxWindowsDir);
    if (firefoxDir.isEmpty())
        return {};
    const QString iniPath = inFolder(firefoxDir, QStringLiteral("profiles.ini"));
    platform::IniFile ini;
    if (!QFileInfo(iniPath).isFile() || !ini.load(iniPath))
        return {};
    QString chosen;
    for (const QString& section : ini.sections()) {
        if (!section.startsWith(QLatin1String("Profile"), Qt::CaseInsensitive) ||
            ini.string(section, QStringLiteral("Path")).isEmpty())
            continue;
        if (ini.integer(section, QStringLiteral("Default"), 0) == 1) {
            chosen = section;
            break;
        }
        if (chosen.isEmpty())
            chosen = section;
    }
    if (chosen.isEmpty())
        return {};
    QString path = ini.string(chosen, QStringLiteral("Path"));
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString windowsPath;
    if (ini.integer(chosen, QStringLiteral("IsRelative"), 1) != 0)
        windowsPath = firefoxWindowsDir + QLatin1Char('\\') + path;
    else if (path.startsWith(QLatin1String("C:\\"), Qt::CaseInsensitive))
        windowsPath = path;
    else
        return {};
    const QString folder = machine.nativePath(windowsPath);
    const QString userProfile = machine.nativePath(machine.profileFolder());
    // A linked folder is not followed: the link could lead anywhere, out of the machine too.
    if (folder.isEmpty() || userProfile.isEmpty() || !QFileInfo(folder).isDir() ||
        !platform::isInsideWithoutLinks(machine.folder(), folder) ||
        !platform::isLexicallyInside(userProfile, folder) ||
        QDir::cleanPath(folder) == QDir::cleanPath(userProfile))
        return {};
    return QDir::cleanPath(folder);
}

} // namespace

QString FindFirefoxProfileDir(const platform::Machine& machine)
{
    const QString appData = machine.specialFolder(platform::CSIDL_APPDATA);
    if (appData.isEmpty())
        return {};
    const QString firefoxDir = appData + QStringLiteral("\\Mozilla\\Firefox");
    const QString fromIni = profileFromIni(machine, firefoxDir);
    if (!fromIni.isEmpty())
        return fromIni;
    const QString profiles = machine.nativePath(firefoxDir + QStringLiteral("\\Profiles"));
    if (profiles.isEmpty() || !QFileInfo(profiles).isDir())
        return {};
    QStringList folders;
    ListSubFolders(profiles, folders);
    if (folders.isEmpty())
        return {};
    // Only the first folder is the profile; when it is a link, there is none to work on.
    const QString first = QDir(profiles).filePath(folders.first());
    if (!platform::isInsideWithoutLinks(machine.folder(), first))
        return {};
    return first;
}

QStringList LoadPrefLines(const QString& path, bool* faithful)
{
    return SplitLines(readTextFile(path, faithful));
}

StyleList LoadStyleFile(const QString& path, bool* faithful)
{
    return ParseStyleText(readTextFile(path, faithful));
}

void ReadFirefoxSettings(const platform::Machine& machine, QString& profileDir, FirefoxSettings& s)
{
    profileDir = FindFirefoxProfileDir(machine);
    if (profileDir.isEmpty()) {
        s.controlsEnabled = false;
        return;
    }
    // A linked file is not read through: what it leads to is no file of this profile.
    const auto unlinked = [&](const QString& name) {
        const QString path = inFolder(profileDir, name);
        return platform::isInsideWithoutLinks(machine.folder(), path) ? path : QString();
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
    if (profileDir.isEmpty())
        return true;
    const QString prefsPath = inFolder(profileDir, QStringLiteral("prefs.js"));
    const QString userPath = inFolder(profileDir, QStringLiteral("user.js"));
    const QString chromeDir = inFolder(profileDir, QStringLiteral("chrome"));
    const QString chromePath = inFolder(chromeDir, QStringLiteral("userChrome.css"));
    const QString contentPath = inFolder(chromeDir, QStringLiteral("userContent.css"));

    // The program runs elevated: a link anywhere below the machine folder could send the
    // writes to any file of the computer. Checked for all four before the first is written.
    for (const QString& path : {prefsPath, userPath, chromePath, contentPath}) {
        if (!platform::isInsideWithoutLinks(machine.folder(), path)) {
            if (error)
                *error = fileMessage(msg::MESSAGE_FIREFOX_FILE_LINKED, machine, path);
            return false;
        }
    }

    // A file whose text cannot be read as it is would come back damaged: the rewrite would
    // replace what could not be read, and lines could merge. Nothing is written then.
    bool faithful[4] = {true, true, true, true};
    QStringList prefs = LoadPrefLines(prefsPath, &faithful[0]);
    QStringList user = LoadPrefLines(userPath, &faithful[1]);
    StyleList chrome = LoadStyleFile(chromePath, &faithful[2]);
    StyleList content = LoadStyleFile(contentPath, &faithful[3]);
    const QString paths[4] = {prefsPath, userPath, chromePath, contentPath};
    for (int i = 0; i < 4; ++i) {
        if (!faithful[i]) {
            if (error)
                *error = fileMessage(msg::MESSAGE_FIREFOX_FILE_UNREADABLE, machine, paths[i]);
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

    if (!writeFile(prefsPath, EncodeProfileText(PrefText(prefs)), error))
        return false;
    if (!writeFile(userPath, EncodeProfileText(PrefText(user)), error))
        return false;
    // A profile Firefox has never started with a style sheet has no chrome folder yet.
    if (!QFileInfo(chromeDir).isDir() && !QDir().mkpath(chromeDir)) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2")
                         .arg(QDir::toNativeSeparators(chromePath),
                              QStringLiteral("The folder cannot be created."));
        return false;
    }
    if (!writeFile(chromePath, EncodeProfileText(StyleText(chrome)), error))
        return false;
    return writeFile(contentPath, EncodeProfileText(StyleText(content)), error);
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
