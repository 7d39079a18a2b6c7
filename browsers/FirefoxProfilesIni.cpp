/*
 * Turns Firefox's profiles.ini and installs.ini into a ProfilesIni and lists the folders where
 * Firefox on Linux keeps them. ReadProfilesIni reads both files as strict UTF-8 and hands the text
 * to ParseProfilesIni, which collects every [Profile…] section that has a Path and the first
 * installation's default. defaultProfile then picks one profile, and JoinProfilePath turns it into
 * a folder below the Firefox folder whose root FirefoxPlaces gave.
 */
#include "FirefoxProfilesIni.h"

#include "DataFile.h"
#include "IniFile.h"
#include "SafePath.h"

#include <QDir>
#include <QStringDecoder>

namespace firefox {

namespace {

bool isRelativeValue(const platform::IniFile& ini, const QString& section)
{
    // A missing key counts as relative; only exactly "1" does otherwise, so "0", "true" or " 1"
    // all give an absolute path.
    const std::optional<QString> value = ini.value(section, QStringLiteral("IsRelative"));
    return !value || *value == QLatin1String("1");
}

// The first installation's default in the file's sections, whatever prefix names them.
QString firstInstallDefault(const platform::IniFile& ini, const QString& prefix)
{
    // The sections are read in file order, and the first non-empty Default wins. An empty prefix
    // matches every section, which is how installs.ini is read.
    for (const QString& section : ini.sections()) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString path = ini.string(section, QStringLiteral("Default"));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Firefox on Linux writes these files as UTF-8; text that is not names no folder for certain.
std::optional<QString> readUtf8(const QString& path)
{
    // No value when the file cannot be read or exceeds the settings-file limit.
    const std::optional<QByteArray> bytes = platform::readDataFile(path, platform::datalimit::kSettingsFile);
    if (!bytes)
        return std::nullopt;
    // Decoding the whole buffer and then checking hasError rejects bad bytes instead of letting
    // them become replacement characters in a path.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// An XDG base folder from the environment when it lies inside the home, else the home's default.
QString xdgFolder(const QString& home, const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // With home /home/a, XDG_CONFIG_HOME=/etc/xdg or a relative value falls back to
    // /home/a/.config.
    if (!value.isEmpty() && QDir::isAbsolutePath(value) && platform::isLexicallyInside(home, value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(home + QLatin1Char('/') + fallback);
}

} // namespace

IniProfile ProfilesIni::defaultProfile() const
{
    // Matched by exact string against the trimmed section paths; a match brings that section's
    // name and IsRelative.
    if (!installDefault.isEmpty()) {
        for (const IniProfile& profile : profiles)
            if (profile.path == installDefault)
                return profile;
        IniProfile alone;
        alone.path = installDefault;
        // An installation default that names no section is relative unless it is absolute or
        // starts with a drive letter: "Profiles/x.default" is relative, "C:\x" is not, and
        // JoinProfilePath then gives empty for it on Linux.
        alone.relative = !QDir::isAbsolutePath(installDefault) &&
                         !(installDefault.size() > 1 && installDefault.at(1) == QLatin1Char(':'));
        return alone;
    }
    for (const IniProfile& profile : profiles)
        if (profile.marked)
            return profile;
    // With no profiles the result has an empty path, which JoinProfilePath turns into an empty
    // folder.
    return profiles.isEmpty() ? IniProfile{QString(), QString(), true, false} : profiles.first();
}

ProfilesIni ParseProfilesIni(const platform::IniFile& profiles, const platform::IniFile* installs)
{
    ProfilesIni result;
    for (const QString& section : profiles.sections()) {
        if (!section.startsWith(QLatin1String("Profile"), Qt::CaseInsensitive))
            continue;
        IniProfile profile;
        // A section without Path is skipped entirely, its Default=1 included.
        profile.path = profiles.string(section, QStringLiteral("Path")).trimmed();
        if (profile.path.isEmpty())
            continue;
        profile.name = profiles.string(section, QStringLiteral("Name"));
        profile.relative = isRelativeValue(profiles, section);
        // A missing or non-numeric Default counts as 0, so only 1 marks the section.
        profile.marked = profiles.integer(section, QStringLiteral("Default"), 0) == 1;
        result.profiles.append(profile);
    }
    // Since Firefox 67 each installation keeps its own default, in both files.
    result.installDefault = firstInstallDefault(profiles, QStringLiteral("Install"));
    // installs.ini is consulted only when profiles.ini names no installation default.
    if (result.installDefault.isEmpty() && installs)
        result.installDefault = firstInstallDefault(*installs, QString());
    return result;
}

ProfilesIni ParseProfilesIniText(const QString& profiles, const QString& installs)
{
    platform::IniFile profilesIni;
    profilesIni.parse(profiles);
    platform::IniFile installsIni;
    installsIni.parse(installs);
    return ParseProfilesIni(profilesIni, &installsIni);
}

std::optional<ProfilesIni> ReadProfilesIni(const QString& firefoxDir)
{
    const std::optional<QString> profiles =
        readUtf8(QDir(firefoxDir).filePath(QStringLiteral("profiles.ini")));
    if (!profiles)
        return std::nullopt;
    const std::optional<QString> installs =
        readUtf8(QDir(firefoxDir).filePath(QStringLiteral("installs.ini")));
    // A missing installs.ini gives empty text, which parses to no sections.
    return ParseProfilesIniText(*profiles, installs.value_or(QString()));
}

QString JoinProfilePath(const IniProfile& profile, const QString& firefoxDir)
{
    if (profile.path.isEmpty())
        return {};
    // E.g. firefoxDir /home/a/.mozilla/firefox and path "abc.default" give
    // /home/a/.mozilla/firefox/abc.default; cleanPath also resolves "..", so the caller's check of
    // where the folder lies matters.
    if (profile.relative)
        return QDir::cleanPath(firefoxDir + QLatin1Char('/') + profile.path);
    return QDir::isAbsolutePath(profile.path) ? QDir::cleanPath(profile.path) : QString();
}

QList<FirefoxPlace> FirefoxPlaces(const QString& home, const QString& configHome, const QString& cacheHome)
{
    // An empty or relative home gives no places at all.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return {};
    const QString h = QDir::cleanPath(home);
    auto under = [&h](const char* relative) -> QString { return h + QLatin1Char('/') + QLatin1String(relative); };
    // A given configHome is taken as it stands, without the inside-the-home check the environment
    // value gets.
    const QString config =
        configHome.isEmpty() ? xdgFolder(h, "XDG_CONFIG_HOME", QStringLiteral(".config")) : configHome;
    const QString cache =
        cacheHome.isEmpty() ? xdgFolder(h, "XDG_CACHE_HOME", QStringLiteral(".cache")) : cacheHome;
    // The native and XDG-config profile roots share this one cache root.
    const QString cacheRoot = cache + QStringLiteral("/mozilla/firefox");
    const QString flatpak = under(".var/app/org.mozilla.firefox");
    QList<FirefoxPlace> places;
    places.append({under(".mozilla/firefox"), cacheRoot});
    places.append({config + QStringLiteral("/mozilla/firefox"), cacheRoot});
    places.append(
        {under("snap/firefox/common/.mozilla/firefox"), under("snap/firefox/common/.cache/mozilla/firefox")});
    places.append(
        {flatpak + QStringLiteral("/.mozilla/firefox"), flatpak + QStringLiteral("/cache/mozilla/firefox")});
    // Flatpak's two profile roots share a single cache folder.
    places.append({flatpak + QStringLiteral("/config/mozilla/firefox"),
                   flatpak + QStringLiteral("/cache/mozilla/firefox")});
    return places;
}

} // namespace firefox
