// The tool windows' skin: side-bar palette, gradient and background, the module header and tab
// strip, and selecting side-bar items by identifier.
#include "TAdvTabSetUniCode.h"
#include "TExBar.h"
#include "TTarnLabelGDIP.h"
#include "TarnModuleSkin.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Folder of the skin shipped with the sources, used by the tests that check the real pictures.
const QString kShippedSkin = QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/skin");

// Truncate makes a shorter skin.ini fully replace a longer one written earlier. A failed ASSERT
// only returns from this helper, not from the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

TEST(ExBarBackgroundTest, ShortPictureRepeatsItsLastRowToTheBottom)
{
    // Red steps by 20 per row and green follows x, so each row can be told apart; the last row, 9,
    // has red 180.
    QImage picture(215, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 215; ++x)
            picture.setPixelColor(x, y, QColor(y * 20, x % 256, 7));
    }
    const QImage background = ExBarBackground(picture, QSize(215, 300), Qt::black);
    ASSERT_EQ(background.size(), QSize(215, 300));
    // Rows 0 to 9 are copied as they are, and rows 10 to 299 must repeat row 9 column by column.
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(background.pixelColor(100, y), picture.pixelColor(100, y)) << y;
    for (int y = 10; y < 300; ++y) {
        for (int x : {0, 57, 214})
            ASSERT_EQ(background.pixelColor(x, y), picture.pixelColor(x, 9)) << x << "," << y;
    }
    // a missing picture leaves the bar's own colour
    EXPECT_EQ(ExBarBackground(QImage(), QSize(20, 20), Qt::blue).pixelColor(5, 5), QColor(Qt::blue));
}

TEST(ApplyExBarSkinTest, PaletteGradientAndBackgroundFromTheSkinFolder)
{
    QTemporaryDir dir;
    // The palette is read from column 1 at rows 1, 7, 13 and on, six apart. Scheme colour i comes
    // from row rows[i]; for example, i = 2 reads row 13, which holds (21, 22, 198).
    QImage palette(3, 40, QImage::Format_RGB32);
    palette.fill(Qt::black);
    const int rows[7] = {1, 7, 13, 19, 25, 31, 37};
    for (int i = 0; i < 7; ++i)
        palette.setPixelColor(1, rows[i], QColor(10 * i + 1, 20 + i, 200 - i));
    ASSERT_TRUE(palette.save(dir.filePath(QStringLiteral("exbar.bmp")), "BMP"));
    // B1=259 is 256 + 3, so its low 8 bits give the 3 in gradientFrom.
    writeFile(dir.filePath(QStringLiteral("skin.ini")),
              "[ExBar]\r\nUseGradient=1\r\nR1=1\r\nG1=2\r\nB1=259\r\nR2=4\r\nG2=5\r\nB2=6\r\n");

    TExBar bar;
    bar.resize(215, 120);
    ApplyExBarSkin(dir.path(), &bar);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bar.schemeColor(i), QColor(10 * i + 1, 20 + i, 200 - i)) << i;
    EXPECT_TRUE(bar.gradientOn());
    EXPECT_EQ(bar.gradientFrom(), QColor(1, 2, 3)); // components keep their low 8 bits
    EXPECT_EQ(bar.gradientTo(), QColor(4, 5, 6));
    // no background picture: the bar's size in its first scheme colour
    EXPECT_EQ(bar.backgroundPicture().size(), QSize(215, 120));
    // (1, 20, 200) is scheme colour 0, painted from row 1 of the palette, because this folder has
    // no exbarback.bmp.
    EXPECT_EQ(bar.backgroundPicture().pixelColor(100, 100), QColor(1, 20, 200));

    // Only UseGradient=1 turns the gradient on: a value of 2 and a missing key both turn it off
    // again on the same bar, which the first apply had turned on.
    for (const QByteArray& ini : {QByteArray("[ExBar]\r\nUseGradient=2\r\n"), QByteArray("[ExBar]\r\n")}) {
        writeFile(dir.filePath(QStringLiteral("skin.ini")), ini);
        ApplyExBarSkin(dir.path(), &bar);
        EXPECT_FALSE(bar.gradientOn()) << ini.constData();
    }
}

TEST(ApplyExBarSkinTest, ShippedSkinGrowsItsBackgroundToTheBar)
{
    TExBar bar;
    bar.resize(215, 700);
    ApplyExBarSkin(kShippedSkin, &bar);
    const QImage back(SkinFilePath(kShippedSkin, QStringLiteral("exbarback.bmp")));
    ASSERT_FALSE(back.isNull());
    ASSERT_LT(back.height(), 700);
    EXPECT_EQ(bar.backgroundPicture().size(), QSize(215, 700));
    EXPECT_EQ(bar.backgroundPicture().pixelColor(20, 699), back.pixelColor(20, back.height() - 1));
    EXPECT_EQ(bar.schemeColor(TExBar::Background), QImage(kShippedSkin + "/exbar.bmp").pixelColor(1, 1));
}

// Mirrors the widget set a tool window hands to ApplyModuleSkin. The window must stay the first
// member: members are built in declaration order, and every child is created with &window as its
// parent, so the children are destroyed with it.
struct ModuleWindow
{
    QWidget window;
    QLabel* headerLeft = new QLabel(&window);
    QLabel* headerRight = new QLabel(&window);
    TTarnLabelGDIP* shadow = new TTarnLabelGDIP(&window);
    TTarnLabelGDIP* front = new TTarnLabelGDIP(&window);
    TAdvTabSetUniCode* tabs = new TAdvTabSetUniCode(&window);
    QTabWidget* pages = new QTabWidget(&window);
    QLabel* bottomRight = new QLabel(&window);
    QLabel* bottomLeft = new QLabel(&window);

    ModuleWindow()
    {
        window.resize(764, 560);
        front->setText(QStringLiteral("Hostsfile Checker"));
        front->move(72, 18);
        pages->addTab(new QWidget, QStringLiteral("A"));
        pages->addTab(new QWidget, QStringLiteral("B"));
        // Page 1 is made current and the pages are sized 540 by 100, so the test can see
        // ApplyModuleSkin reset the index to 0 and set the geometry.
        pages->setCurrentIndex(1);
        pages->resize(540, 100);
    }
    void apply(const QString& skinDir)
    {
        ApplyModuleSkin(skinDir, &window, headerLeft, headerRight, shadow, front, tabs, pages, bottomRight,
                        bottomLeft);
    }
};

TEST(ApplyModuleSkinTest, PlacesHeaderFooterStripAndPagesFromTheShippedSkin)
{
    ModuleWindow w;
    w.apply(kShippedSkin);
    const QPixmap left(kShippedSkin + "/modulheader_links.bmp");
    ASSERT_FALSE(left.isNull());
    EXPECT_EQ(w.headerLeft->geometry(), QRect(0, 0, left.width(), left.height()));
    EXPECT_EQ(w.headerRight->geometry().left(), left.width());
    // The window is 764 wide and 560 high, so its last column is 763 and its last row is 559.
    EXPECT_EQ(w.headerRight->geometry().right(), 763); // stretched to the window's right edge
    EXPECT_EQ(w.bottomLeft->geometry().bottom(), 559);
    EXPECT_EQ(w.bottomRight->y(), w.bottomLeft->y());
    EXPECT_EQ(w.bottomRight->geometry().right(), 763);

    // The pages' own tab bar is hidden; the skin's tab strip stands in for it.
    EXPECT_FALSE(w.pages->tabBar()->isVisibleTo(&w.window));
    EXPECT_EQ(w.pages->currentIndex(), 0);
    EXPECT_EQ(w.tabs->pos(), QPoint(211, 61));
    EXPECT_EQ(w.tabs->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w.pages->geometry(), QRect(220, 93, 540, 414));
    EXPECT_FALSE(w.tabs->normalPicture().isNull());
    EXPECT_FALSE(w.tabs->selectedPicture().isNull());
    EXPECT_EQ(w.tabs->tabOverlap(), 6);

    EXPECT_EQ(w.shadow->text(), QStringLiteral("Hostsfile Checker"));
    // The shadow label copies the front label's text and sits one pixel right of it and one pixel
    // below.
    EXPECT_EQ(w.shadow->pos(), w.front->pos() + QPoint(1, 1));
    EXPECT_EQ(w.front->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w.front->textColor(), QColor(255, 255, 255));
    EXPECT_EQ(w.shadow->textColor(), QColor(10, 36, 62));
}

TEST(ApplyModuleSkinTest, WithoutSkinIniTheOverlapIsMinusOneAndTheFontWhite)
{
    // The empty folder has no skin.ini and no pictures, so every value comes from the fallback
    // paths.
    QTemporaryDir empty;
    ModuleWindow w;
    const QString familyBefore = w.front->font().family();
    w.apply(empty.path());
    EXPECT_EQ(w.tabs->tabOverlap(), -1);
    EXPECT_EQ(w.front->font().family(), familyBefore); // an empty name keeps the font
    EXPECT_EQ(w.front->textColor(), QColor(255, 255, 255));
    EXPECT_EQ(w.shadow->textColor(), QColor(255, 255, 255));
    EXPECT_TRUE(w.tabs->normalPicture().isNull());
}

TEST(SkinFilePathTest, FindsTheFileWhateverTheLetterCase)
{
    // The lookup ignores letter case, and a name with no match comes back unchanged, joined to the
    // folder.
    EXPECT_EQ(SkinFilePath(kShippedSkin, QStringLiteral("module_Tab.bmp")), kShippedSkin + "/module_tab.bmp");
    EXPECT_EQ(SkinFilePath(kShippedSkin, QStringLiteral("MODULE_TABSELECTED.BMP")),
              kShippedSkin + "/module_tabSelected.bmp");
    EXPECT_EQ(SkinFilePath(kShippedSkin, QStringLiteral("none.bmp")), kShippedSkin + "/none.bmp");
}

TEST(SelectExBarItemTest, SelectsTheFirstMenuItemWithTheIdentifierOnly)
{
    TExBar bar;
    TExBarGroup* first = bar.addGroup(QStringLiteral("Allgemein"));
    // The note shares identifier 2 with "Zwei" but is of Text kind, so the selection must skip it.
    // "Zwei bis" in the second group also has 2, but only the first match is taken.
    TExBarItem* note = bar.addItem(first, QStringLiteral("Hinweis"), -1, 2, TExBarItem::Kind::Text);
    TExBarItem* one = bar.addItem(first, QStringLiteral("Eins"), 0, 1);
    TExBarItem* two = bar.addItem(first, QStringLiteral("Zwei"), 1, 2);
    TExBarGroup* second = bar.addGroup(QStringLiteral("Mehr"));
    TExBarItem* twoAgain = bar.addItem(second, QStringLiteral("Zwei bis"), 1, 2);

    TExBarItem* current = nullptr;
    SelectExBarItem(2, &bar, current);
    EXPECT_EQ(current, two);
    EXPECT_TRUE(two->Selected);
    EXPECT_FALSE(note->Selected);
    EXPECT_FALSE(twoAgain->Selected);

    SelectExBarItem(1, &bar, current);
    EXPECT_EQ(current, one);
    EXPECT_TRUE(one->Selected);
    EXPECT_FALSE(two->Selected);

    // An unknown identifier clears both the current item and every Selected flag.
    SelectExBarItem(99, &bar, current);
    EXPECT_EQ(current, nullptr);
    for (TExBarItem* item : {note, one, two, twoAgain})
        EXPECT_FALSE(item->Selected) << item->Caption.toStdString();
}

TEST(TExBarTest, ClickAndKeyboardReportTheItem)
{
    TExBar bar;
    bar.resize(215, 300);
    TExBarGroup* group = bar.addGroup(QStringLiteral("Allgemein"));
    TExBarItem* one = bar.addItem(group, QStringLiteral("Eins"), 0, 1);
    TExBarItem* two = bar.addItem(group, QStringLiteral("Zwei"), 1, 2);
    QList<int> clicked;
    QObject::connect(&bar, &TExBar::itemClicked, [&](TExBarItem* item) { clicked.append(item->Identifier); });

    EXPECT_EQ(bar.itemAt(bar.itemRect(two).center()), two);
    // The point (2, 2) lies on no item, so itemAt returns null.
    EXPECT_EQ(bar.itemAt(QPoint(2, 2)), nullptr);

    bar.show();
    bar.setFocus(Qt::TabFocusReason);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // the arrows stop at the last and the first item
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendEvent(&bar, &down);
    QCoreApplication::sendEvent(&bar, &enter);
    EXPECT_EQ(bar.accessibleName(), two->Caption);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendEvent(&bar, &up);
    QCoreApplication::sendEvent(&bar, &enter);
    EXPECT_EQ(clicked, QList<int>({2, 1}));
    EXPECT_EQ(bar.accessibleName(), one->Caption);
}

} // namespace
