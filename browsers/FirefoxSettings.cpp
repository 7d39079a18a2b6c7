#include "FirefoxSettings.h"

#include "AnsiText.h"
#include "FileHelpers.h"
#include "IniFile.h"
#include "Machine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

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

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return platform::decodeTextFile(file.readAll());
}

// Lines split at CR LF, CR or LF; a line break at the very end starts no further line.
QStringList splitLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString withCrLf(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QString out = text;
    out.replace(breaks, QStringLiteral("\r\n"));
    return out;
}

QString normalize(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            out.append(c);
    return out;
}

QString respace(const QString& normalized)
{
    QString out = normalized;
    out.replace(QLatin1Char('{'), QStringLiteral(" { "));
    out.replace(QLatin1Char(':'), QStringLiteral(": "));
    out.replace(QLatin1Char(';'), QStringLiteral("; "));
    out.replace(QLatin1Char('}'), QStringLiteral(" }"));
    return out;
}

struct Markers
{
    const char* first;
    const char* second;
};

Markers markersOf(StyleRule rule)
{
    switch (rule) {
    case StyleRule::TabColor:
        return {"TAB[SELECTED=\"TRUE\"]{", "BACKGROUND-COLOR"};
    case StyleRule::Marquee:
        return {"MARQUEE{", "-BINDING:NONE"};
    case StyleRule::SidebarInner:
        return {"HBOX#BROWSER>VBOX{", "DIRECTION:LTR"};
    case StyleRule::SidebarOuter:
        return {"HBOX#BROWSER{", "DIRECTION:RTL"};
    }
    return {"", ""};
}

// A rule the program writes: re-spaced from its normalized form.
StyleItem ownRule(StyleRule rule, const QColor& color = QColor())
{
    StyleItem item;
    item.normalized = normalize(StyleRuleText(rule, color));
    item.text = respace(item.normalized);
    item.recognisable = true;
    return item;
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

// A colour component as the rule gives it: a decimal number, 128 when it is none, low 8 bits.
int colorPart(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return (ok ? value : 128) & 0xff;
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

// The profile profiles.ini names (the default one, else the first), when it lies among the
// user's own files: the program runs elevated and must not be sent to write elsewhere.
QString profileFromIni(const platform::Machine& machine, const QString& firefoxWindowsDir)
{
    const QString firefoxDir = machine.nativePath(firefoxWindowsDir);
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
    const QString folder = QFileInfo(machine.nativePath(windowsPath)).canonicalFilePath();
    const QString userProfile = QFileInfo(machine.nativePath(machine.profileFolder())).canonicalFilePath();
    if (folder.isEmpty() || userProfile.isEmpty() || !QFileInfo(folder).isDir() ||
        !folder.startsWith(userProfile + QLatin1Char('/')))
        return {};
    return folder;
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
    if (!QFileInfo(profiles).isDir())
        return {};
    QStringList folders;
    ListSubFolders(profiles, folders);
    if (folders.isEmpty())
        return {};
    return QDir(profiles).filePath(folders.first());
}

bool FindPrefLine(const QStringList& lines, const QString& name, int& index, QString& value)
{
    index = -1;
    value.clear();
    const QString upperName = name.toUpper();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).toUpper().trimmed().contains(upperName)) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return false;
    const QString& line = lines.at(index);
    const int comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) {
        value = line;
        return true;
    }
    value = line.mid(comma + 1).trimmed();
    value.remove(QLatin1Char(' '));
    value.remove(QLatin1Char(')'));
    value.remove(QLatin1Char(';'));
    return true;
}

QStringList LoadPrefLines(const QString& path)
{
    return splitLines(readTextFile(path));
}

StyleList LoadStyleFile(const QString& path)
{
    return ParseStyleText(readTextFile(path));
}

// Pieces end after a "}" that closes a top-level block, after a ";" outside any block, and
// around comments between rules; braces and semicolons inside strings and comments do not
// count. Only plain rules (one level of braces) are matched against the program's markers:
// comments, at-rules and nested blocks are the user's and pass through as they stand.
StyleList ParseStyleText(const QString& text)
{
    StyleList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool blankLine = false;
    auto addItem = [&](qsizetype from, qsizetype to, bool plainRule) {
        const QString piece = text.mid(from, to - from).trimmed();
        if (piece.isEmpty())
            return;
        StyleItem item;
        item.text = piece;
        item.normalized = normalize(piece);
        item.recognisable = plainRule;
        item.blankLineBefore = blankLine && !items.isEmpty();
        items.append(item);
    };
    while (i < n) {
        int lineBreaks = 0;
        while (i < n && text.at(i).isSpace()) {
            if (text.at(i) == QLatin1Char('\n') ||
                (text.at(i) == QLatin1Char('\r') && (i + 1 >= n || text.at(i + 1) != QLatin1Char('\n'))))
                ++lineBreaks;
            ++i;
        }
        blankLine = lineBreaks >= 2;
        if (i >= n)
            break;
        const qsizetype start = i;
        if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            addItem(start, i, false);
            continue;
        }
        int depth = 0;
        int maxDepth = 0;
        bool ended = false;
        while (i < n && !ended) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
                const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
                i = close < 0 ? n : close + 2;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                ++i;
                while (i < n && text.at(i) != c && text.at(i) != QLatin1Char('\n')) {
                    if (text.at(i) == QLatin1Char('\\'))
                        ++i;
                    ++i;
                }
                ++i;
                continue;
            }
            if (c == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            ++i;
            if (c == QLatin1Char('{')) {
                maxDepth = std::max(maxDepth, ++depth);
            } else if (c == QLatin1Char('}')) {
                if (--depth <= 0)
                    ended = true;
            } else if (c == QLatin1Char(';') && depth == 0) {
                ended = true;
            }
        }
        i = std::min(i, n);
        const bool plainRule = ended && depth == 0 && maxDepth == 1 && text.at(i - 1) == QLatin1Char('}');
        addItem(start, i, plainRule);
    }
    return items;
}

bool HasMarkers(const StyleItem& item, StyleRule rule)
{
    if (!item.recognisable)
        return false;
    const Markers markers = markersOf(rule);
    const QString upper = item.normalized.toUpper();
    return upper.contains(QLatin1String(markers.first)) && upper.contains(QLatin1String(markers.second));
}

QString StyleRuleText(StyleRule rule, const QColor& color)
{
    switch (rule) {
    case StyleRule::TabColor:
        return QStringLiteral(
                   "tab[selected=\"true\"] { background-color: rgb(%1,%2,%3) !important; color: black "
                   "!important; }")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue());
    case StyleRule::Marquee:
        return QStringLiteral(
            "marquee { -moz-binding : none !important; display : block; height : auto !important; }");
    case StyleRule::SidebarInner:
        return QStringLiteral("hbox#browser>vbox{direction:ltr;}");
    case StyleRule::SidebarOuter:
        return QStringLiteral("hbox#browser{direction:rtl;}");
    }
    return {};
}

QString StyleText(const StyleList& items)
{
    QString out;
    for (const StyleItem& item : items) {
        if (item.blankLineBefore && !out.isEmpty())
            out += QStringLiteral("\r\n");
        out += withCrLf(item.text) + QStringLiteral("\r\n");
    }
    return out;
}

QString PrefText(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

QByteArray EncodeProfileText(const QString& text)
{
    const QByteArray ansi = platform::encodeAnsi(text);
    if (platform::decodeAnsi(ansi) == text)
        return ansi;
    return QByteArrayLiteral("\xef\xbb\xbf") + text.toUtf8();
}

void ReadFirefoxSettings(const platform::Machine& machine, QString& profileDir, FirefoxSettings& s)
{
    profileDir = FindFirefoxProfileDir(machine);
    if (profileDir.isEmpty()) {
        s.controlsEnabled = false;
        return;
    }
    const QStringList prefs = LoadPrefLines(inFolder(profileDir, QStringLiteral("prefs.js")));
    const QStringList user = LoadPrefLines(inFolder(profileDir, QStringLiteral("user.js")));
    const StyleList chrome = LoadStyleFile(inFolder(profileDir, QStringLiteral("chrome/userChrome.css")));
    const StyleList content = LoadStyleFile(inFolder(profileDir, QStringLiteral("chrome/userContent.css")));

    s.CheckBox_FireFox_ColorActiveTab = false;
    int red = 0, green = 0, blue = 0;
    for (const StyleItem& rule : chrome) {
        if (!HasMarkers(rule, StyleRule::TabColor))
            continue;
        s.CheckBox_FireFox_ColorActiveTab = true;
        const int rgb = rule.normalized.toUpper().indexOf(QLatin1String("RGB"));
        if (rgb >= 0) {
            QString rest = rule.normalized.mid(rgb + 4);
            const int close = rest.indexOf(QLatin1Char(')'));
            if (close >= 0)
                rest.truncate(close);
            int comma = rest.indexOf(QLatin1Char(','));
            if (comma >= 0) {
                red = colorPart(rest.left(comma));
                rest = rest.mid(comma + 1);
                comma = rest.indexOf(QLatin1Char(','));
                if (comma >= 0) {
                    green = colorPart(rest.left(comma));
                    rest = rest.mid(comma + 1);
                }
            }
            blue = colorPart(rest);
        }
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

bool ApplyFirefoxSettings(const QString& profileDir, const FirefoxSettings& s, QString* error)
{
    if (profileDir.isEmpty())
        return true;
    const QString prefsPath = inFolder(profileDir, QStringLiteral("prefs.js"));
    const QString userPath = inFolder(profileDir, QStringLiteral("user.js"));
    const QString chromeDir = inFolder(profileDir, QStringLiteral("chrome"));
    const QString chromePath = inFolder(chromeDir, QStringLiteral("userChrome.css"));
    const QString contentPath = inFolder(chromeDir, QStringLiteral("userContent.css"));

    QStringList prefs = LoadPrefLines(prefsPath);
    QStringList user = LoadPrefLines(userPath);
    StyleList chrome = LoadStyleFile(chromePath);
    StyleList content = LoadStyleFile(contentPath);

    const int tabRule = lastIndexOf(chrome, StyleRule::TabColor);
    if (s.CheckBox_FireFox_ColorActiveTab) {
        const StyleItem rule = ownRule(StyleRule::TabColor, s.Shape_FireFox_ActiveTabColor.toRgb());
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
        content.append(ownRule(StyleRule::Marquee));

    if (!s.sidebarRight) {
        removeAll(chrome, StyleRule::SidebarInner);
        removeAll(chrome, StyleRule::SidebarOuter);
    } else {
        const bool hasInner = lastIndexOf(chrome, StyleRule::SidebarInner) >= 0;
        const bool hasOuter = lastIndexOf(chrome, StyleRule::SidebarOuter) >= 0;
        if (!hasInner)
            chrome.append(ownRule(StyleRule::SidebarInner));
        if (!hasOuter)
            chrome.append(ownRule(StyleRule::SidebarOuter));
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
