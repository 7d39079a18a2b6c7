#include "TestMachine.h"

#include "TestPaths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

QString sourceDataDir()
{
    return QStringLiteral(LINKPACE_SOURCE_DATA_DIR);
}

QString testDataDir()
{
    return QStringLiteral(LINKPACE_TEST_DATA_DIR);
}

TestMachine::TestMachine(bool fromTemplate, const QString& userSid)
{
    QString error;
    if (fromTemplate) {
        EXPECT_TRUE(m_machine.open(folder(), sourceDataDir() + QStringLiteral("/machine"), &error))
            << error.toStdString();
    } else {
        QDir().mkpath(folder() + QStringLiteral("/registry"));
        QFile ini(folder() + QStringLiteral("/machine.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Version]\r\nPlatformId=2\r\nMajorVersion=5\r\nMinorVersion=1\r\nBuildNumber=2600\r\n");
        ini.close();
        EXPECT_TRUE(m_machine.open(folder(), QString(), &error)) << error.toStdString();
    }
    m_registry = std::make_unique<platform::FileRegistry>(m_machine.registryFolder(), userSid);
    EXPECT_TRUE(m_registry->load(&error)) << error.toStdString();
}

void TestMachine::writeHive(const QString& fileName, const QString& text)
{
    QFile file(m_machine.registryFolder() + QLatin1Char('/') + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    QString error;
    ASSERT_TRUE(m_registry->load(&error)) << error.toStdString();
}
