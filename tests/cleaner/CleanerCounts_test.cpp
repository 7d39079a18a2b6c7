// The cleaner's result, status line and deletion name a single trace in the singular, in German
// and in the shipped English translation.
#include "CleanerFixture.h"
#include "Form_QM4_IC.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TestPaths.h"
#include "Translation.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProcessEnvironment>
#include <QStatusBar>
#include <QTest>

using platform::NORMAL_CACHE_ENTRY;

namespace {

// Fixture for the singular wording. Each window it opens loads the language file it is given, and
// the global language state is undone again when the test ends.
class CleanerCounts : public CleanerFixture
{
protected:
    CleanerCounts()
    {
        context.SkinDir = sourceDataDir() + QStringLiteral("/skin");
        context.dialogs = &dialogs;
        // The shipped translation folder is linked into the app folder, where the window looks for
        // language files. The result of the link is not checked.
        QFile::link(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation"),
                    context.AppDir + QStringLiteral("/translation"));
    }
    // CurrentLanguageFile, the messages and MessagesLoaded are globals. Resetting them here keeps
    // the chosen language from reaching the next test.
    ~CleanerCounts() override
    {
        CurrentLanguageFile.clear();
        msg::ResetMessagesToDefaults();
        MessagesLoaded = false;
    }
    // Setting the language and clearing MessagesLoaded before the window is built makes the window
    // load that language's messages afresh. Firefox is always reported as not running, so the
    // search never depends on the real machine.
    std::unique_ptr<TForm_QM4_IC> open(const QString& language)
    {
        CurrentLanguageFile = language;
        msg::ResetMessagesToDefaults();
        MessagesLoaded = false;
        auto w = std::make_unique<TForm_QM4_IC>(context, &cache);
        w->logic().firefoxRunning = [] { return false; };
        w->show();
        return w;
    }
    static void click(QWidget* w, const char* name)
    {
        auto* button = w->findChild<QAbstractButton*>(QLatin1String(name));
        // ASSERT_TRUE inside a void helper returns only from the helper, so a missing button
        // records a failure but the test goes on.
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QString status(QWidget* w)
    {
        return w->findChild<QStatusBar*>(QStringLiteral("TntStatusBar1"))->findChild<QLabel*>()->text();
    }
    static QString result(QWidget* w)
    {
        return w->findChild<QLabel*>(QStringLiteral("Label_IC_Result"))->text();
    }
    // A picture is saved only when LINKPACE_SHOT_DIR is set and not empty.
    void shot(QWidget* w, const QString& name)
    {
        const QString dir =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("LINKPACE_SHOT_DIR"));
        if (!dir.isEmpty())
            w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(CleanerCounts, OneTraceIsNamedInTheSingular)
{
    struct Language
    {
        const char* file;
        const char* searched;
        const char* found;
        const char* marked;
        const char* deleted;
    };
    // The searched and deleted texts are compared whole. The found and marked texts are only the
    // start of, and a piece of, the longer result text.
    const Language languages[] = {
        {"de-de", "Suche beendet. Es wurde 1 Objekt gefunden.", "Es wurde insgesamt 1 Element gefunden, das",
         "Davon ist 1 Element zum Löschen markiert", "Es wurde 1 Objekt gelöscht."},
        {"en-us", "Search finished. 1 object was found.", "A total of 1 item was found,",
         "1 of them is marked for deletion", "1 object was deleted."},
    };
    // The entry is added again in each round, because the previous round ends by deleting it.
    for (const Language& language : languages) {
        addIeEntry(QStringLiteral("http://news.example/title.png"), NORMAL_CACHE_ENTRY,
                   QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/ZX81/title[1].png"),
                   2048);
        auto w = open(QLatin1String(language.file));
        click(w.get(), "TarnSTButtonGDIP_Start");
        // Exactly one trace across all three lists, so each expected text is the singular form.
        ASSERT_EQ(1, w->list(TraceKind::Cache).size() + w->list(TraceKind::Cookies).size() +
                         w->list(TraceKind::History).size());
        EXPECT_EQ(QString::fromUtf8(language.searched), status(w.get()));
        EXPECT_TRUE(result(w.get()).startsWith(QString::fromUtf8(language.found)))
            << result(w.get()).toStdString();
        EXPECT_TRUE(result(w.get()).contains(QString::fromUtf8(language.marked)))
            << result(w.get()).toStdString();
        shot(w.get(), QStringLiteral("cleaner-one-") + QLatin1String(language.file));

        click(w.get(), "TarnSTButtonGDIP_Delete");
        EXPECT_EQ(QString::fromUtf8(language.deleted), status(w.get()));
    }
}
