// The tools page opens the hosts checker modally; its help button reaches the help at "hv".
#include "AppContext.h"
#include "Form_ORV3.h"
#include "ScriptedDialogs.h"
#include "TForm_BRT2_HV.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(OpenHostsChecker, ToolsPageEntryShowsTheCheckerModallyOverTheMainWindow)
{
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
    context.SkinDir = context.AppDir + QStringLiteral("/skin");
    // The emulated machine's system directory, in native form, is where the checker finds the
    // hosts file it lists.
    context.SystemDir = machine.machine().nativePath(machine.machine().systemDirectory());
    context.registry = &machine.registry();
    context.machine = &machine.machine();
    context.dialogs = &dialogs;
    Form_ORV3 window(context);
    window.show();
    QApplication::processEvents();

    bool seen = false;
    bool modal = false;
    int rows = 0;
    // Fires inside the checker's modal loop, because entry->click() blocks until it closes. If
    // another widget is active, the flags stay false and the checks below fail.
    QTimer::singleShot(0, [&] {
        auto* checker = qobject_cast<TForm_BRT2_HV*>(QApplication::activeModalWidget());
        if (!checker)
            return;
        seen = true;
        // Both are required: the checker is modal and its parent is the main window.
        modal = checker->isModal() && checker->parentWidget() == &window;
        rows = int(checker->rows().size());
        // Pressing OK ends the modal loop so that click() returns.
        checker->findChild<QPushButton*>(QStringLiteral("Button_Ok"))->click();
    });
    auto* entry = window.findChild<QAbstractButton*>(QStringLiteral("Label_Tools_HostsChecker"));
    ASSERT_NE(entry, nullptr);
    entry->click();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(modal);
    EXPECT_GT(rows, 0);                                     // the machine's hosts file was read
    EXPECT_EQ(window.findChild<TForm_BRT2_HV*>(), nullptr); // freed when closed
}

} // namespace
