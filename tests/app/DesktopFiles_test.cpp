// What the desktop learns of the two programs: menu entries, the ".qlang3" file type, icons and
// AppStream metadata, as they ship; checked by the desktop's own validators where installed.
#include "CommandLineRun.h"
#include "Machine.h"
#include "Startup.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kDesktop = QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/desktop");
const QStringList kEntries = {QStringLiteral("com.kestrune.Linkpace"),
                              QStringLiteral("com.kestrune.qLang3Editor")};

QString file(const QString& name)
{
    return kDesktop + QLatin1Char('/') + name;
}

// The validator's verdict on the files: empty when the tool is not installed.
std::optional<ProgramRun> validate(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    return RunProgram(program, arguments, QProcessEnvironment::systemEnvironment());
}

TEST(DesktopFiles, MenuEntriesAreValid)
{
    QStringList files;
    for (const QString& id : kEntries)
        files << file(id + QStringLiteral(".desktop"));
    const std::optional<ProgramRun> run = validate(QStringLiteral("desktop-file-validate"), files);
    if (!run)
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    EXPECT_EQ(run->exitCode, 0) << run->out.toStdString() << run->err.toStdString();
    // Hints are no errors, but each one is something a menu would show oddly.
    EXPECT_FALSE(run->out.contains(QLatin1String("error"))) << run->out.toStdString();
    EXPECT_FALSE(run->out.contains(QLatin1String("warning"))) << run->out.toStdString();
}

TEST(DesktopFiles, AppStreamMetadataIsValid)
{
    QStringList files{QStringLiteral("validate"), QStringLiteral("--no-net")};
    for (const QString& id : kEntries)
        files << file(id + QStringLiteral(".metainfo.xml"));
    const std::optional<ProgramRun> run = validate(QStringLiteral("appstreamcli"), files);
    if (!run)
        GTEST_SKIP() << "appstreamcli is not installed (Debian package appstream)";
    EXPECT_EQ(run->exitCode, 0) << run->out.toStdString() << run->err.toStdString();
}

TEST(DesktopFiles, EntriesStartTheInstalledProgramsWithTheirIconsAndTheEditorOpensLanguageFiles)
{
    const struct
    {
        QString id;
        QString program;
    } entries[] = {{kEntries.at(0), QStringLiteral("linkpace")},
                   {kEntries.at(1), QStringLiteral("qlang3-editor")}};
    for (const auto& e : entries) {
        QSettings entry(file(e.id + QStringLiteral(".desktop")), QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString().section(QLatin1Char(' '), 0, 0), e.program);
        EXPECT_EQ(entry.value(QStringLiteral("Icon")).toString(), e.id);
        // Every size of the icon theme has the picture, drawn at that size.
        for (const QString& size :
             QDir(kDesktop + QStringLiteral("/icons")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QImage icon(kDesktop + QStringLiteral("/icons/") + size + QStringLiteral("/apps/") + e.id +
                              QStringLiteral(".png"));
            ASSERT_FALSE(icon.isNull()) << size.toStdString() << " " << e.id.toStdString();
            EXPECT_EQ(QStringLiteral("%1x%2").arg(icon.width()).arg(icon.height()), size);
        }
    }
    QSettings editor(file(kEntries.at(1) + QStringLiteral(".desktop")), QSettings::IniFormat);
    editor.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_TRUE(editor.value(QStringLiteral("Exec")).toString().contains(QLatin1String("%f")));
    const QString mimeType =
        editor.value(QStringLiteral("MimeType")).toString().section(QLatin1Char(';'), 0, 0);
    EXPECT_EQ(mimeType, QStringLiteral("application/x-qlang3"));

    // The shared MIME database learns that type from the shipped XML, by the file name's end.
    QFile xml(file(kEntries.at(1) + QStringLiteral(".mime.xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    QString type, glob, icon;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("mime-type"))
            type = reader.attributes().value(QLatin1String("type")).toString();
        else if (reader.name() == QLatin1String("glob"))
            glob = reader.attributes().value(QLatin1String("pattern")).toString();
        else if (reader.name() == QLatin1String("icon"))
            icon = reader.attributes().value(QLatin1String("name")).toString();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(type, mimeType);
    EXPECT_EQ(glob, QStringLiteral("*.qlang3"));
    EXPECT_FALSE(QImage(kDesktop + QStringLiteral("/icons/48x48/mimetypes/") + icon + QStringLiteral(".png"))
                     .isNull());
}

// The program and arguments of an Exec line (the entries quote nothing).
QStringList execArguments(const QString& id, const QString& group)
{
    QSettings entry(file(id + QStringLiteral(".desktop")), QSettings::IniFormat);
    entry.beginGroup(group);
    const QVariant exec = entry.value(QStringLiteral("Exec"));
    // QSettings splits a value at commas into a list; an Exec line holds none.
    return exec.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(DesktopFiles, MenuEntryTunesThisComputerAndItsActionTheMachineFolder)
{
    const struct
    {
        const char* group;
        bool thisComputer;
    } cases[] = {{"Desktop Entry", true}, {"Desktop Action MachineFolder", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        const QStringList arguments = execArguments(kEntries.at(0), QString::fromLatin1(c.group));
        ASSERT_FALSE(arguments.isEmpty());
        EXPECT_EQ(arguments.first(), QStringLiteral("linkpace"));
        EXPECT_EQ(platform::Machine::choosesThisComputer(arguments), c.thisComputer);
        // Nothing else: the window opens, no command of the command line runs.
        EXPECT_TRUE(ProgramArguments(arguments).isEmpty()) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(IsExportArgument(arguments));
    }
}

} // namespace
