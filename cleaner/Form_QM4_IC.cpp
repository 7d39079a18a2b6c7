/*
 * Runs the browser trace cleaner window: three list models for cache, cookies and history sit in
 * tree views on a paged tab control, and the side bar and tab strip switch among the introduction,
 * options, result and list pages through ShowCleanerAction. A search clears the lists and asks the
 * trace source (this computer's own or a machine's, chosen by the context's target) to scan each
 * chosen kind for each chosen, searchable browser, then to add the rows. A deletion hands the
 * checked rows to the source with hooks that drive a throttled progress bar. The shared ICnoGUI
 * object carries the abort flag, the counters, the keep sites and the hooks between window and
 * source, while m_busy blocks navigation, re-entry and closing during either run. Check boxes and
 * the keep list load at construction and are saved once per showing in done(), and resizeEvent
 * lays every widget out by hand.
 */
#include "Form_QM4_IC.h"
#include "TarnStyle.h"

#include "ui_Form_QM4_IC.h"

#include "AppContext.h"
#include "ComputerTraceSource.h"
#include "Dialogs.h"
#include "LanguageMenu.h"
#include "Machine.h"
#include "MachineTraceSource.h"
#include "Messages.h"
#include "Plural.h"
#include "TAdvTabSetUniCode.h"
#include "TExBar.h"
#include "TarnModuleSkin.h"
#include "TarnSkin.h"
#include "TextHelpers.h"
#include "Translation.h"
#include "UrlCache.h"
#include "UserAction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTreeView>
#include <cmath>

namespace {

// Indices of PageControl1's pages; the three list pages must stay consecutive and in TraceKind's
// order, because m_lists, view() and the counter labels are indexed by page - PageCache (7, 8, 9
// give 0, 1, 2).
enum Page
{
    PageIntro = 0,
    PageSearch = 1,
    PageResult = 2,
    PageDelete = 3,
    PageBrowsers = 4,
    PageObjects = 5,
    PageKeepList = 6,
    PageCache = 7,
    PageCookies = 8,
    PageHistory = 9
};

// Fixed width of the side bar, used both when it is built and on every resize.
constexpr int kExBarWidth = 215;
// Lower bound for the width of each button under a list, however short its translated caption is.
constexpr int kMinListButtonWidth = 60;
// The height of one line of the counters under a list.
constexpr int kCounterLineHeight = 16;
// Upper bound for the width of the keep list's explanation on its page.
constexpr int kKeepInfoWidth = 524;

// x rounded to four significant digits, as the size figures show it.
double fourDigits(double x)
{
    // Zero and non-finite input give 0, because log10 of 0 is minus infinity and would make the
    // scale infinite.
    if (x == 0.0 || !std::isfinite(x))
        return 0.0;
    // The count of digits before the point: for 1234.567 this is floor(3.09) + 1 = 4, so the scale
    // is 1 and the result is 1235; for 0.012345 it is -1, so the scale is 10^5 and the result is
    // 0.01235.
    const double digits = std::floor(std::log10(std::fabs(x))) + 1;
    const double scale = std::pow(10.0, 4 - digits);
    return std::round(x * scale) / scale;
}

QString megabytes(qint64 bytes, int decimals, bool groups)
{
    // Bytes become mebibytes as a float, then fourDigits rounds them; 5,242,880 bytes give 5.0.
    const float mb = float(bytes) / 1048576.0f;
    QLocale locale;
    // The result page passes false so its figures carry no thousands separator, while the list
    // counters pass true.
    if (!groups)
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // With three decimals, 1,610,612,736 bytes give 1536, which prints as "1,536.000" in an
    // English locale when grouping is on.
    return locale.toString(fourDigits(mb), 'f', decimals);
}

void placeBelow(QWidget* widget, const QWidget* above, int gap)
{
    // Keeps the widget's x and puts its top edge gap pixels below the other widget's bottom edge.
    widget->move(widget->x(), above->y() + above->height() + gap);
}

// A word-wrapped text as wide as given and as high as its lines need.
void fitHeight(QLabel* label, int width)
{
    // The 16 pixel floor keeps at least one line's height whatever heightForWidth reports.
    label->resize(width, std::max(label->heightForWidth(width), 16));
}

// The twelve icons of the side bar and the tab strip, drawn in the skin's blue.
QList<QPixmap> drawIcons()
{
    // Each icon is drawn at 32 by 32 device pixels with a pixel ratio of 2, so the drawing
    // coordinates run from 0 to 16 logical pixels and stay sharp on dense screens.
    QList<QPixmap> icons;
    const QColor ink(0x1d, 0x4f, 0x91);
    const QColor fill(0x8f, 0xb8, 0xe8);
    // The index is what the tab pairs and the side bar items pick a picture by, so the order of
    // the cases must not change.
    for (int i = 0; i < 12; ++i) {
        QPixmap pm(16 * 2, 16 * 2);
        pm.setDevicePixelRatio(2.0);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.4));
        p.setBrush(fill);
        switch (i) {
        case 0: // introduction: an "i" in a circle
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setPen(QPen(Qt::white, 2));
            p.drawLine(QPointF(8, 7), QPointF(8, 12));
            p.drawPoint(QPointF(8, 4.5));
            break;
        case 1: { // help: a question mark in a circle
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            QFont f = p.font();
            f.setBold(true);
            f.setPixelSize(11);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case 2: // settings: sliders
            for (int k = 0; k < 3; ++k) {
                p.drawLine(QPointF(2, 4 + 4 * k), QPointF(14, 4 + 4 * k));
                // The knobs stagger: for k = 0, 1 and 2 the x offset is 8, 12 and 4.
                p.drawRect(QRectF(4 + 4 * ((k + 1) % 3), 2.5 + 4 * k, 3, 3));
            }
            break;
        case 3: // search: a magnifier
            p.drawEllipse(QRectF(2, 2, 8, 8));
            p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
            break;
        case 4: // spare: a dot
            p.drawEllipse(QRectF(5, 5, 6, 6));
            break;
        case 5: // cache: a stack of pages
            p.drawRect(QRectF(5, 2, 9, 10));
            p.drawRect(QRectF(2, 4.5, 9, 10));
            break;
        case 6: // cookies: a biscuit with crumbs
            p.setBrush(QColor(0xd9, 0xa4, 0x5b));
            p.setPen(QPen(QColor(0x8a, 0x5a, 0x1c), 1.2));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(QColor(0x5a, 0x35, 0x10));
            p.setPen(Qt::NoPen);
            for (const QPointF& c : {QPointF(5.5, 6), QPointF(10, 5), QPointF(8, 10), QPointF(11, 11)})
                p.drawEllipse(c, 1.2, 1.2);
            break;
        case 7: // history: a clock
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 8), QPointF(8, 4));
            p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
            break;
        case 8: // browsers: a globe
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(5, 1.5, 6, 13));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            break;
        case 9: // objects: a document
            p.drawRect(QRectF(3, 1.5, 10, 13));
            p.drawLine(QPointF(5, 5), QPointF(11, 5));
            p.drawLine(QPointF(5, 8), QPointF(11, 8));
            p.drawLine(QPointF(5, 11), QPointF(9, 11));
            break;
        case 10: { // cookie exceptions: a shield
            QPainterPath shield;
            shield.moveTo(8, 1.5);
            shield.lineTo(14, 4);
            shield.cubicTo(14, 10, 11, 13, 8, 14.5);
            shield.cubicTo(5, 13, 2, 10, 2, 4);
            shield.closeSubpath();
            p.drawPath(shield);
            p.setPen(QPen(Qt::white, 1.6));
            p.drawLine(QPointF(5.5, 8), QPointF(7.5, 10.5));
            p.drawLine(QPointF(7.5, 10.5), QPointF(11, 5.5));
            break;
        }
        case 11: // delete: a bin
            p.drawRect(QRectF(4, 4.5, 8, 10));
            p.drawLine(QPointF(2.5, 3.5), QPointF(13.5, 3.5));
            p.drawLine(QPointF(6.5, 2), QPointF(9.5, 2));
            break;
        }
        icons.append(pm);
    }
    return icons;
}

} // namespace

// The order of construction matters: the logic needs the URL cache, the source needs the logic,
// the popup must exist before applyTargetTexts renames one of its actions, and the icons must
// exist before buildExBar.
TForm_QM4_IC::TForm_QM4_IC(AppContext& context, platform::UrlCache* urlCache, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Form_QM4_IC>()), m_context(context)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form_QM4_IC"));
    // With no cache handed in, the window builds an indexed one on the context's machine, and
    // m_ownCache holds it for the logic that refers to it.
    if (!urlCache) {
        m_ownCache = std::make_unique<platform::IndexedUrlCache>(*context.machine);
        urlCache = m_ownCache.get();
    }
    m_logic = std::make_unique<ICnoGUI>(context, *urlCache);
    // The scanning and deleting code calls this hook during long work; it goes through the
    // throttled processEventsWhileBusy so the abort button stays live.
    m_logic->processEvents = [this] { processEventsWhileBusy(); };
    // The context's target decides whether the traces come from this computer or from a machine.
    if (context.target == TargetKind::ThisComputer)
        m_source = std::make_unique<ComputerTraceSource>(context, *m_logic);
    else
        m_source = std::make_unique<MachineTraceSource>(*m_logic);

    buildLists();
    buildPopupMenu();
    // The status text lives in its own label inside the status bar so its colour can be set apart
    // from the bar.
    m_statusPanel = new QLabel(ui->TntStatusBar1);
    m_statusPanel->setMinimumWidth(400);
    ui->TntStatusBar1->addWidget(m_statusPanel);

    // 1. Translation and caption.
    TranslateWindow(TranslationDir(context.AppDir), CurrentLanguageFile, this, context.dialogs);
    setWindowTitle(context.AppTitle);
    // The offers and the target texts are applied after the translation so that their texts are
    // the ones that stand.
    applyBrowserOffers();
    applyTargetTexts();

    // 2. Side bar, 3. the introduction.
    m_icons = drawIcons();
    // The tab strip and the side bar share one set of drawn icons.
    ui->AdvTabSet->setImages(m_icons);
    buildExBar();
    // The side bar must already be built here, since ShowCleanerAction selects one of its items.
    ShowCleanerAction(1);

    // 4. Skin.
    const QPixmap moduleIcon(SkinFilePath(context.SkinDir, QStringLiteral("icon_Module_IC_BIG.png")));
    ui->Image_HeaderIcon->setPixmap(moduleIcon);
    ApplyModuleSkin(context.SkinDir, this, ui->Image_HeaderLeft, ui->Image_HeaderRight, ui->TarnLabelGDIP2,
                    ui->TarnLabelGDIP1, ui->AdvTabSet, ui->PageControl1, ui->Image_BottomRight,
                    ui->Image_BottomLeft);
    // The header icon is lifted above the header pictures that the skin has just placed.
    ui->Image_HeaderIcon->raise();
    // The status line is written on the footer band, in the side bar's light blue.
    ui->TntStatusBar1->setAttribute(Qt::WA_TranslucentBackground);
    ui->TntStatusBar1->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    ui->TntStatusBar1->setContentsMargins(6, 0, 0, 0);
    QPalette statusText = m_statusPanel->palette();
    statusText.setColor(QPalette::WindowText, QColor(0xd6, 0xe8, 0xf7));
    m_statusPanel->setPalette(statusText);
    ui->TntStatusBar1->raise();
    // Buttons and boxes in the look the program's other windows share.
    ui->PageControl1->setStyleSheet(TarnPageStyleSheet());
    ui->Image_Einleitung->setPixmap(moduleIcon);
    ui->Image_Result->setPixmap(moduleIcon);

    // 5. Counters and status.
    m_logic->FoundCount = 0;
    for (QLabel* label : {ui->Label_IC_Found_Cache, ui->Label_IC_Found_Cookies, ui->Label_IC_Found_History})
        label->setText(QStringLiteral("0 / 0"));
    for (QLabel* label : {ui->Label_IC_Bytes_Cache, ui->Label_IC_Bytes_Cookies, ui->Label_IC_Bytes_History})
        label->setText(QStringLiteral("0 MB"));
    setStatusText(msg::MESSAGE_IC_PANEL_NOSEARCH);

    // 6. Settings.
    LoadCleanerSettings();

    // Buttons.
    connect(ui->TarnSTButtonGDIP_Start, &QPushButton::clicked, this, [this] {
        m_logic->FoundCount = 0;
        RunTraceSearch();
    });
    connect(ui->TarnSTButtonGDIP_NewSearch, &QPushButton::clicked, this, [this] {
        m_logic->FoundCount = 0;
        RunTraceSearch();
    });
    // Options show action 2, the browser, object and keep-list tabs.
    connect(ui->TarnSTButtonGDIP_Options, &QPushButton::clicked, this, [this] { ShowCleanerAction(2); });
    connect(ui->TarnSTButtonGDIP_Delete, &QPushButton::clicked, this, &TForm_QM4_IC::RunTraceDeletion);
    // Details open the cache list, action 5.
    connect(ui->TarnSTButtonGDIP_Details, &QPushButton::clicked, this, [this] { ShowCleanerAction(5); });
    for (QPushButton* abort : {ui->Button_Abort1, ui->Button_Abort2})
        connect(abort, &QPushButton::clicked, this, [this] { m_logic->AbortRequested = true; });
    for (QPushButton* all : {ui->Button_All_Cache, ui->Button_All_Cookies, ui->Button_All_History})
        connect(all, &QPushButton::clicked, this, [this] { setVisibleListChecked(true); });
    for (QPushButton* none : {ui->Button_None_Cache, ui->Button_None_Cookies, ui->Button_None_History})
        connect(none, &QPushButton::clicked, this, [this] { setVisibleListChecked(false); });
    for (QPushButton* result : {ui->Button_Zusammenfassung_Cache, ui->Button_Zusammenfassung_Cookies,
                                ui->Button_Zusammenfassung_History})
        connect(result, &QPushButton::clicked, this, [this] { ShowCleanerAction(3); });
    connect(ui->Button_Help, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp();
    });
    connect(ui->Button_Ok, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->AdvTabSet, &QTabBar::tabBarClicked, this, &TForm_QM4_IC::AdvTabSetClick);
    connect(ui->Button_AddCookie, &QPushButton::clicked, this, &TForm_QM4_IC::AddKeepSiteFromEdit);
    connect(ui->Edit_Cookie, &QLineEdit::returnPressed, this, &TForm_QM4_IC::AddKeepSiteFromEdit);
    // Deleting the current item removes it from the keep list widget; with no current item nothing
    // happens, since deleting a null pointer does nothing.
    connect(ui->Button_DeleteSelectedCookies, &QPushButton::clicked, this,
            [this] { delete ui->ListBox_Cookies->currentItem(); });
    // Accessible names are the captions without the ampersand that marks the keyboard mnemonic.
    for (QAbstractButton* box : {static_cast<QAbstractButton*>(ui->TarnSTButtonGDIP_Start),
                                 static_cast<QAbstractButton*>(ui->TarnSTButtonGDIP_Options),
                                 static_cast<QAbstractButton*>(ui->TarnSTButtonGDIP_Delete),
                                 static_cast<QAbstractButton*>(ui->TarnSTButtonGDIP_Details),
                                 static_cast<QAbstractButton*>(ui->TarnSTButtonGDIP_NewSearch)})
        box->setAccessibleName(box->text().remove(QLatin1Char('&')));

    setMinimumSize(760, 540);
    resize(764, 560);
    // The window is centred on the primary screen's available area.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Defaulted here, where the generated UI class is complete, so that the unique_ptr holding it can
// destroy it.
TForm_QM4_IC::~TForm_QM4_IC() = default;

TraceListModel& TForm_QM4_IC::list(TraceKind kind)
{
    // Indexed by the numeric value of the kind; valid only once buildLists has run.
    return *m_lists[int(kind)];
}

QTreeView* TForm_QM4_IC::view(TraceKind kind) const
{
    switch (kind) {
    case TraceKind::Cache:
        return ui->VirtualDrawTree_IC_Cache;
    case TraceKind::Cookies:
        return ui->VirtualDrawTree_IC_Cookies;
    // Any kind other than cache and cookies is treated as history.
    default:
        return ui->VirtualDrawTree_IC_History;
    }
}

void TForm_QM4_IC::buildLists()
{
    for (TraceKind kind : {TraceKind::Cache, TraceKind::Cookies, TraceKind::History}) {
        // Each model is parented to the window, which owns it; m_lists keeps a plain pointer.
        auto* model = new TraceListModel(kind, this);
        m_lists[int(kind)] = model;
        QTreeView* tree = view(kind);
        tree->setModel(model);
        tree->header()->setSectionsClickable(true);
        tree->header()->setStretchLastSection(false);
        tree->setTextElideMode(Qt::ElideRight);
        tree->setAccessibleName(tree->objectName());
        // History has two columns and the others three; these widths are only proportions, since
        // scaleColumns stretches them to fill the tree.
        const QList<int> widths = kind == TraceKind::History ? QList<int>{400, 72} : QList<int>{140, 272, 72};
        for (int c = 0; c < widths.size(); ++c)
            tree->setColumnWidth(c, widths.at(c));
        // A click on a header sorts ascending by that column; there is no descending order.
        connect(tree->header(), &QHeaderView::sectionClicked, this,
                [this, kind](int column) { sortList(kind, column); });
        // The model already holds the new state, so the counters show it before the repaint.
        connect(model, &TraceListModel::checkToggled, this, [this, kind] {
            // RefreshListCounters writes only the visible page's labels, so a toggle in a hidden
            // list waits until that page is shown.
            if (visibleList() == m_lists[int(kind)])
                RefreshListCounters(0, 0);
        });
        // One popup serves all three trees; its actions work on the visible list and the visible
        // tree.
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, tree](const QPoint& pos) { m_popup->popup(tree->viewport()->mapToGlobal(pos)); });
    }
}

void TForm_QM4_IC::buildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu_IC"));
    auto add = [this](const char* name, const QString& text) {
        QAction* action = m_popup->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setProperty("tag", 1);
        return action;
    };
    connect(add("PopUp_MarkSelected", QStringLiteral("Markierte Objekte auswählen")), &QAction::triggered,
            this, [this] { markSelected(true); });
    connect(add("PopUp_UnmarkSelected", QStringLiteral("Markierte Objekte nicht auswählen")),
            &QAction::triggered, this, [this] { markSelected(false); });
    connect(add("PopUp_MarkAll", QStringLiteral("Alle Objekte markieren")), &QAction::triggered, this,
            [this] { setVisibleListChecked(true); });
    connect(add("PopUp_UnmarkAll", QStringLiteral("Kein Objekt markieren")), &QAction::triggered, this,
            [this] { setVisibleListChecked(false); });
    m_popup->addSeparator();
    // applyTargetTexts finds this action by its object name to change its text.
    connect(add("Popup_Cookies", QStringLiteral("IE-Cookies von diesen URLs akzeptieren")),
            &QAction::triggered, this, &TForm_QM4_IC::KeepSitesOfSelectedCookies);
}

void TForm_QM4_IC::buildExBar()
{
    // The bar and its click connection are made once; a repeat call only rebuilds its groups and
    // items.
    if (!m_exBar) {
        m_exBar = new TExBar(this);
        m_exBar->setObjectName(QStringLiteral("ExBar_IC"));
        connect(m_exBar, &TExBar::itemClicked, this, [this](TExBarItem* item) {
            // Clicks are ignored while a search or deletion is running.
            if (item && !m_busy)
                ShowCleanerAction(item->Identifier);
        });
    }
    m_exBar->clear();
    // The previous items are gone after clear(), so the remembered current item must not point at
    // one of them.
    m_currentItem = nullptr;
    TExBarGroup* general = m_exBar->addGroup(msg::MESSAGE_IC_EXBAR1);
    // The arguments after the caption are the image index and the identifier handed to
    // ShowCleanerAction; 999 stands for help.
    m_exBar->addItem(general, msg::MESSAGE_IC_EXBAR2, 0, 1);
    m_exBar->addItem(general, msg::MESSAGE_IC_EXBAR999, 1, 999);
    TExBarGroup* cleaner = m_exBar->addGroup(msg::MESSAGE_IC_EXBAR3);
    m_exBar->addItem(cleaner, msg::MESSAGE_IC_EXBAR4, 2, 2);
    m_exBar->addItem(cleaner, msg::MESSAGE_IC_EXBAR5, 3, 3);
    TExBarGroup* details = m_exBar->addGroup(msg::MESSAGE_IC_EXBAR7);
    m_exBar->addItem(details, msg::MESSAGE_IC_EXBAR8, 5, 5);
    m_exBar->addItem(details, msg::MESSAGE_IC_EXBAR9, 6, 6);
    m_exBar->addItem(details, msg::MESSAGE_IC_EXBAR10, 7, 7);
    m_exBar->setImages(m_icons);
    // The bar starts under the header picture, or at 93 when there is none, and ends one pixel
    // above the footer picture.
    const int top = ui->Image_HeaderLeft->pixmap().isNull() ? 93 : ui->Image_HeaderLeft->pixmap().height();
    const int bottom = ui->Image_BottomLeft->y() - 1;
    m_exBar->setGeometry(0, top, kExBarWidth, std::max(0, bottom - top));
    ApplyExBarSkin(m_context.SkinDir, m_exBar);
    m_exBar->show();
}

void TForm_QM4_IC::setTabs(const QList<QPair<QString, int>>& tabs, int selected)
{
    ui->AdvTabSet->setTabs(tabs, selected);
}

void TForm_QM4_IC::showPage(int page)
{
    ui->PageControl1->setCurrentIndex(page);
}

void TForm_QM4_IC::ShowCleanerAction(int action)
{
    // Help opens without changing the page, the tabs or the side bar's selection.
    if (action == 999) {
        if (OnHelp)
            OnHelp();
        return;
    }
    m_action = action;
    SelectExBarItem(action, m_exBar, m_currentItem);
    switch (action) {
    case 1:
        // Each tab is a caption and an image index into the drawn icons.
        setTabs({{msg::MESSAGE_IC_ADVTABSET1, 0}});
        showPage(PageIntro);
        break;
    case 2:
        setTabs({{msg::MESSAGE_IC_ADVTABSET2, 8},
                 {msg::MESSAGE_IC_ADVTABSET3, 9},
                 {msg::MESSAGE_IC_ADVTABSET4, 10}});
        showPage(PageBrowsers);
        break;
    case 3:
        // The tabs are cleared first; when nothing has been found yet, RunTraceSearch sets its own
        // tab and the result page is not shown here.
        setTabs({});
        if (m_logic->FoundCount == 0) {
            RunTraceSearch();
            return;
        }
        setTabs({{msg::MESSAGE_IC_ADVTABSET6, 3}});
        showPage(PageResult);
        ShowResultText();
        break;
    case 5:
    case 6:
    case 7:
        // The selected tab is action - 5, so action 6 selects the cookies tab and shows page 8.
        setTabs({{msg::MESSAGE_IC_ADVTABSET8, 5},
                 {msg::MESSAGE_IC_ADVTABSET9, 6},
                 {msg::MESSAGE_IC_ADVTABSET10, 7}},
                action - 5);
        showPage(PageCache + action - 5);
        RefreshListCounters(0, 0);
        break;
    default:
        break;
    }
}

void TForm_QM4_IC::AdvTabSetClick(int index)
{
    // An index below zero comes from a click beside the tabs; clicks while busy are ignored.
    if (index < 0 || m_busy)
        return;
    ui->AdvTabSet->setCurrentIndex(index);
    // What a tab index means depends on which action put the tabs up.
    switch (m_action) {
    case 1:
        showPage(PageIntro);
        break;
    case 2:
        // The three option tabs map to pages 4, 5 and 6.
        showPage(PageBrowsers + index);
        break;
    case 5:
    case 6:
    case 7:
        // m_action follows the tab, so the side bar highlights the list that is now shown.
        m_action = 5 + index;
        showPage(PageCache + index);
        RefreshListCounters(0, 0);
        SelectExBarItem(m_action, m_exBar, m_currentItem);
        break;
    default:
        break;
    }
}

int TForm_QM4_IC::visibleListPage() const
{
    const int page = ui->PageControl1->currentIndex();
    // -1 means no list page is visible; callers then do nothing.
    return page >= PageCache && page <= PageHistory ? page : -1;
}

TraceListModel* TForm_QM4_IC::visibleList()
{
    const int page = visibleListPage();
    return page < 0 ? nullptr : m_lists[page - PageCache];
}

QTreeView* TForm_QM4_IC::visibleView() const
{
    const int page = visibleListPage();
    return page < 0 ? nullptr : view(TraceKind(page - PageCache));
}

// The two changes are added to the model's checked figures; every caller in view passes zero.
void TForm_QM4_IC::RefreshListCounters(int countChange, qint64 sizeChange)
{
    const int page = visibleListPage();
    if (page < 0)
        return;
    const TraceListModel& model = *m_lists[page - PageCache];
    const int total = int(model.size());
    const qint64 totalBytes = model.totalBytes();
    const int count = model.checkedCount() + countChange;
    const qint64 bytes = model.checkedBytes() + sizeChange;
    QLabel* found[] = {ui->Label_IC_Found_Cache, ui->Label_IC_Found_Cookies, ui->Label_IC_Found_History};
    QLabel* sizes[] = {ui->Label_IC_Bytes_Cache, ui->Label_IC_Bytes_Cookies, ui->Label_IC_Bytes_History};
    // Shows checked rows over all rows, such as "3 / 10".
    found[page - PageCache]->setText(QString::number(count) + QStringLiteral(" / ") + QString::number(total));
    QLabel* shown = sizes[page - PageCache];
    // A checked size of 524,288 bytes out of 1,572,864 shows as "0.500 MB / 1.500 MB"; the check
    // below reruns the list layout only when the need for a second line differs from the label's
    // present height.
    shown->setText(megabytes(bytes, 3, true) + QStringLiteral(" MB") + QStringLiteral(" / ") +
                   megabytes(totalBytes, 3, true) + QStringLiteral(" MB"));
    // the list gives up or takes back the line of a total too wide for one line
    if (fitSizeFigures(shown, shown->width()) != (shown->height() > 18))
        layoutLists();
}

void TForm_QM4_IC::RefreshDetailCaptions()
{
    // Nothing to caption before the side bar exists.
    if (!m_exBar)
        return;
    const QString base[] = {msg::MESSAGE_IC_EXBAR8, msg::MESSAGE_IC_EXBAR9, msg::MESSAGE_IC_EXBAR10};
    const bool wanted[] = {ui->CheckBox_IC_Cache->isChecked(), ui->CheckBox_IC_Cookies->isChecked(),
                           ui->CheckBox_IC_History->isChecked()};
    for (const auto& group : m_exBar->groups()) {
        for (const auto& item : group->Items) {
            // Only the three list items, identifiers 5 to 7, get a count.
            const int k = item->Identifier - 5;
            if (k < 0 || k > 2)
                continue;
            item->Caption = base[k];
            // The base caption is restored each time, and a count such as " (12)" is added only
            // for a kind chosen in the options whose list holds rows.
            if (wanted[k] && !m_lists[k]->isEmpty())
                item->Caption +=
                    QStringLiteral(" (") + QString::number(m_lists[k]->size()) + QLatin1Char(')');
        }
    }
    m_exBar->update();
}

void TForm_QM4_IC::ShowResultText()
{
    // n and bigN are all rows and their bytes, k and bigK the checked rows and their bytes, summed
    // over the three lists.
    qint64 n = 0, bigN = 0, k = 0, bigK = 0;
    for (TraceListModel* model : m_lists) {
        n += model->size();
        bigN += model->totalBytes();
        k += model->checkedCount();
        bigK += model->checkedBytes();
    }
    // ForCounts picks the text's plural forms from the counts for placeholders 1 and 3; the four
    // placeholders are then filled in by hand.
    QString text = msg::ForCounts(msg::MESSAGE_IC_FOUNDXXX, {{1, n}, {3, k}});
    text = ReplaceAllText(text, QStringLiteral("%1"), QString::number(n));
    text = ReplaceAllText(text, QStringLiteral("%2"), megabytes(bigN, 2, false));
    text = ReplaceAllText(text, QStringLiteral("%3"), QString::number(k));
    text = ReplaceAllText(text, QStringLiteral("%4"), megabytes(bigK, 2, false));
    ui->Label_IC_Result->setText(text);
    // The result text's length changes, so the labels and buttons below it move.
    layoutTextPages();
}

void TForm_QM4_IC::LoadCleanerSettings()
{
    using platform::RegRoot;
    // Each stored box is kept under the current user's key, named after the box's object name.
    const QString key = m_context.RegBaseKey + QStringLiteral("\\Options");
    for (QAbstractButton* box : storedBoxes())
        LoadCheckBoxFromRegistry(*m_context.registry, RegRoot::CurrentUser, key, box->objectName(), box);
    // The keep list is read from a file found through the application directory.
    setKeepSites(LoadKeepList(m_context.AppDir));
}

void TForm_QM4_IC::SaveCleanerSettings()
{
    using platform::RegRoot;
    const QString key = m_context.RegBaseKey + QStringLiteral("\\Options");
    runUserAction(m_context, this, [&] {
        for (QAbstractButton* box : storedBoxes())
            SaveCheckBoxToRegistry(*m_context.registry, RegRoot::CurrentUser, key, box->objectName(), box);
    });
    QString error;
    // A keep list that cannot be written is reported as an error that names its file.
    if (!SaveKeepList(m_context.AppDir, keepSites(), &error))
        message(KeepListPath(m_context.AppDir) + QStringLiteral(": ") + error, platform::MsgIcon::Error);
}

QStringList TForm_QM4_IC::keepSites() const
{
    QStringList sites;
    // The list widget is the window's only store of the keep sites; a search takes a copy of them.
    for (int i = 0; i < ui->ListBox_Cookies->count(); ++i)
        sites.append(ui->ListBox_Cookies->item(i)->text());
    return sites;
}

void TForm_QM4_IC::setKeepSites(const QStringList& sites)
{
    ui->ListBox_Cookies->clear();
    ui->ListBox_Cookies->addItems(sites);
}

void TForm_QM4_IC::AddKeepSiteFromEdit()
{
    QStringList sites = keepSites();
    // AddKeepSite decides whether the text is taken and appends it to the copy; only then is that
    // last entry added to the widget, so both keep the same order.
    if (AddKeepSite(sites, ui->Edit_Cookie->text()))
        ui->ListBox_Cookies->addItem(sites.last());
}

void TForm_QM4_IC::setStatusText(const QString& text)
{
    m_statusPanel->setText(text);
}

QList<QPair<QCheckBox*, TraceBrowser>> TForm_QM4_IC::browserBoxes() const
{
    // This order is also the order in which the browsers are searched.
    return {{ui->CheckBox_IC_IE, InternetExplorer},
            {ui->CheckBox_IC_Firefox, Firefox},
            {ui->CheckBox_IC_Opera, Opera},
            {ui->CheckBox_IC_Chromium, Chromium},
            {ui->CheckBox_IC_Chrome, GoogleChrome}};
}

QList<QAbstractButton*> TForm_QM4_IC::storedBoxes() const
{
    // A browser that cannot be searched here keeps the state stored for where it can.
    QList<QAbstractButton*> boxes;
    // Only boxes of browsers the source searches are loaded and saved.
    for (const auto& [box, browser] : browserBoxes())
        if (m_source->offer(browser) == BrowserOffer::Searched)
            boxes << box;
    boxes << ui->CheckBox_IC_Cache << ui->CheckBox_IC_Cookies << ui->CheckBox_IC_History
          << ui->CheckBox_KeepCookies;
    return boxes;
}

void TForm_QM4_IC::applyBrowserOffers()
{
    for (const auto& [box, browser] : browserBoxes()) {
        const BrowserOffer offer = m_source->offer(browser);
        // An offer other than Hidden shows the box, and one other than Absent enables it; an
        // absent browser's box is unchecked and gets a note.
        box->setVisible(offer != BrowserOffer::Hidden);
        box->setEnabled(offer != BrowserOffer::Absent);
        if (offer != BrowserOffer::Absent)
            continue;
        box->setChecked(false);
        // One line beside the box says why it cannot be chosen.
        box->resize(box->sizeHint().width(), box->height());
        // The note label is made on first need and reused.
        if (!m_ieAbsent) {
            m_ieAbsent = new QLabel(box->parentWidget());
            m_ieAbsent->setObjectName(QStringLiteral("Label_IC_Absent"));
            m_ieAbsent->setTextFormat(Qt::PlainText);
        }
        m_ieAbsent->setText(msg::MESSAGE_NOT_ON_THIS_COMPUTER);
        m_ieAbsent->setEnabled(false);
        // The note starts 16 pixels right of the box and reaches to x = 520, but is at least 100
        // wide: a box ending at 200 gives a note from 216, 304 wide.
        const int left = box->x() + box->width() + 16;
        m_ieAbsent->setGeometry(left, box->y(), std::max(100, 520 - left), box->height());
        box->setAccessibleDescription(m_ieAbsent->text());
    }
}

void TForm_QM4_IC::applyTargetTexts()
{
    // Where the keep list spares every browser's cookies, the texts do not say it is for
    // Internet Explorer only. The export writes the design's own texts.
    if (!m_source->keepListCoversAllBrowsers() || TranslationExportMode)
        return;
    ui->CheckBox_KeepCookies->setText(msg::MESSAGE_IC_KEEPCOOKIES_ALL);
    ui->Label_IC_KeepInfo->setText(msg::MESSAGE_IC_KEEPINFO_ALL);
    // The popup keeps no pointer to this action, so it is found by its object name.
    if (QAction* keep = m_popup->findChild<QAction*>(QStringLiteral("Popup_Cookies")))
        keep->setText(msg::MESSAGE_IC_POPUP_KEEP);
}

void TForm_QM4_IC::showNotices()
{
    const QStringList notices = m_source->TakeNotices();
    // All notices are joined with blank lines into one warning; none means no message.
    if (!notices.isEmpty())
        message(notices.join(QStringLiteral("\r\n\r\n")), platform::MsgIcon::Warning);
}

platform::MsgAnswer TForm_QM4_IC::message(const QString& text, platform::MsgIcon icon,
                                          platform::MsgButtons buttons)
{
    // The context's dialogs are used when it has them, else the platform's default ones.
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    return dialogs.messageBox(this, text, m_context.AppTitle, icon, buttons);
}

void TForm_QM4_IC::processPendingEvents()
{
    // Handles pending events for at most 20 ms, so a burst of input cannot stall the run for long.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TForm_QM4_IC::processEventsWhileBusy()
{
    // Asked after every few files or entries: processing the events each time would cost more
    // than the work itself, while every 30 ms keeps a click on the abort button answered at once.
    constexpr qint64 kEveryMs = 30;
    // The first call, with the timer not yet started, always processes events.
    if (m_lastPump.isValid() && m_lastPump.elapsed() < kEveryMs)
        return;
    processPendingEvents();
    m_lastPump.start();
}

void TForm_QM4_IC::showDeletionProgress(bool now)
{
    // Progress is painted at most every 50 ms unless the caller asks for it now.
    constexpr qint64 kEveryMs = 50;
    if (!now && m_lastProgress.isValid() && m_lastProgress.elapsed() < kEveryMs)
        return;
    m_lastProgress.start();
    // The value is capped at the bar's maximum.
    ui->ProgressBar_Delete->setValue(
        std::min(ui->ProgressBar_Delete->minimum() + m_deletionStep, ui->ProgressBar_Delete->maximum()));
    ui->Label_Delete->setText(m_deletionPath);
}

void TForm_QM4_IC::RunTraceSearch()
{
    // Events are processed during a run, so a second click on Start could otherwise begin a nested
    // search.
    if (m_busy)
        return;
    m_busy = true;
    ICnoGUI& logic = *m_logic;
    m_action = 3;
    SelectExBarItem(3, m_exBar, m_currentItem);
    setTabs({{msg::MESSAGE_IC_ADVTABSET5, 3}});
    showPage(PageSearch);
    logic.AbortRequested = false;
    logic.FoundCount = 0;
    logic.DeletedCount = 0;
    logic.DeletedBytes = 0;
    // The source is told a search begins before the lists are emptied.
    m_source->BeginSearch();
    // All three lists are emptied, chosen kinds or not, so the result shows this run alone.
    for (TraceListModel* model : m_lists)
        model->clear();
    ui->ProgressBar_Search->setValue(0);
    // Lets the search page paint before the scanning starts.
    processPendingEvents();

    RefreshDetailCaptions();
    // With the side bar disabled and tab clicks refused while busy, the search page cannot be
    // left.
    m_exBar->setEnabled(false);
    for (QPushButton* b : {ui->Button_Zusammenfassung_Cache, ui->Button_Zusammenfassung_Cookies,
                           ui->Button_Zusammenfassung_History})
        b->setEnabled(false);

    // The keep sites count only when their box is checked, and are copied now, so edits during the
    // run do not change it.
    logic.KeepSites.clear();
    if (ui->CheckBox_KeepCookies->isChecked())
        logic.KeepSites = keepSites();

    const QList<QPair<QCheckBox*, TraceKind>> kinds = {{ui->CheckBox_IC_Cache, TraceKind::Cache},
                                                       {ui->CheckBox_IC_Cookies, TraceKind::Cookies},
                                                       {ui->CheckBox_IC_History, TraceKind::History}};
    const QList<QPair<QCheckBox*, TraceBrowser>> browsers = browserBoxes();
    const QString status[] = {msg::MESSAGE_IC_STATUS_CACHE, msg::MESSAGE_IC_STATUS_COOKIES,
                              msg::MESSAGE_IC_STATUS_HISTORY};
    // Kinds form the outer loop and browsers the inner one; each scan's count is added to
    // FoundCount.
    for (const auto& [kindBox, kind] : kinds) {
        if (!kindBox->isChecked())
            continue;
        // TargetList tells the shared logic which model the current kind fills.
        logic.TargetList = m_lists[int(kind)];
        logic.TargetList->clear();
        for (const auto& [browserBox, browser] : browsers) {
            // After an abort each remaining kind's browser loop ends at once.
            if (logic.AbortRequested)
                break;
            if (!browserBox->isChecked() || m_source->offer(browser) != BrowserOffer::Searched)
                continue;
            // The status line reads as the browser's caption, without its mnemonic, then the kind
            // being searched.
            ui->Label_Search->setText(browserBox->text().remove(QLatin1Char('&')) + QStringLiteral(" - ") +
                                      status[int(kind)]);
            processPendingEvents();
            logic.FoundCount += m_source->ScanTraces(kind, browser);
        }
    }

    // Many rows take a while to add; the window keeps answering meanwhile, still busy.
    if (!logic.AbortRequested)
        m_source->AddRows(*m_lists[0], *m_lists[1], *m_lists[2]);
    m_exBar->setEnabled(true);
    // The run is over before any message, so the window can be closed again while it shows.
    m_busy = false;
    if (logic.AbortRequested) {
        // Notices of an aborted search are dropped unseen.
        m_source->TakeNotices();
        message(msg::MESSAGE_IC_ABORTED, platform::MsgIcon::Information);
        ShowCleanerAction(1);
        // FoundCount is zeroed after going back to the introduction, so the next request for the
        // result searches afresh.
        logic.FoundCount = 0;
        return;
    }
    RefreshDetailCaptions();
    showNotices();

    const qsizetype rows = m_lists[0]->size() + m_lists[1]->size() + m_lists[2]->size();
    if (rows > 0) {
        showResult();
        // Each list is sorted by its first column once all rows are in.
        for (TraceKind kind : {TraceKind::Cache, TraceKind::Cookies, TraceKind::History})
            sortList(kind, 0);
        // The status text's plural form follows the row count, which then fills %1.
        setStatusText(ReplaceAllText(msg::ForCount(msg::MESSAGE_IC_PANEL_SEARCHED, rows),
                                     QStringLiteral("%1"), QString::number(rows)));
    } else {
        message(msg::MESSAGE_IC_NOTHINGFOUND, platform::MsgIcon::Information);
        ShowCleanerAction(1);
        logic.FoundCount = 0;
    }
}

void TForm_QM4_IC::showResult()
{
    m_action = 3;
    SelectExBarItem(3, m_exBar, m_currentItem);
    setTabs({{msg::MESSAGE_IC_ADVTABSET6, 3}});
    showPage(PageResult);
    ShowResultText();
    // The result buttons, disabled by the search, come back once there is a result.
    for (QPushButton* b : {ui->Button_Zusammenfassung_Cache, ui->Button_Zusammenfassung_Cookies,
                           ui->Button_Zusammenfassung_History})
        b->setEnabled(true);
}

void TForm_QM4_IC::sortList(TraceKind kind, int column)
{
    m_lists[int(kind)]->sort(column, Qt::AscendingOrder);
    // The viewport is repainted so the new order shows at once.
    view(kind)->viewport()->update();
}

void TForm_QM4_IC::RunTraceDeletion()
{
    if (m_busy)
        return;
    ICnoGUI& logic = *m_logic;
    logic.DeletedCount = 0;
    logic.DeletedBytes = 0;
    // The history list's checked count before the run is kept to compare with afterwards.
    const int historyBefore = m_lists[2]->checkedCount();
    // ToDelete is the sum of checked rows over the three lists, and also the progress bar's
    // maximum.
    logic.ToDelete = m_lists[0]->checkedCount() + m_lists[1]->checkedCount() + historyBefore;
    if (logic.ToDelete == 0) {
        message(msg::MESSAGE_IC_NOTHINTODELETE, platform::MsgIcon::Information);
        return;
    }
    m_busy = true;
    m_action = 3;
    SelectExBarItem(3, m_exBar, m_currentItem);
    setTabs({{msg::MESSAGE_IC_ADVTABSET7, 11}});
    showPage(PageDelete);
    logic.AbortRequested = false;
    ui->ProgressBar_Delete->setRange(0, logic.ToDelete);
    ui->ProgressBar_Delete->setValue(0);
    ui->Label_Delete->clear();
    // Progress and the path under way change with every item; the window shows them a few
    // times a second, and as they stand when the run ends.
    m_deletionStep = 0;
    m_deletionPath.clear();
    m_lastProgress.invalidate();
    // The source calls these hooks during DeleteChecked: one per item done and one per path under
    // way; they stay set in the logic after the run.
    logic.advanceProgress = [this] {
        ++m_deletionStep;
        showDeletionProgress(false);
    };
    logic.showDeleteStatus = [this](const QString& path) {
        m_deletionPath = path;
        showDeletionProgress(false);
    };
    // Lets the deletion page paint before the work begins.
    processPendingEvents();
    m_exBar->setEnabled(false);

    DeletionChoice choice;
    // This flag is set only when CheckBox_IC_IE is checked and the source searches that browser.
    choice.internetExplorer =
        ui->CheckBox_IC_IE->isChecked() && m_source->offer(InternetExplorer) == BrowserOffer::Searched;
    // The kinds chosen in the options go to the source with the lists.
    choice.cache = ui->CheckBox_IC_Cache->isChecked();
    choice.cookies = ui->CheckBox_IC_Cookies->isChecked();
    choice.history = ui->CheckBox_IC_History->isChecked();
    // Each step the source hands over runs inside runUserAction with the context and this window.
    m_source->DeleteChecked(
        m_lists, choice, [this](const std::function<void()>& step) { runUserAction(m_context, this, step); });
    // A last forced update shows the progress and path as they stand at the end.
    showDeletionProgress(true);

    m_exBar->setEnabled(true);
    m_busy = false;
    // The side bar's counts are refreshed because the lists may have lost rows.
    RefreshDetailCaptions();
    showNotices();
    if (logic.AbortRequested) {
        message(msg::MESSAGE_IC_ABORTED, platform::MsgIcon::Information);
        ShowCleanerAction(1);
        logic.FoundCount = 0;
        return;
    }
    // The status shows DeletedCount as the source reported it, before the adjustment below.
    setStatusText(ReplaceAllText(msg::ForCount(msg::MESSAGE_IC_PANEL_DELETED, logic.DeletedCount),
                                 QStringLiteral("%1"), QString::number(logic.DeletedCount)));
    // When the history list's checked count fell, the run counts as complete: with ToDelete 10,
    // DeletedCount 7 and history checked 5 before and 0 after, DeletedCount becomes 10 and the
    // all-deleted message follows.
    if (m_lists[2]->checkedCount() < historyBefore)
        logic.DeletedCount = logic.ToDelete;
    // Whether any rows are left decides between the result page and the introduction.
    const bool anyRows = !m_lists[0]->isEmpty() || !m_lists[1]->isEmpty() || !m_lists[2]->isEmpty();
    if (logic.DeletedCount >= logic.ToDelete) {
        message(msg::MESSAGE_IC_DELETEDALL, platform::MsgIcon::Information);
        if (anyRows) {
            showResult();
        } else {
            for (QPushButton* b : {ui->Button_Zusammenfassung_Cache, ui->Button_Zusammenfassung_Cookies,
                                   ui->Button_Zusammenfassung_History})
                b->setEnabled(false);
            // No rows remain, so a later request for the result starts a new search.
            logic.FoundCount = 0;
            ShowCleanerAction(1);
        }
    } else {
        // With 7 of 10 deleted, %1 is 7, %2 is 10 and %3 is 3, and the plural forms follow the
        // same counts.
        QString text = msg::ForCounts(
            msg::MESSAGE_IC_DELETEDNOTALL,
            {{1, logic.DeletedCount}, {2, logic.ToDelete}, {3, logic.ToDelete - logic.DeletedCount}});
        text = ReplaceAllText(text, QStringLiteral("%1"), QString::number(logic.DeletedCount));
        text = ReplaceAllText(text, QStringLiteral("%2"), QString::number(logic.ToDelete));
        text =
            ReplaceAllText(text, QStringLiteral("%3"), QString::number(logic.ToDelete - logic.DeletedCount));
        message(text, platform::MsgIcon::Warning);
        showResult();
    }
}

void TForm_QM4_IC::KeepSitesOfSelectedCookies()
{
    // The question names every browser when the keep list spares all of them.
    const QString& question = m_source->keepListCoversAllBrowsers() ? msg::MESSAGE_IC_SURESAFECOOKIE_ALL
                                                                    : msg::MESSAGE_IC_SURESAFECOOKIE;
    if (message(question, platform::MsgIcon::Question, platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes)
        return;
    QList<int> rows;
    // The selected rows of the cookies tree, whichever list page is showing.
    for (const QModelIndex& index : ui->VirtualDrawTree_IC_Cookies->selectionModel()->selectedRows())
        rows.append(index.row());
    QStringList sites = keepSites();
    // KeepSitesOfRows adds the sites of those rows to the copy; the widget is refilled only when
    // it reports a change.
    if (KeepSitesOfRows(*m_lists[1], rows, sites))
        setKeepSites(sites);
    RefreshListCounters(0, 0);
}

void TForm_QM4_IC::markSelected(bool checked)
{
    TraceListModel* model = visibleList();
    QTreeView* tree = visibleView();
    if (!model || !tree)
        return;
    // Only rows selected in the visible tree are checked or unchecked.
    for (const QModelIndex& index : tree->selectionModel()->selectedRows())
        model->setChecked(index.row(), checked);
    RefreshListCounters(0, 0);
}

void TForm_QM4_IC::setVisibleListChecked(bool checked)
{
    if (TraceListModel* model = visibleList())
        model->setAllChecked(checked);
    RefreshListCounters(0, 0);
}

void TForm_QM4_IC::scaleColumns(QTreeView* tree)
{
    // Every column is scaled by one factor so the widths add up to the tree's width less 28;
    // widths 140, 272 and 72 in a 600 wide tree scale by 572/484 to 165, 321 and 85.
    const int columns = tree->model()->columnCount();
    int sum = 0;
    for (int c = 0; c < columns; ++c)
        sum += tree->columnWidth(c);
    // A zero sum would divide by zero.
    if (sum <= 0)
        return;
    const double f = double(tree->width() - 28) / sum;
    for (int c = 0; c < columns; ++c)
        tree->setColumnWidth(c, int(std::lround(tree->columnWidth(c) * f)));
}

void TForm_QM4_IC::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int headerHeight = ui->Image_HeaderLeft->height();
    // The right header picture stretches from the left one's edge to the window's right edge.
    ui->Image_HeaderRight->setGeometry(ui->Image_HeaderLeft->width(), 0,
                                       std::max(0, w - ui->Image_HeaderLeft->width()),
                                       ui->Image_HeaderRight->height());
    // The footer band closes the window at the bottom and carries the status line; without the
    // skin's picture the band is as high as the status line.
    const int statusHeight = ui->TntStatusBar1->sizeHint().height();
    const int footerHeight =
        ui->Image_BottomLeft->pixmap().isNull() ? statusHeight : ui->Image_BottomLeft->pixmap().height();
    const int footerTop = h - footerHeight;
    ui->Image_BottomLeft->setGeometry(0, footerTop, ui->Image_BottomLeft->width(), footerHeight);
    ui->Image_BottomRight->setGeometry(ui->Image_BottomLeft->width(), footerTop,
                                       std::max(0, w - ui->Image_BottomLeft->width()), footerHeight);
    // The status bar covers the footer band exactly.
    ui->TntStatusBar1->setGeometry(0, footerTop, w, footerHeight);
    if (m_exBar)
        m_exBar->setGeometry(0, headerHeight, kExBarWidth, std::max(0, footerTop - headerHeight - 1));

    QTabWidget* pages = ui->PageControl1;
    // The pages end 4 pixels short of the right edge and of the footer.
    pages->resize(std::max(0, w - pages->x() - 4), std::max(0, footerTop - pages->y() - 4));
    ui->AdvTabSet->resize(std::max(0, w - ui->AdvTabSet->x() - 4), ui->AdvTabSet->height());
    // Page contents are placed against the page control's own size: a hidden page is not laid
    // out again until it is shown.
    const QSize page = pages->size();
    // OK sits 18 pixels from the page's right and 48 above its bottom, with Help 8 pixels to its
    // left.
    ui->Button_Ok->move(page.width() - ui->Button_Ok->width() - 18, page.height() - 48);
    ui->Button_Help->move(ui->Button_Ok->x() - 8 - ui->Button_Help->width(), ui->Button_Ok->y());
    layoutTextPages();
    layoutLists();
    if (m_exBar)
        ApplyExBarSkin(m_context.SkinDir, m_exBar);
}

// The list pages: each list above its counters and buttons.
void TForm_QM4_IC::layoutLists()
{
    // The widgets of one list page, so the three pages share one layout.
    struct Row
    {
        QTreeView* tree;
        QPushButton *all, *none, *result;
        QLabel *selected, *found, *occupied, *bytes;
    };
    const Row rows[] = {
        {ui->VirtualDrawTree_IC_Cache, ui->Button_All_Cache, ui->Button_None_Cache,
         ui->Button_Zusammenfassung_Cache, ui->Label_Selected_Cache, ui->Label_IC_Found_Cache,
         ui->Label_Occupied_Cache, ui->Label_IC_Bytes_Cache},
        {ui->VirtualDrawTree_IC_Cookies, ui->Button_All_Cookies, ui->Button_None_Cookies,
         ui->Button_Zusammenfassung_Cookies, ui->Label_Selected_Cookies, ui->Label_IC_Found_Cookies,
         ui->Label_Occupied_Cookies, ui->Label_IC_Bytes_Cookies},
        {ui->VirtualDrawTree_IC_History, ui->Button_All_History, ui->Button_None_History,
         ui->Button_Zusammenfassung_History, ui->Label_Selected_History, ui->Label_IC_Found_History,
         ui->Label_Occupied_History, ui->Label_IC_Bytes_History},
    };
    const QSize page = ui->PageControl1->size();
    const int listWidth = std::max(100, page.width() - 24);
    // 52 pixels under the tree are left for the button row and the two counter lines.
    const int listHeight = std::max(60, page.height() - ui->VirtualDrawTree_IC_Cache->y() - 52);
    for (const Row& r : rows) {
        // Each button as wide as its caption in the current language needs, "Alle" and "Keine"
        // alike; what they leave is the counters' room.
        const int pairWidth =
            std::max({kMinListButtonWidth, r.all->sizeHint().width(), r.none->sizeHint().width()});
        r.all->resize(pairWidth, r.all->height());
        r.none->resize(pairWidth, r.none->height());
        r.result->resize(std::max(kMinListButtonWidth, r.result->sizeHint().width()), r.result->height());
        const int right = r.tree->x() + listWidth;
        // The buttons run right to left with 8 pixel gaps, so allX is where the leftmost one
        // starts and the counters end.
        const int allX = right - r.result->width() - 8 - r.none->width() - 8 - r.all->width();
        // Both captions share one width, so the two figures start in one column.
        const int captionWidth = std::max(r.selected->sizeHint().width(), r.occupied->sizeHint().width());
        const int figureX = r.tree->x() + captionWidth + 6;
        // The figures take what is left up to 8 pixels before the buttons, but at least 60.
        const int figureWidth = std::max(60, allX - 8 - figureX);
        // Sizes too wide for the room left of the buttons put the total on a line of its own,
        // and the list gives up that line's height.
        const int secondLine = fitSizeFigures(r.bytes, figureWidth) ? kCounterLineHeight : 0;
        // A two-line size figure takes its extra 16 pixels from the tree.
        r.tree->resize(listWidth, listHeight - secondLine);
        const int top = r.tree->y() + r.tree->height() + 8;
        r.result->move(right - r.result->width(), top);
        r.none->move(r.result->x() - 8 - r.none->width(), top);
        r.all->move(r.none->x() - 8 - r.all->width(), top);
        r.selected->setGeometry(r.tree->x(), top + 2, captionWidth, 18);
        r.occupied->setGeometry(r.tree->x(), top + 18, captionWidth, 18);
        r.found->setGeometry(figureX, top + 2, figureWidth, 18);
        r.bytes->setGeometry(figureX, top + 18, figureWidth, 18 + secondLine);
        // Scaling keeps the columns' proportions while they fill the resized tree.
        scaleColumns(r.tree);
    }
}

// The checked and the total size on one line where that fits the width, else on two lines.
bool TForm_QM4_IC::fitSizeFigures(QLabel* sizes, int width)
{
    QString text = sizes->text();
    // The text is first joined onto one line so the width test measures that form; a label split
    // before would otherwise never be joined again.
    text.replace(QStringLiteral(" /\n"), QStringLiteral(" / "));
    sizes->setText(text);
    // Returns false when one line fits, true when the total went to a second line.
    if (sizes->sizeHint().width() <= width)
        return false;
    text.replace(QStringLiteral(" / "), QStringLiteral(" /\n"));
    sizes->setText(text);
    return true;
}

void TForm_QM4_IC::layoutTextPages()
{
    // The texts flow at the page's width and take the lines they need in the current
    // language; what follows them moves down.
    const int pageWidth = ui->PageControl1->width();
    QLabel* intro = ui->Label_IC_Intro;
    fitHeight(intro, pageWidth - intro->x() - 16);
    placeBelow(ui->Label_IC_Options1, intro, 16);
    ui->Label_IC_Options1->resize(pageWidth - ui->Label_IC_Options1->x() - 16,
                                  ui->Label_IC_Options1->height());
    placeBelow(ui->TarnSTButtonGDIP_Start, ui->Label_IC_Options1, 8);
    placeBelow(ui->TarnSTButtonGDIP_Options, ui->TarnSTButtonGDIP_Start, 4);

    // The keep list's explanation has its own line breaks; it only must not reach past the page.
    QLabel* keepInfo = ui->Label_IC_KeepInfo;
    const int keepWidth = std::min(kKeepInfoWidth, pageWidth - keepInfo->x() - 8);
    // The label never shrinks below its present height.
    keepInfo->resize(keepWidth, std::max(keepInfo->height(), keepInfo->heightForWidth(keepWidth)));

    QLabel* info = ui->Label_IC_ResultInfo;
    fitHeight(info, pageWidth - info->x() - 16);
    QLabel* result = ui->Label_IC_Result;
    placeBelow(result, info, 12);
    fitHeight(result, pageWidth - result->x() - 16);
    placeBelow(ui->Label_IC_Options2, result, 16);
    ui->Label_IC_Options2->resize(pageWidth - ui->Label_IC_Options2->x() - 16,
                                  ui->Label_IC_Options2->height());
    placeBelow(ui->TarnSTButtonGDIP_Delete, ui->Label_IC_Options2, 8);
    placeBelow(ui->TarnSTButtonGDIP_Details, ui->TarnSTButtonGDIP_Delete, 4);
    placeBelow(ui->TarnSTButtonGDIP_NewSearch, ui->TarnSTButtonGDIP_Details, 4);
}

void TForm_QM4_IC::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // F1 opens the help and is not passed to the dialog.
        if (OnHelp)
            OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm_QM4_IC::reject()
{
    // Escape during a run means stop, not leave.
    if (m_busy) {
        // The running loops see the flag and stop; the window stays open.
        m_logic->AbortRequested = true;
        return;
    }
    QDialog::reject();
}

void TForm_QM4_IC::closeEvent(QCloseEvent* event)
{
    // The run's lists must outlive it: a close asked for meanwhile waits for its end.
    if (m_busy) {
        // The close is refused, not queued; it must be asked again once the run ends.
        event->ignore();
        return;
    }
    // Leads to done(), where every way out stores the settings.
    QDialog::closeEvent(event);
}

void TForm_QM4_IC::showEvent(QShowEvent* event)
{
    // Each showing may store the settings once more.
    m_settingsSaved = false;
    QDialog::showEvent(event);
}

void TForm_QM4_IC::done(int result)
{
    if (m_busy) {
        // An end asked for during a run only aborts the run.
        m_logic->AbortRequested = true;
        return;
    }
    // Escape, the title bar's close button and "Beenden" all end here; the settings are
    // written once per showing, whichever came first.
    if (!m_settingsSaved) {
        m_settingsSaved = true;
        // Settings are saved before the dialog ends, while its widgets still hold the user's
        // choices.
        SaveCleanerSettings();
    }
    QDialog::done(result);
}
