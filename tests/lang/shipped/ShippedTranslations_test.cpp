// The language files that ship beside the program: the German export must be what "-SAVE"
// writes today, and every other language must be complete and assembled from its sources.
#include "FakeUsers.h"
#include "LanguageFile.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TLang.h"
#include "TestPaths.h"
#include "TranslationSources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString shipped(const QString& name)
{
    return QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation/") + name;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* const kRegenerate = "run the German export again: see data/translation/README.md";

} // namespace

TEST(ShippedTranslations, GermanFilesAreWhatTheExportWritesToday)
{
    QTemporaryDir appDir;
    appDir.setAutoRemove(qEnvironmentVariableIsEmpty("LINKPACE_KEEP_EXPORT"));
    // The program's folder as installed, but with a translation folder of its own.
    QFile::link(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/machine"),
                appDir.filePath(QStringLiteral("machine-template")));
    QFile::link(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/skin"), appDir.filePath(QStringLiteral("skin")));
    QTemporaryDir machine;
    FakeUsers users;
    ScriptedDialogs dialogs;
    StartupOptions options;
    options.users = &users;
    options.dialogs = &dialogs;
    options.appDir = appDir.path();
    options.runEventLoop = false;
    LinkpaceStartup startup(options);
    const StartResult result =
        startup.run({QStringLiteral("linkpace"), QStringLiteral("-save"), QStringLiteral("--machine"),
                     machine.filePath(QStringLiteral("machine"))});
    EXPECT_EQ(result.outcome, StartOutcome::Exported);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Translation saved...")})
        << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Information);

    const QString folder = appDir.filePath(QStringLiteral("translation"));
    EXPECT_TRUE(bytesOf(folder + QStringLiteral("/de-de.qlang3")) ==
                bytesOf(shipped(QStringLiteral("de-de.qlang3"))))
        << kRegenerate;
    EXPECT_TRUE(bytesOf(folder + QStringLiteral("/index.txt")) ==
                bytesOf(shipped(QStringLiteral("index.txt"))))
        << kRegenerate;
}

TEST(ShippedTranslations, EnglishIsCompleteAndAssembledFromItsSources)
{
    const AssembledTranslation english =
        AssembleTranslation(shipped(QStringLiteral("index.txt")), shipped(QStringLiteral("sources/en")));
    EXPECT_TRUE(english.missing.isEmpty())
        << "without English text: " << english.missing.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(english.unknown.isEmpty())
        << "not in index.txt: " << english.unknown.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(english.problems.isEmpty()) << english.problems.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(langfile::EncodeTranslation(english.lines) ==
                bytesOf(shipped(QStringLiteral("en-us.qlang3"))))
        << "en-us.qlang3 is not up to date: run `ninja translation_en`";

    // Loaded as the program loads it, no item is missing or empty.
    TLang lang;
    QStringList emptyLines;
    TLang::SetEmptyValueReport([&](const QString& line) { emptyLines.append(line); });
    lang.LoadFiles(shipped(QStringLiteral("en-us.qlang3")), shipped(QStringLiteral("index.txt")));
    TLang::SetEmptyValueReport({});
    EXPECT_TRUE(emptyLines.isEmpty()) << emptyLines.join(QStringLiteral("\n")).toStdString();
    for (const QString& line : lang.IndexLines()) {
        QString name, owner, component;
        if (!langfile::LineName(line, name))
            continue;
        TLang::SplitItemName(name, owner, component);
        lang.ReadItem(owner, component);
    }
    EXPECT_EQ(lang.MissingCount, 0);
}
