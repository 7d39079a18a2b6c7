// A machine folder for one test: a copy of the shipped template (or an empty one) in a
// temporary folder, with the registry opened on it.
#pragma once

#include "FileRegistry.h"
#include "Machine.h"

#include <QTemporaryDir>

#include <memory>

QString sourceDataDir(); // the project's data folder
QString testDataDir();   // tests/data

class TestMachine
{
public:
    explicit TestMachine(bool fromTemplate = true, const QString& userSid = QStringLiteral("S-1-22-1-1000"));
    QString folder() const { return m_dir.path() + QStringLiteral("/machine"); }
    QString path(const QString& relative) const { return folder() + QLatin1Char('/') + relative; }
    platform::Machine& machine() { return m_machine; }
    platform::FileRegistry& registry() { return *m_registry; }
    // Writes a hive file (registry-editor text) into the machine and reloads the registry.
    void writeHive(const QString& fileName, const QString& text);

private:
    QTemporaryDir m_dir;
    platform::Machine m_machine;
    std::unique_ptr<platform::FileRegistry> m_registry;
};
