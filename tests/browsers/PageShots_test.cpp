// Renders every sub-page of both pages offscreen; with LINKPACE_SCREENSHOT_DIR set the
// pictures are saved there for a look at the layout.
#include "FirefoxPage.h"
#include "IEPage.h"

#include "AppContext.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"

#include <QDir>
#include <QImage>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void renderSubPages(QWidget& page, QTabBar* tabs, const QString& name, int width = 620)
{
    // Long captions wrap instead of widening the main window.
    EXPECT_LE(page.minimumSizeHint().width(), 540) << name.toStdString();
    page.resize(width, 440);
    page.show();
    const QString folder = qEnvironmentVariable("LINKPACE_SCREENSHOT_DIR");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QTest::qWait(10);
        const QImage picture = page.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The sub-page's own controls fit: nothing is cut off at the page's bottom edge.
        EXPECT_LE(page.sizeHint().height(), 440) << name.toStdString() << " " << i;
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name).arg(i)));
    }
}

} // namespace

TEST(PageShotsTest, BothPagesRenderEverySubPage)
{
    TestMachine machine;
    machine.machine().setUserName(QStringLiteral("Berger"));
    ASSERT_TRUE(machine.machine().ensureUserProfile());
    ASSERT_TRUE(machine.registry().ensureUserHive(QStringLiteral("S-1-22-1-1000")));
    ScriptedDialogs dialogs;
    AppContext context;
    context.registry = &machine.registry();
    context.machine = &machine.machine();
    context.dialogs = &dialogs;

    IEPage ie(context);
    ie.ComputeUserAgentDefaults();
    ie.ReadIESettings();
    renderSubPages(ie, ie.subPageTabs(), QStringLiteral("ie"));

    FirefoxPage firefox(context);
    firefox.ReadFirefoxSettings();
    renderSubPages(firefox, firefox.subPageTabs(), QStringLiteral("firefox"));
    renderSubPages(firefox, firefox.subPageTabs(), QStringLiteral("firefox-narrow"), 500);
}
