/*
 * Reads skin.ini settings and moves check box states to and from the registry. Every read checks
 * and parses the file anew, so one ReadSkinFont loads it five times. Failures fall back to -1 for
 * integers and an empty string for text, which callers take as "keep the default". The registry
 * loader changes the box only for the values 0 and 1.
 */
#include "TarnSkin.h"

#include "IniFile.h"
#include "tarn_REG.h"

#include <QAbstractButton>
#include <QFileInfo>

#include <algorithm>

namespace {

std::optional<QString> skinValue(const QString& fileName, const QString& section, const QString& key)
{
    // A missing file, or a folder with that name, gives nullopt before IniFile is asked to load
    // anything.
    if (!QFileInfo(fileName).isFile())
        return std::nullopt;
    platform::IniFile ini;
    if (!ini.load(fileName))
        return std::nullopt;
    return ini.value(section, key);
}

} // namespace

int ReadSkinInteger(const QString& fileName, const QString& section, const QString& key)
{
    if (!QFileInfo(fileName).isFile())
        return -1;
    platform::IniFile ini;
    if (!ini.load(fileName))
        return -1;
    // The default -1 comes back when the section or key is absent.
    return ini.integer(section, key, -1);
}

QString ReadSkinString(const QString& fileName, const QString& section, const QString& key)
{
    return skinValue(fileName, section, key).value_or(QString());
}

QColor SkinColor(int red, int green, int blue)
{
    // Only the low 8 bits are kept, so a missing component read as -1 becomes 255 and 256 becomes
    // 0.
    return QColor(red & 0xff, green & 0xff, blue & 0xff);
}

SkinFont ReadSkinFont(const QString& skinDir, const QString& section)
{
    const QString file = skinDir + QStringLiteral("/skin.ini");
    SkinFont font;
    font.FontName = ReadSkinString(file, section, QStringLiteral("FontName"));
    // Any negative size reads as -1, and anything above kSkinFontSizeMax reads as the maximum; for
    // example, 72 becomes 36.
    font.FontSize =
        std::clamp(ReadSkinInteger(file, section, QStringLiteral("FontSize")), -1, kSkinFontSizeMax);
    font.Color = SkinColor(ReadSkinInteger(file, section, QStringLiteral("R")),
                           ReadSkinInteger(file, section, QStringLiteral("G")),
                           ReadSkinInteger(file, section, QStringLiteral("B")));
    return font;
}

void LoadCheckBoxFromRegistry(platform::Registry& reg, platform::RegRoot root, const QString& key,
                              const QString& name, QAbstractButton* checkBox)
{
    if (!checkBox || !tarn_REG::RegValueExists(reg, root, key, name))
        return;
    const qint32 number = tarn_REG::ReadRegInteger(reg, root, key, name);
    if (number == 0)
        checkBox->setChecked(false);
    else if (number == 1)
        checkBox->setChecked(true);
}

void SaveCheckBoxToRegistry(platform::Registry& reg, platform::RegRoot root, const QString& key,
                            const QString& name, const QAbstractButton* checkBox)
{
    // A null box writes 0, the same as an unchecked one.
    tarn_REG::WriteRegInteger(reg, root, key, name, checkBox && checkBox->isChecked() ? 1 : 0);
}
