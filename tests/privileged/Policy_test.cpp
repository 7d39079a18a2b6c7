// The polkit action the helper is authorized under: it names exactly the helper the program
// starts, asks for an administrator, and speaks German by default and English.
#include "SystemHelperClient.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

TEST(PolkitPolicy, NamesTheHelperAndAsksForAnAdministrator)
{
    QFile file(QStringLiteral(LINKPACE_POLKIT_POLICY_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QMap<QString, QString> seen;
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            QString key = path.join(QLatin1Char('/'));
            if (xml.name() == QLatin1String("action"))
                seen[QStringLiteral("action-id")] = xml.attributes().value(QLatin1String("id")).toString();
            if (xml.name() == QLatin1String("annotate"))
                key += QLatin1Char(':') + xml.attributes().value(QLatin1String("key")).toString();
            const QString lang = xml.attributes().value(QLatin1String("xml:lang")).toString();
            if (!lang.isEmpty())
                key += QLatin1Char('@') + lang;
            if (path.size() > 1 &&
                !(xml.name() == QLatin1String("action") || xml.name() == QLatin1String("defaults")))
                seen[key] = xml.readElementText();
            if (xml.isEndElement())
                path.removeLast();
        } else if (xml.isEndElement()) {
            path.removeLast();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(seen.value(QStringLiteral("action-id")), QStringLiteral("org.kestrune.linkpace.change-system"));
    EXPECT_EQ(seen.value(QStringLiteral("policyconfig/action/annotate:org.freedesktop.policykit.exec.path")),
              privileged::installedHelperPath());
    EXPECT_EQ(seen.value(QStringLiteral("policyconfig/action/defaults/allow_any")),
              QStringLiteral("auth_admin"));
    EXPECT_EQ(seen.value(QStringLiteral("policyconfig/action/defaults/allow_inactive")),
              QStringLiteral("auth_admin"));
    EXPECT_EQ(seen.value(QStringLiteral("policyconfig/action/defaults/allow_active")),
              QStringLiteral("auth_admin_keep"));
    for (const QString& text : {QStringLiteral("message"), QStringLiteral("description")}) {
        EXPECT_FALSE(seen.value(QStringLiteral("policyconfig/action/") + text).isEmpty())
            << text.toStdString();
        EXPECT_FALSE(
            seen.value(QStringLiteral("policyconfig/action/") + text + QStringLiteral("@en")).isEmpty())
            << text.toStdString();
    }

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed: the policy was read, not checked by it";
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), QStringLiteral(LINKPACE_POLKIT_POLICY_FILE)});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

} // namespace
