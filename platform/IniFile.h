// Profile files read with the Windows rules: sections and keys without regard to letter
// case, the first matching entry wins, spaces around names and values are dropped and one
// pair of surrounding quotes is removed.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

class IniFile
{
public:
    IniFile() = default;
    bool load(const QString& path, QString* error = nullptr); // decodes UTF-8 or UTF-16 (BOM), else ANSI
    void parse(const QString& text);

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString string(const QString& section, const QString& key, const QString& fallback = QString()) const;
    // The number at the start of the text, as GetPrivateProfileInt reads it; fallback when none.
    int integer(const QString& section, const QString& key, int fallback) const;
    QStringList sections() const;

private:
    struct Entry
    {
        QString section, key, value;
    };
    QList<Entry> m_entries;
};

} // namespace platform
