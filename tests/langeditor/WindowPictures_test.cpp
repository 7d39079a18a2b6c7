// Every window of the editor drawn offscreen with realistic contents: no text may be cut off.
// With LINKPACE_SHOT_DIR set, the pictures are kept there for a look by eye.
#include "EditorFixture.h"
#include "Form2.h"
#include "Form_qLangEditor.h"
#include "Form_qLangEditor_JumpTo.h"
#include "Form_qLangEditor_Replace.h"
#include "Form_qLangEditor_SearchFor.h"
#include "Form_qlang3Editor_merge.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Shows the window and waits 20 ms for layout. Each visible non-wrapping label and each button
// must be at least as wide as its minimum size hint. Wrapping labels are skipped because they can
// take more lines instead of more width.
void checkAndKeep(QWidget* window, const QString& name)
{
    window->show();
    QTest::qWait(20);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Children hidden within this window, for example on an inactive page, are not checked.
        if (!child->isVisibleTo(window))
            continue;
        const auto* label = qobject_cast<QLabel*>(child);
        const bool wraps = label && label->wordWrap();
        if ((label && !wraps) || qobject_cast<QAbstractButton*>(child)) {
            EXPECT_GE(child->width(), child->minimumSizeHint().width())
                << name.toStdString() << ": " << child->objectName().toStdString() << " is cut off";
        }
    }
    // Pictures are saved only when the variable names a folder; the check runs either way.
    const QString dir = qEnvironmentVariable("LINKPACE_SHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

TEST(WindowPictures, EveryWindowShowsItsTextsWhole)
{
    LanguageFolder folder;
    // The index mixes TEXT and HTML items; the long HTML text and the %CRLF message fill the
    // windows with realistic contents.
    folder.index({QStringLiteral("Form_ORV3.Form_ORV3=TEXT,0,3.20"),
                  QStringLiteral("Form_ORV3.Label_TAB1=TEXT,120,3.20"),
                  QStringLiteral("Form_ORV3.Label_Tools_HostsChecker_Desc=HTML,360,3.20"),
                  QStringLiteral("MESSAGES.MESSAGE_NEED_REBOOT=TEXT,0,3.10"),
                  QStringLiteral("MESSAGES.MESSAGE_OK=TEXT,0,3.20")});
    folder.language(
        QStringLiteral("de-de"),
        {QStringLiteral("Form_ORV3.Form_ORV3=Kestrune Linkpace 3"),
         QStringLiteral("Form_ORV3.Label_TAB1=Übersicht"),
         QStringLiteral("Form_ORV3.Label_Tools_HostsChecker_Desc=Prüft die <b>Hosts-Datei</b> auf Filter und "
                        "Umleitungen.<br>Zeigt jede Zeile mit ihrer Bewertung."),
         QStringLiteral(
             "MESSAGES.MESSAGE_NEED_REBOOT=Windows muss neu gestartet werden.%CRLFJetzt neu starten?"),
         QStringLiteral("MESSAGES.MESSAGE_OK=OK")});
    // en-gb lacks most items, so the editor draws missing rows next to translated ones.
    folder.language(QStringLiteral("en-gb"),
                    {QStringLiteral("Form_ORV3.Form_ORV3=Kestrune Linkpace 3"),
                     QStringLiteral("Form_ORV3.Label_Tools_HostsChecker_Desc=Checks the <b>hosts "
                                    "file</b> for filters and redirects.<br>Shows every line")});
    ScriptedDialogs dialogs;
    TForm_qLangEditor editor(dialogs, folder.dir);
    {
        TForm2 start(editor, dialogs, folder.dir);
        checkAndKeep(&start, QStringLiteral("Form2"));
    }
    editor.TargetFile = folder.path(QStringLiteral("en-gb.qlang3"));
    editor.SourceFile = folder.path(QStringLiteral("de-de.qlang3"));
    ASSERT_TRUE(editor.Button_LoadIndexClick());
    // Two different rows are drawn, and the second picture is kept under the _text name.
    editor.stepToRow(2);
    checkAndKeep(&editor, QStringLiteral("Form_qLangEditor"));
    editor.stepToRow(3);
    checkAndKeep(&editor, QStringLiteral("Form_qLangEditor_text"));

    TForm_qLangEditor_SearchFor search(&editor);
    // Filled in so the search window is drawn with text in its edit field.
    search.TntEdit1()->setText(QStringLiteral("Hosts"));
    checkAndKeep(&search, QStringLiteral("Form_qLangEditor_SearchFor"));
    TForm_qLangEditor_JumpTo jump(&editor);
    checkAndKeep(&jump, QStringLiteral("Form_qLangEditor_JumpTo"));
    TForm_qLangEditor_Replace replace(&editor);
    checkAndKeep(&replace, QStringLiteral("Form_qLangEditor_Replace"));
    TForm_qlang3Editor_merge merge(dialogs, folder.dir, &editor);
    merge.AdvFileNameEdit1()->setText(folder.path(QStringLiteral("de-de.qlang3")));
    // The merge window is drawn with a file name and two lines of names, as a user would enter
    // them.
    merge.Memo1()->setPlainText(QStringLiteral("MESSAGE_HV\nForm_ORV3.Label_Tools"));
    checkAndKeep(&merge, QStringLiteral("Form_qlang3Editor_merge"));
    editor.hide(); // not closed: the test's files need no save
}

} // namespace
