// Qt's own texts (the buttons of every question box) in the program's language, at start and
// after a switch in the "Sprache" menu.
#include "AppContext.h"
#include "Dialogs.h"
#include "LanguageList.h"
#include "LanguageMenu.h"
#include "QtTranslation.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "tarn_REG.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The buttons' texts of the question box the program's dialogs show; the box is answered No.
QStringList questionButtons()
{
    // The message box blocks in its own loop, so a 10 ms timer polls for it. The first poll that
    // finds a QMessageBox stops polling, collects the button texts with the & markers removed, and
    // clicks No.
    QStringList texts;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        for (QAbstractButton* button : box->buttons())
            texts << button->text().remove(QLatin1Char('&'));
        box->button(QMessageBox::No)->click();
    });
    poll.start();
    // QtDialogs, unlike ScriptedDialogs, shows a real QMessageBox, so Qt's own button texts
    // appear.
    platform::QtDialogs dialogs;
    const platform::MsgAnswer answer =
        dialogs.messageBox(nullptr, QStringLiteral("Weiter?"), kAppTitle, platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo);
    // A No answer shows the poll found the box and clicked it, rather than the box ending some
    // other way.
    EXPECT_EQ(answer, platform::MsgAnswer::No);
    return texts;
}

class QtTranslationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every fixture test is skipped when no German Qt file can be found, because its checks
        // would fail for that reason alone.
        if (FindQtTranslationFile(QStringLiteral("de")).isEmpty())
            GTEST_SKIP() << "Qt's German translation (qtbase_de.qm, Debian package qt6-translations-l10n) "
                            "is not installed";
    }
    void TearDown() override
    {
        // The language state is process-wide. TearDown puts back English and empty globals so no
        // later test starts in German.
        LoadQtTranslation(QStringLiteral("en"));
        CurrentLanguageId = 0;
        CurrentLanguageFile.clear();
    }
};

TEST_F(QtTranslationTest, GermanQuestionBoxShowsJaAndNein)
{
    // The assert confirms this id maps to "de" before the translation is loaded.
    CurrentLanguageId = 1031;
    ASSERT_EQ(QtTranslationLanguage(), QStringLiteral("de"));
    ASSERT_TRUE(LoadQtTranslation());
    const QStringList buttons = questionButtons();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Ja"))) << buttons.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Nein"))) << buttons.join(QLatin1Char(',')).toStdString();

    // English is Qt's own language: the translation goes again.
    CurrentLanguageId = 1033;
    // LoadQtTranslation returns false here, yet the next box must still show Yes and No.
    EXPECT_FALSE(LoadQtTranslation());
    const QStringList english = questionButtons();
    EXPECT_TRUE(english.contains(QStringLiteral("Yes"))) << english.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("No"))) << english.join(QLatin1Char(',')).toStdString();
}

TEST_F(QtTranslationTest, WithoutALanguageFileQtSpeaksTheDesignsGerman)
{
    // With no language chosen, the Qt language is still "de".
    CurrentLanguageId = 0;
    EXPECT_EQ(QtTranslationLanguage(), QStringLiteral("de"));
}

TEST_F(QtTranslationTest, FollowsTheStartLanguageAndEverySwitch)
{
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
    context.registry = &machine.registry();
    context.dialogs = &dialogs;
    // The remembered choice makes the start German whatever the test's locale is.
    tarn_REG::WriteRegString(machine.registry(), platform::RegRoot::CurrentUser, context.RegBaseKey,
                             QString::fromLatin1(kForceLanguageValue), QStringLiteral("de-de"));
    // The registry value written above makes the start pick the "de-de" file, which the assert
    // checks.
    SelectStartLanguage(context);
    ASSERT_EQ(CurrentLanguageFile, QStringLiteral("de-de"));
    EXPECT_TRUE(questionButtons().contains(QStringLiteral("Nein")));

    QWidget window;
    window.setObjectName(QStringLiteral("Form_QtTranslationTest"));
    QMenu menu;
    menu.setProperty("tag", 1);
    BuildLanguageMenu(&menu, context, {&window, {}, {}});
    QAction* english = nullptr;
    for (QAction* entry : menu.actions()) {
        // An action without helpContext gives toInt() 0, so i is -1 and the action is skipped.
        // Otherwise helpContext is an index into LanguageFiles plus one, and the last entry whose
        // file starts with "en" is kept.
        const int i = entry->property("helpContext").toInt() - 1;
        if (i >= 0 && LanguageFiles.value(i).startsWith(QLatin1String("en")))
            english = entry;
    }
    ASSERT_TRUE(english);
    // Triggering the entry does what the menu does, and Qt's texts must follow without a restart.
    english->trigger();
    ASSERT_TRUE(CurrentLanguageFile.startsWith(QLatin1String("en")));
    const QStringList buttons = questionButtons();
    EXPECT_TRUE(buttons.contains(QStringLiteral("No"))) << buttons.join(QLatin1Char(',')).toStdString();
}

TEST(QtTranslationFile, OnlyAPlainLanguageCodeNamesAFile)
{
    // Each input is rejected and gives an empty result: path parts, an empty code, an extension
    // and a space.
    for (const char* code : {"../de", "de/..", "", "de.qm", "de de"})
        EXPECT_TRUE(FindQtTranslationFile(QLatin1String(code)).isEmpty()) << code;
}

} // namespace
