// The "Datei" menu switches between this computer and a machine folder without a new start:
// the context, the title and the pages follow the target, and switching back works.
#include "AppContext.h"
#include "FakeUsers.h"
#include "Form_ORV3.h"
#include "IEPage.h"
#include "Machine.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TestPaths.h"
#include "TextHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One record per main window shown: target and folder from the context, plus title, first overview
// row, IE page state, menu tick and QoS info visibility read from the window.
struct Seen
{
    TargetKind target = TargetKind::MachineFolder;
    QString machineFolder;
    QString title;
    QString firstRow;
    bool ieEnabled = false;
    bool thisComputerTicked = false;
    bool qosInfoShown = false;
};

class TargetSwitchTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeUsers users;
    ScriptedDialogs dialogs;
    // Every run starts on first; second is only reached by switching to it from the menu.
    QString first = dir.filePath(QStringLiteral("first"));
    QString second = dir.filePath(QStringLiteral("second"));

    // Starts the program; each window is looked at, then `next` may choose in its menu.
    QList<Seen> run(const QStringList& extra, const std::function<void(int, Form_ORV3*)>& next)
    {
        QList<Seen> seen;
        StartupOptions options;
        options.users = &users;
        options.dialogs = &dialogs;
        options.appDir = QStringLiteral(LINKPACE_BIN_DIR);
        options.runEventLoop = false;
        // Set to the stack object before run, which is when the callback reads its context.
        LinkpaceStartup* startup = nullptr;
        options.onMainWindow = [&](QWidget* w) {
            // The main window is taken to be a Form_ORV3; findChild results below are used
            // directly, so each named widget and action must exist on every window.
            auto* window = static_cast<Form_ORV3*>(w);
            const AppContext& c = startup->context();
            Seen s;
            s.target = c.target;
            s.machineFolder = c.machine ? c.machine->folder() : QString();
            s.title = window->windowTitle();
            s.firstRow = window->findChild<QAbstractButton*>(QStringLiteral("Label_Uebersicht_QoS"))->text();
            s.ieEnabled = window->iePage()->isEnabled();
            s.thisComputerTicked =
                window->findChild<QAction*>(QStringLiteral("DieserComputer1"))->isChecked();
            s.qosInfoShown = !window->findChild<QLabel*>(QStringLiteral("Label_Info_QoS"))->isHidden();
            seen << s;
            // next is called for steps 0 to 6 at most; an eighth window is recorded but nothing
            // more is chosen.
            if (seen.size() < 8)
                next(int(seen.size()) - 1, window);
        };
        // Lives on the stack, so nothing of the startup survives this call.
        LinkpaceStartup own(options);
        startup = &own;
        const StartResult result =
            own.run(QStringList{QStringLiteral("linkpace"), QStringLiteral("--machine"), first} + extra);
        EXPECT_EQ(result.outcome, StartOutcome::Ran);
        EXPECT_EQ(result.exitCode, 0);
        return seen;
    }

    // The action must exist under that object name; trigger runs it as a menu click would.
    static void choose(Form_ORV3* window, const char* action)
    {
        window->findChild<QAction*>(QLatin1String(action))->trigger();
    }
};

TEST_F(TargetSwitchTest, FileMenuSwitchesToThisComputerAndToAnotherMachineFolderAndBack)
{
    // Step 0 switches to this computer; step 1 chooses it again, then picks second; step 2 cancels
    // the folder dialog, then picks first. Each accepted switch shows a new window, giving four
    // records.
    const QList<Seen> seen = run({}, [&](int step, Form_ORV3* window) {
        switch (step) {
        case 0:
            choose(window, "DieserComputer1");
            break;
        case 1:
            // Choosing the target already shown changes nothing.
            choose(window, "DieserComputer1");
            // False means the repeated choice asked for no new window.
            EXPECT_FALSE(window->requestedTarget());
            dialogs.setNextFileName(second);
            choose(window, "Maschinenordner1");
            break;
        case 2:
            // A folder dialog left without a choice changes nothing.
            choose(window, "Maschinenordner1");
            EXPECT_FALSE(window->requestedTarget());
            dialogs.setNextFileName(first);
            choose(window, "Maschinenordner1");
            break;
        default:
            break;
        }
    });
    ASSERT_EQ(seen.size(), 4);
    const struct
    {
        TargetKind target;
        QString folder; // of the machine folder shown; empty on this computer
    } expected[] = {{TargetKind::MachineFolder, first},
                    {TargetKind::ThisComputer, QString()},
                    {TargetKind::MachineFolder, second},
                    {TargetKind::MachineFolder, first}};
    // The first window shows the row as designed; every machine-folder window must show that same
    // text, while this computer shows the window-scaling message.
    const QString designedRow = seen.at(0).firstRow;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Seen& s = seen.at(i);
        EXPECT_EQ(s.target, expected[i].target);
        const bool thisComputer = expected[i].target == TargetKind::ThisComputer;
        EXPECT_EQ(s.thisComputerTicked, thisComputer);
        EXPECT_EQ(s.ieEnabled, !thisComputer);
        EXPECT_EQ(s.qosInfoShown, !thisComputer);
        if (thisComputer) {
            EXPECT_EQ(s.title, QStringLiteral("Kestrune Linkpace 3 – ") + msg::MESSAGE_TARGET_THIS_COMPUTER);
            EXPECT_EQ(s.firstRow, msg::MESSAGE_UEBERSICHT_WINDOWSCALING);
        } else {
            // QDir compares as paths, so different spellings of the same folder still match.
            EXPECT_EQ(QDir(s.machineFolder), QDir(expected[i].folder));
            EXPECT_EQ(s.title, QStringLiteral("Kestrune Linkpace 3 – ") +
                                   ReplaceAllText(msg::MESSAGE_TARGET_MACHINE, QStringLiteral("%1"),
                                                  QDir::toNativeSeparators(s.machineFolder)));
            EXPECT_EQ(s.firstRow, designedRow);
            EXPECT_NE(s.firstRow, msg::MESSAGE_UEBERSICHT_WINDOWSCALING);
        }
    }
    // The new machine folder was made from the template, as at a first start.
    EXPECT_TRUE(QFileInfo(second + QStringLiteral("/machine.ini")).isFile());
}

TEST_F(TargetSwitchTest, AFolderThatCannotBeAMachineLeavesTheTargetAsItWas)
{
    // A file where the folder should be: the machine cannot be opened there.
    const QString file = dir.filePath(QStringLiteral("not-a-folder"));
    // A plain file at the chosen path means no machine folder can be opened there.
    QFile blocker(file);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QList<Seen> seen = run({}, [&](int step, Form_ORV3* window) {
        if (step == 0) {
            dialogs.setNextFileName(file);
            choose(window, "Maschinenordner1");
        }
    });
    // Two windows: the one at start and the one after the failed switch.
    ASSERT_EQ(seen.size(), 2);
    // The second window still shows the first folder, under the same title.
    EXPECT_EQ(QDir(seen.at(1).machineFolder), QDir(first));
    EXPECT_EQ(seen.at(1).title, seen.at(0).title);
    // The user was told why.
    bool told = false;
    // Any error message counts; all shown texts are printed on failure.
    for (const ShownMessage& shown : dialogs.shown())
        told = told || shown.icon == platform::MsgIcon::Error;
    EXPECT_TRUE(told) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
