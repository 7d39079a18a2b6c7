/*
 * Lays out a tool window's skin pictures, tab strip and title labels from a skin folder, and gives
 * the explorer bar its colours, gradient and background. Every file name is resolved through
 * SkinFilePath, so a file spelt in a different case on disk is still found. ApplyModuleSkin places
 * everything by the window's size as read at its start. ApplyExBarSkin sets the scheme colours
 * before it builds the background, because the background's fill is the Background scheme colour.
 * A missing file gives a null picture or a -1 setting rather than an error.
 */
#include "TarnModuleSkin.h"

#include "TAdvTabSetUniCode.h"
#include "TExBar.h"
#include "TTarnLabelGDIP.h"
#include "TarnSkin.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>

namespace {

QString skinFile(const QString& skinDir, const char* name)
{
    // Converts the ASCII name here so that callers can pass string literals.
    return SkinFilePath(skinDir, QLatin1String(name));
}

void setLabelFont(QLabel* label, const SkinFont& skin)
{
    QFont font = label->font();
    // An empty FontName keeps the label's family, and a size of 0 or -1 keeps its size; these are
    // what ReadSkinFont gives for missing keys.
    if (!skin.FontName.isEmpty())
        font.setFamily(skin.FontName);
    if (skin.FontSize > 0)
        font.setPointSize(skin.FontSize);
    label->setFont(font);
    // TTarnLabelGDIP paints with its own text colour and not the palette, so its colour has to go
    // through setTextColor. Plain labels take it from WindowText.
    if (auto* drawn = qobject_cast<TTarnLabelGDIP*>(label)) {
        drawn->setTextColor(skin.Color);
        // the separate shadow label takes the place of the control's own shadow
        drawn->setShadowVisible(false);
    } else {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, skin.Color);
        label->setPalette(palette);
    }
}

} // namespace

QString SkinFilePath(const QString& skinDir, const QString& name)
{
    // The exact spelling is tried first, so the folder listing is read only when that file is
    // absent.
    const QString exact = skinDir + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(skinDir).entryList(QDir::Files);
    for (const QString& entry : entries) {
        // If the folder holds several spellings, the first case-insensitive match in the listing's
        // order wins.
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return skinDir + QLatin1Char('/') + entry;
    }
    // When nothing matches, the exact path is returned, and loading it later just gives a null
    // picture or image.
    return exact;
}

void ApplyModuleSkin(const QString& skinDir, QWidget* window, QLabel* headerLeft, QLabel* headerRight,
                     QLabel* shadowLabel, QLabel* frontLabel, TAdvTabSetUniCode* tabSet,
                     QTabWidget* pageControl, QLabel* bottomRight, QLabel* bottomLeft)
{
    const int clientWidth = window->width();
    const int clientHeight = window->height();

    const QPixmap headerLeftPicture(skinFile(skinDir, "modulheader_links.bmp"));
    headerLeft->setPixmap(headerLeftPicture);
    // The left pieces keep their picture's size, while the right pieces stretch across the rest of
    // the width. For example, a 700-wide window with a 200-wide left picture gives a right label
    // 500 wide at x 200.
    headerLeft->setGeometry(0, 0, headerLeftPicture.width(), headerLeftPicture.height());
    const QPixmap headerRightPicture(skinFile(skinDir, "modulheader_rechts.bmp"));
    headerRight->setPixmap(headerRightPicture);
    headerRight->setScaledContents(true);
    headerRight->setGeometry(headerLeft->x() + headerLeft->width(), 0, clientWidth - headerLeft->width(),
                             headerRightPicture.height());

    const QPixmap bottomLeftPicture(skinFile(skinDir, "modulbottom_links.bmp"));
    bottomLeft->setPixmap(bottomLeftPicture);
    // Anchored to the bottom: a 30-high picture in a 500-high window sits at y 470. A missing
    // picture has height 0, so its label sits at y = clientHeight with zero size.
    bottomLeft->setGeometry(0, clientHeight - bottomLeftPicture.height(), bottomLeftPicture.width(),
                            bottomLeftPicture.height());
    const QPixmap bottomRightPicture(skinFile(skinDir, "modulbottom_rechts.bmp"));
    bottomRight->setPixmap(bottomRightPicture);
    bottomRight->setScaledContents(true);
    bottomRight->setGeometry(bottomLeft->x() + bottomLeft->width(), bottomLeft->y(),
                             clientWidth - bottomLeft->width(), bottomRightPicture.height());

    // The tab set stands in for the page control's own tab bar, so the page control only switches
    // pages.
    pageControl->tabBar()->hide();
    pageControl->setCurrentIndex(0);

    tabSet->move(211, 61);
    QFont tabFont = tabSet->font();
    tabFont.setFamily(QStringLiteral("Tahoma"));
    tabSet->setFont(tabFont);
    // The pages sit just under the tab strip: with the tab set at (211, 61), the page area starts
    // at (220, 93) and is 414 high. Its width is left as it was.
    pageControl->setGeometry(tabSet->x() + 9, tabSet->y() + 32, pageControl->width(), 414);
    pageControl->raise();

    tabSet->setTabPictures(QPixmap(skinFile(skinDir, "module_tab.bmp")),
                           QPixmap(skinFile(skinDir, "module_tabSelected.bmp")));
    // A missing file or key gives -1, which is passed to setTabOverlap unchanged.
    tabSet->setTabOverlap(ReadSkinInteger(skinFile(skinDir, "skin.ini"), QStringLiteral("ModuleTabs"),
                                          QStringLiteral("TabOverlap")));
    // The strip reaches to 4 pixels from the right edge. std::max keeps the width at 0 when the
    // window is narrower than the strip's x.
    tabSet->resize(std::max(0, clientWidth - tabSet->x() - 4), tabSet->sizeHint().height());

    // The shadow copies the title before both labels are sized, so adjustSize measures the same
    // text for each.
    shadowLabel->setText(frontLabel->text());
    setLabelFont(frontLabel, ReadSkinFont(skinDir, QStringLiteral("AllModules_HeaderFont")));
    setLabelFont(shadowLabel, ReadSkinFont(skinDir, QStringLiteral("AllModules_HeaderFontSHADOW")));
    frontLabel->adjustSize();
    shadowLabel->adjustSize();
    // The shadow sits 1 pixel down and right. Raising the shadow and then the front label keeps
    // the front on top and both above the pictures placed earlier.
    shadowLabel->move(frontLabel->x() + 1, frontLabel->y() + 1);
    shadowLabel->raise();
    frontLabel->raise();
    // the screen reader hears the title once
    shadowLabel->setAccessibleName(QString());
    frontLabel->setAccessibleName(frontLabel->text());
}

QImage ExBarBackground(const QImage& picture, const QSize& barSize, const QColor& fill)
{
    // The fill shows wherever the picture does not reach. A null picture or an empty bar size
    // returns the fill alone.
    QImage background(barSize, QImage::Format_RGB32);
    background.fill(fill);
    if (picture.isNull() || barSize.isEmpty())
        return background;
    QPainter painter(&background);
    painter.drawImage(0, 0, picture);
    const int last = picture.height() - 1;
    // Each row below the picture repeats the picture's last row, stretched to the bar's width. For
    // example, a 100-row picture on a 300-high bar repeats row 99 for rows 100 to 299. The picture
    // itself is not stretched, so beside a narrower picture the fill shows.
    for (int y = picture.height(); y < barSize.height(); ++y)
        painter.drawImage(QRect(0, y, barSize.width(), 1), picture, QRect(0, last, picture.width(), 1));
    return background;
}

void ApplyExBarSkin(const QString& skinDir, TExBar* bar)
{
    const QImage palette(skinFile(skinDir, "exbar.bmp"));
    // Each scheme colour is sampled at column 1 of its row in the palette picture. A row outside
    // the picture, or a missing picture, leaves that colour as it was.
    const int rows[TExBar::SchemeColorCount] = {1, 7, 13, 19, 25, 31, 37};
    for (int i = 0; i < TExBar::SchemeColorCount; ++i) {
        if (palette.valid(1, rows[i]))
            bar->setSchemeColor(i, palette.pixelColor(1, rows[i]));
    }

    const QString ini = skinFile(skinDir, "skin.ini");
    const QString section = QStringLiteral("ExBar");
    const auto value = [&](const char* key) { return ReadSkinInteger(ini, section, QLatin1String(key)); };
    // Any value other than 1 turns the gradient off, including -1 for a missing key or file.
    if (value("UseGradient") == 1)
        bar->setGradient(true, SkinColor(value("R1"), value("G1"), value("B1")),
                         SkinColor(value("R2"), value("G2"), value("B2")));
    else
        bar->setGradient(false);

    // The background is built at the bar's current size, so it has to be built again after a
    // resize. Its fill is the Background colour as set just above from the palette, when the
    // palette had that row.
    bar->setBackgroundPicture(ExBarBackground(QImage(skinFile(skinDir, "exbarback.bmp")), bar->size(),
                                              bar->schemeColor(TExBar::Background)));
}
