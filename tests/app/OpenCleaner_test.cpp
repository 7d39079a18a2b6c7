// The tools page opens the internet cleaner as a modal window; closing it stores its settings.
#include "AppContext.h"
#include "Form_ORV3.h"
#include "ICnoGUI.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "tarn_REG.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(OpenCleaner, ToolsPageOpensTheCleanerModally)
{
    TestMachine machine;
    ScriptedDialogs dialogs;
    // A temporary folder serves as the program folder, so the last check can prove that nothing
    // was written into it.
    QTemporaryDir appDir;
    AppContext context;
    // The keep list, saved when the cleaner closes, is the user's: the program folder stays as it is.
    context.AppDir = appDir.path();
    const QString keepList = KeepListPath(context.AppDir);
    // Removing any earlier keep list means the isFile check below can only pass if this run saved
    // it.
    QFile::remove(keepList);
    context.SkinDir = QStringLiteral(LINKPACE_BIN_DIR) + QStringLiteral("/skin");
    context.registry = &machine.registry();
    context.machine = &machine.machine();
    context.dialogs = &dialogs;
    Form_ORV3 window(context);
    window.show();
    QApplication::processEvents();

    QString opened;
    bool modal = false;
    // The click below blocks until the cleaner closes. A zero timer runs inside the cleaner's
    // modal loop, records its name and modality, then presses OK to end that loop.
    QTimer::singleShot(0, [&] {
        QWidget* cleaner = QApplication::activeModalWidget();
        ASSERT_NE(cleaner, nullptr);
        opened = cleaner->objectName();
        modal = cleaner->isModal();
        QTest::mouseClick(cleaner->findChild<QPushButton*>(QStringLiteral("Button_Ok")), Qt::LeftButton);
    });
    auto* button =
        window.findChild<QAbstractButton*>(QStringLiteral("AdvGlowButton_Uebersicht_InternetCleaner"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(QStringLiteral("Form_QM4_IC"), opened);
    EXPECT_TRUE(modal);
    // Pressing OK stored the settings: the cache box reads back as 1 from the emulated registry
    // under Options.
    EXPECT_EQ(1, tarn_REG::ReadRegInteger(machine.registry(), platform::RegRoot::CurrentUser,
                                          context.RegBaseKey + QStringLiteral("\\Options"),
                                          QStringLiteral("CheckBox_IC_Cache")));
    EXPECT_TRUE(QFileInfo(keepList).isFile());
    // The keep list sits under XDG_CONFIG_HOME/linkpace, and the temporary program folder stays
    // empty.
    EXPECT_TRUE(keepList.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/linkpace/")));
    EXPECT_TRUE(QDir(appDir.path()).isEmpty());
}
