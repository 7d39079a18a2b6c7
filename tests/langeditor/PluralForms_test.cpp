// Translators see the singular wordings of counted messages in the editor's list like every
// other message, and the editor's own replace box counts one item in the singular.
#include "EditorFixture.h"
#include "Form_qLangEditor.h"
#include "Form_qLangEditor_Replace.h"
#include "ItemListModel.h"
#include "TestPaths.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Copies the real index and the de-de and en-us files from the source data directory, so the test
// runs on the files that are shipped.
TEST(EditorPluralForms, TheShippedIndexListsEverySingularWordingWithItsEnglishText)
{
    LanguageFolder folder;
    // QFile::copy fails when the source is missing or the destination already exists, and the
    // ASSERT then stops the test.
    for (const char* name : {"index.txt", "de-de.qlang3", "en-us.qlang3"})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation/") + QLatin1String(name),
                        folder.path(QLatin1String(name))));
    ScriptedDialogs dialogs;
    TForm_qLangEditor editor(dialogs, folder.dir);
    editor.TargetFile = folder.path(QStringLiteral("en-us.qlang3"));
    ASSERT_TRUE(editor.Button_LoadIndexClick());
    // Captions are keyed by item name, so the checks do not depend on row order.
    QHash<QString, QString> captions;
    for (int r = 0; r < editor.model()->size(); ++r)
        captions.insert(editor.model()->row(r).Item, editor.model()->row(r).Caption);
    // Each _ONE item must be listed with its English singular text, with its placeholders such as
    // %1 unchanged.
    const std::pair<const char*, const char*> items[] = {
        {"MESSAGES.MESSAGE_AUTO_DONE_ONE", "%1 setting was changed."},
        {"MESSAGES.MESSAGE_IC_PANEL_SEARCHED_ONE", "Search finished. %1 object was found."},
        {"MESSAGES.MESSAGE_IC_PANEL_DELETED_ONE", "%1 object was deleted."},
        {"MESSAGES.MESSAGE_CLI_CLEAN_FOUND_ONE", "%1 trace found (%2 MB)."},
        {"MESSAGES.MESSAGEHTML_HV_ANALYSE_DETAILS_1_ONE", "%1 address is redirected"},
        {"MESSAGES.MESSAGE_CLI_HOSTS_COUNTS_1_ONE", "%1 comment or empty line"},
        {"MESSAGES.MESSAGE_IC_FOUNDXXX_3_ONE", "%3 of them is marked for deletion, taking up %4 MB."},
        {"MESSAGES.MESSAGE_IC_DELETEDNOTALL_3_ONE", "%3 internet trace could"},
    };
    // The ASSERT stops at an item missing from the list, before its text is compared.
    for (const auto& [item, english] : items) {
        ASSERT_TRUE(captions.contains(QLatin1String(item))) << item;
        EXPECT_EQ(captions.value(QLatin1String(item)), QLatin1String(english)) << item;
    }
}

TEST(EditorPluralForms, ReplacingInOneItemIsReportedInTheSingular)
{
    LanguageFolder folder;
    // Only MESSAGE_OK's text contains OK, so the replace changes exactly one item.
    folder.index({QStringLiteral("Form_ORV3.Label_TAB1=TEXT,0,3.20"),
                  QStringLiteral("MESSAGES.MESSAGE_OK=TEXT,0,3.20")});
    folder.language(QStringLiteral("de-de"), {QStringLiteral("Form_ORV3.Label_TAB1=Übersicht"),
                                              QStringLiteral("MESSAGES.MESSAGE_OK=OK")});
    ScriptedDialogs dialogs;
    TForm_qLangEditor editor(dialogs, folder.dir);
    editor.TargetFile = folder.path(QStringLiteral("de-de.qlang3"));
    ASSERT_TRUE(editor.Button_LoadIndexClick());
    editor.show();
    // Clearing drops whatever loading showed, so only the replace report is compared.
    dialogs.clear();
    // whenModal is set up before the call that opens the replace window, and it fills both fields
    // and presses Button_Ok once the window is modal.
    whenModal<TForm_qLangEditor_Replace>([](TForm_qLangEditor_Replace* w) {
        QTest::keyClicks(w->TntEdit1(), QStringLiteral("OK"));
        QTest::keyClicks(w->TntEdit2(), QStringLiteral("Gut"));
        w->findChild<QPushButton*>(QStringLiteral("Button_Ok"))->click();
    });
    editor.SearchandReplace1Click();
    // One changed item is reported as "1 Item", in the singular.
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("1 Item has been changed in current Translation!")});
}
