/*
 * Builds and runs the main window. It places the automatic, system, Internet Explorer and Firefox
 * settings pages into a page stack with six skinned tab pictures, reads every setting, and keeps
 * an overview page whose three rows show and toggle switches that live on those pages. The
 * overview finds each switch by object name, and which rows it shows depends on whether the target
 * is this computer or a machine folder. Clicks on the tools, menus and task links open modal
 * dialogs or help. Changing the target stores the request and then closes the window, and the
 * close can be refused while a measurement runs.
 */
#include "Form_ORV3.h"

#include "AppContext.h"
#include "AutoPage.h"
#include "BackupsWindow.h"
#include "ChangeJournal.h"
#include "Dialogs.h"
#include "FirefoxPage.h"
#include "Form_ORV3_About.h"
#include "Form_QM4_IC.h"
#include "IEPage.h"
#include "LanguageMenu.h"
#include "LinksAndHelp.h"
#include "Machine.h"
#include "Messages.h"
#include "MtuPage.h"
#include "OverviewPictures.h"
#include "RichText.h"
#include "SystemPage.h"
#include "SystemStore.h"
#include "TCorvexMouseImage3State.h"
#include "TForm_BRT2_HV.h"
#include "TTarnGradientPanel.h"
#include "TTarnLabelGDIP.h"
#include "TTarnUnicodeSTButton.h"
#include "TarnSkin.h"
#include "TarnStyle.h"
#include "TextHelpers.h"
#include "Translation.h"
#include "UserAction.h"
#include "ui_Form_ORV3.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>

using overview_pictures::Kind;

namespace {

// The number of tabs, header messages and tab labels; ShowPage counts pages from 0, while tab()
// and tabLabel() count from 1.
constexpr int kPageCount = 6;

// Maps a 0-based page (0..5) to its header text; the index is not checked, so callers must keep it
// in range.
const QString* headerMessage(int page)
{
    // Holds pointers rather than copies, so each call reads the message's value at that moment,
    // for example after a language switch.
    static const QString* const headers[kPageCount] = {&msg::MESSAGE_HEADER_TAB1, &msg::MESSAGE_HEADER_TAB2,
                                                       &msg::MESSAGE_HEADER_TAB3, &msg::MESSAGE_HEADER_TAB4,
                                                       &msg::MESSAGE_HEADER_TAB5, &msg::MESSAGE_HEADER_TAB6};
    return headers[page];
}

// A skin picture; a missing file leaves the place empty and says so on the console rather
// than ending the program: the window stays usable without its decoration.
QPixmap skinPicture(const QString& skinDir, const QString& name)
{
    // For example a skin folder "/opt/skin" and "logo.png" give "/opt/skin/logo.png".
    const QString path = skinDir + QLatin1Char('/') + name;
    QPixmap picture;
    // Both a missing path and a failed load leave a null pixmap; StackTabs checks for a null
    // normal picture and falls back to the widget's width.
    if (!QFileInfo(path).isFile() || !picture.load(path))
        qWarning("Skin picture missing or unreadable: %s", qPrintable(path));
    return picture;
}

// The page must already have a layout from the form, because this adds the content to it without
// creating one.
void fillPageLayout(QWidget* page, QWidget* content)
{
    page->layout()->addWidget(content);
}

} // namespace

// The numbered steps below depend on their order: texts come before the run-time texts copied from
// them, the skin comes before the tab stacking that measures it, and settings are read before the
// overview shows their state.
Form_ORV3::Form_ORV3(AppContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context), ui(std::make_unique<Ui::Form_ORV3>())
{
    ui->setupUi(this);
    // This is only a first title; RefreshTargetTexts later appends the target.
    setWindowTitle(m_context.AppTitle);
    // The skin is drawn for one size; the window keeps it.
    ui->centralwidget->setFixedSize(ui->Image_Background->size());
    ui->PageControl_Main->setStyleSheet(TarnPageStyleSheet());
    // Links inside the page stack use this dark blue instead of the style's link colour.
    QPalette links = ui->PageControl_Main->palette();
    links.setColor(QPalette::Link, QColor(0x1d, 0x4f, 0x91));
    ui->PageControl_Main->setPalette(links);

    // The settings pages of the other modules take their places in the page stack.
    m_autoPage = new AutoPage(m_context, ui->TabSheet_Automatisch);
    fillPageLayout(ui->TabSheet_Automatisch, m_autoPage);
    m_systemPage = new SystemPage(m_context, ui->TabSheet_System);
    fillPageLayout(ui->TabSheet_System, m_systemPage);
    m_iePage = new IEPage(m_context, ui->TabSheet_IE);
    fillPageLayout(ui->TabSheet_IE, m_iePage);
    m_firefoxPage = new FirefoxPage(m_context, ui->TabSheet_Firefox);
    fillPageLayout(ui->TabSheet_Firefox, m_firefoxPage);
    // The system page receives the address of m_AdapterList while it is still empty, and it sees
    // the list once steps 10 and 11 fill it.
    m_systemPage->setAdapterList(&m_AdapterList);
    // The automatic page receives the other three pages so it can act through them.
    m_autoPage->setPages(m_systemPage, m_iePage, m_firefoxPage);

    // 1. Nothing reacts to the filling of the boxes until creation has finished.
    m_initialised = false;
    // 2. The window's texts in the current language.
    TranslateWindow(TranslationDir(m_context.AppDir), CurrentLanguageFile, this, m_context.dialogs);
    // 3.
    FillConnectionTypes();
    // Accessible names follow the translated captions.
    m_iePage->RefreshTexts();
    m_firefoxPage->RefreshTexts();
    m_systemPage->autoMtuPage()->RefreshTexts();
    // 4. The language menu; a switch refills the run-time texts and the overview.
    BuildLanguageMenu(ui->Sprache1, m_context,
                      {this, [this] { FillConnectionTypes(); },
                       [this] {
                           ResetOverviewDescription();
                           RefreshOverviewStatus();
                           SetupInternetMenu();
                           m_systemPage->RefreshTexts();
                           RefreshTargetTexts();
                           // Texts set at run time that the translation of the window misses.
                           ui->Label_Header->setText(*headerMessage(currentPage()));
                           RetranslateAdapterBoxes(m_systemPage->adapterBox(), m_autoPage->adapterBox());
                           m_systemPage->autoMtuPage()->RefreshTexts();
                           m_iePage->RefreshTexts();
                           m_firefoxPage->RefreshTexts();
                       }});
    SetupInternetMenu();
    // 5. Every settings page starts on its first sub-page.
    ui->PageControl_Main->setCurrentIndex(0);
    // The sub-pages reset here are separate from the main page stack, which the line above sets to
    // its first page.
    m_systemPage->showSubPage(0);
    m_iePage->showSubPage(0);
    m_firefoxPage->showSubPage(0);
    // 6. to 9. The skin.
    LoadSkin();
    StackTabs();
    ApplySkinFonts();
    // The first tab starts in its active picture to match page 0; ShowPage(0) in step 12 sets the
    // same state again.
    tab(1)->showPicture(TCorvexMouseImage3State::Picture::Active);
    // Handles pending events, such as the painting of the skinned tabs, before the settings are
    // read.
    QCoreApplication::processEvents();
    // 10., 11. Every setting is read.
    m_iePage->ComputeUserAgentDefaults();
    // With a system store, the adapters come from it; an empty list only clears the system page's
    // box. Without a store, the list and both boxes are built from the registry.
    if (m_context.systemStore) {
        m_AdapterList = m_context.systemStore->adapters();
        if (m_AdapterList.isEmpty())
            m_systemPage->adapterBox()->clear();
        else
            FillAdapterBoxes(m_AdapterList, m_systemPage->adapterBox(), m_autoPage->adapterBox());
    } else {
        BuildAdapterList(*m_context.registry, m_AdapterList, m_systemPage->adapterBox(),
                         m_autoPage->adapterBox());
    }
    // This reads the MTU of the adapter chosen in the box, so it must come after the boxes are
    // filled.
    m_systemPage->ReadAdapterMtu();
    m_systemPage->ReadSystemSettings();
    m_iePage->ReadIESettings();
    m_firefoxPage->ReadFirefoxSettings();
    // What this computer lacks is shown disabled, with one line saying so.
    if (m_context.target == TargetKind::ThisComputer) {
        m_ieAbsent = new QLabel(ui->TabSheet_IE);
        m_ieAbsent->setObjectName(QStringLiteral("Label_IE_Absent"));
        m_ieAbsent->setTextFormat(Qt::PlainText);
        m_ieAbsent->setWordWrap(true);
        m_ieAbsent->setStyleSheet(QStringLiteral("color: #5a6473; font-style: italic;"));
        // The notice goes on top only when the IE sheet's layout is a box layout; otherwise the
        // label is created but not placed in the layout.
        if (auto* box = qobject_cast<QBoxLayout*>(ui->TabSheet_IE->layout()))
            box->insertWidget(0, m_ieAbsent);
        m_iePage->setEnabled(false);
    }
    // This also gives m_ieAbsent its text, which is set nowhere else.
    RefreshTargetTexts();
    // 12.
    ShowPage(0);
    // 13.
    m_initialised = true;
    RefreshOverviewStatus();
    // 14.
    m_systemPage->autoMtuPage()->ShowStartHint();

    // Tab k opens page k-1; for example the third tab picture shows page 2.
    for (int k = 1; k <= kPageCount; ++k)
        connect(tab(k), &QAbstractButton::clicked, this, [this, k] { ShowPage(k - 1); });
    // Both adapter boxes lead to the same handler, which re-reads the MTU for the system page's
    // chosen adapter.
    connect(m_systemPage->adapterBox(), &QComboBox::currentIndexChanged, this,
            &Form_ORV3::ComboBox_AdapterChange);
    connect(m_autoPage->adapterBox(), &QComboBox::currentIndexChanged, this,
            &Form_ORV3::ComboBox_AdapterChange);
    // After any page applies its settings, the overview re-reads the switches, so its status texts
    // and pictures follow the pages.
    connect(m_systemPage, &SystemPage::settingsApplied, this, &Form_ORV3::RefreshOverviewStatus);
    connect(m_autoPage, &AutoPage::settingsApplied, this, &Form_ORV3::RefreshOverviewStatus);
    connect(m_iePage, &IEPage::settingsApplied, this, &Form_ORV3::RefreshOverviewStatus);
    connect(m_firefoxPage, &FirefoxPage::settingsApplied, this, &Form_ORV3::RefreshOverviewStatus);

    // The overview's rows.
    const std::array<OverviewRow, 3> rows = overviewRows();
    for (int i = 0; i < 3; ++i) {
        const OverviewRow row = rows[i];
        connect(descriptionLabel(i), &QAbstractButton::clicked, this,
                [this, row] { OverviewDescriptionClick(row); });
        connect(statusButton(i), &QAbstractButton::clicked, this, [this, row] { OverviewStatusClick(row); });
        // The status pictures are labels, which have no clicked signal; eventFilter turns a mouse
        // release on them into a click on the status.
        statusImage(i)->installEventFilter(this);
        statusImage(i)->setCursor(Qt::PointingHandCursor);
    }
    ui->Image_Uebersicht_Head->setPixmap(overview_pictures::Draw(Kind::HeadInfo, 48));
    // The highlight bar appears only after a description is clicked and hides again on a language
    // switch.
    ui->GradientPanel_Uebersicht_Highlight->hide();
    ui->GradientPanel_Uebersicht_Highlight->setColorFrom(QColor(0xd4, 0xec, 0xfa));
    ui->GradientPanel_Uebersicht_Highlight->setColorTo(QColor(0xf1, 0xf8, 0xfd));
    ui->GradientPanel_Uebersicht_Highlight->setBorderColor(QColor(0x8c, 0xc4, 0xe6));
    ui->GradientPanel_Uebersicht_Highlight->setHorizontal(true);
    ui->Shape_Uebersicht_Background->setColorFrom(QColor(0xff, 0xff, 0xff));
    ui->Shape_Uebersicht_Background->setColorTo(QColor(0xf2, 0xf6, 0xfa));
    // The background shape goes beneath every sibling so the rows and the highlight draw above it.
    ui->Shape_Uebersicht_Background->lower();

    // "Aufgaben".
    const QIcon arrow(overview_pictures::Draw(Kind::TaskArrow, 16));
    // The numbers are ShowPage's 0-based page indices.
    const std::pair<QAbstractButton*, int> taskPages[] = {{ui->AdvGlowButton_Uebersicht_Auto, 1},
                                                          {ui->AdvGlowButton_Uebersicht_System, 2},
                                                          {ui->AdvGlowButton_Uebersicht_IE, 3},
                                                          {ui->AdvGlowButton_Uebersicht_Firefox, 4}};
    // Only these four open pages; the other three arrow buttons below are connected to their tools
    // further down.
    for (const auto& [button, page] : taskPages)
        connect(button, &QAbstractButton::clicked, this, [this, page] { ShowPage(page); });
    for (QAbstractButton* button : QList<QAbstractButton*>{
             ui->AdvGlowButton_Uebersicht_Auto, ui->AdvGlowButton_Uebersicht_System,
             ui->AdvGlowButton_Uebersicht_IE, ui->AdvGlowButton_Uebersicht_Firefox,
             ui->AdvGlowButton_Uebersicht_HostsChecker, ui->AdvGlowButton_Uebersicht_InternetCleaner,
             ui->AdvGlowButton_Uebersicht_SpeedTest})
        button->setIcon(arrow);

    // The tools: the picture, the heading and the link in the text all open the tool, as do
    // the overview's task links.
    for (QAbstractButton* heading :
         QList<QAbstractButton*>{ui->Label_Tools_HostsChecker, ui->Label_Tools_InternetCleaner,
                                 ui->Label_Tools_SpeedTest, ui->Label_Tools_Backups}) {
        QFont font = heading->font();
        font.setBold(true);
        // A 15% increase, for example 10 pt becomes 11.5 pt.
        font.setPointSizeF(font.pointSizeF() * 1.15);
        heading->setFont(font);
    }
    ui->Image_Tools_HostsChecker->setIcon(QIcon(overview_pictures::Draw(Kind::ToolHosts, 56)));
    ui->Image_Tools_InternetCleaner->setIcon(QIcon(overview_pictures::Draw(Kind::ToolCleaner, 56)));
    ui->Image_Tools_SpeedTest->setIcon(QIcon(overview_pictures::Draw(Kind::ToolSpeedTest, 56)));
    // Each entry pairs the buttons that open one tool with the member function they call, so the
    // picture, the heading and the overview link all share one connection each.
    const std::pair<QList<QAbstractButton*>, void (Form_ORV3::*)()> tools[] = {
        {{ui->Image_Tools_HostsChecker, ui->Label_Tools_HostsChecker,
          ui->AdvGlowButton_Uebersicht_HostsChecker},
         &Form_ORV3::OpenHostsChecker},
        {{ui->Image_Tools_InternetCleaner, ui->Label_Tools_InternetCleaner,
          ui->AdvGlowButton_Uebersicht_InternetCleaner},
         &Form_ORV3::OpenInternetCleaner},
        {{ui->Image_Tools_SpeedTest, ui->Label_Tools_SpeedTest, ui->AdvGlowButton_Uebersicht_SpeedTest},
         &Form_ORV3::OpenSpeedTest}};
    for (const auto& [buttons, open] : tools)
        for (QAbstractButton* button : buttons)
            connect(button, &QAbstractButton::clicked, this, open);
    // linkActivated carries the link's text, which the slots do not take; any link in the
    // description opens the tool.
    connect(ui->Label_Tools_HostsChecker_Desc, &QLabel::linkActivated, this, &Form_ORV3::OpenHostsChecker);
    connect(ui->Label_Tools_InternetCleaner_Desc, &QLabel::linkActivated, this,
            &Form_ORV3::OpenInternetCleaner);
    connect(ui->Label_Tools_SpeedTest_Desc, &QLabel::linkActivated, this, &Form_ORV3::OpenSpeedTest);

    // F10 opens the menu bar from the keyboard, as on Windows.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { ui->MainMenu1->setActiveAction(ui->Datei1->menuAction()); });
    // Quitting goes through close(), so closeEvent can still refuse it while a measurement runs.
    connect(ui->Beenden1, &QAction::triggered, this, &QWidget::close);
    connect(ui->DieserComputer1, &QAction::triggered, this, &Form_ORV3::ChooseThisComputer);
    connect(ui->Maschinenordner1, &QAction::triggered, this, &Form_ORV3::ChooseMachineFolder);
    connect(ui->Sicherungen1, &QAction::triggered, this, &Form_ORV3::OpenBackups);
    ui->Image_Tools_Backups->setIcon(QIcon(overview_pictures::Draw(Kind::ToolBackups, 56)));
    for (QAbstractButton* button : QList<QAbstractButton*>{ui->Image_Tools_Backups, ui->Label_Tools_Backups})
        connect(button, &QAbstractButton::clicked, this, &Form_ORV3::OpenBackups);
    connect(ui->Label_Tools_Backups_Desc, &QLabel::linkActivated, this, &Form_ORV3::OpenBackups);

    // "Internet": each entry opens its page of the maker's site; the update entry runs the hidden
    // "Programm-Update" button, which chooses how the update is fetched.
    const std::pair<QAction*, const char*> linkTargets[] = {
        {ui->IM_Recommend, "friend"}, {ui->IM_Homepage, "homepage"}, {ui->IM_Products, "products"},
        {ui->IM_Support, "support"},  {ui->IM_offer, "advertising"}, {ui->IM_Newsletter, "newsletter"},
        {ui->IM_MyArea, "myarea"}};
    for (const auto& [entry, target] : linkTargets)
        connect(entry, &QAction::triggered, this,
                [this, target] { OpenLinkTarget(m_context, QString::fromLatin1(target)); });
    // The menu entry clicks the button instead of calling RunUpdateChoice itself, so the update
    // choice runs from one connection.
    connect(ui->IM_Update, &QAction::triggered, ui->Button_UpdateNow, &QAbstractButton::click);
    connect(ui->Button_UpdateNow, &QAbstractButton::clicked, this,
            [this] { RunUpdateChoice(m_context, this); });
    connect(ui->Hilfe2, &QAction::triggered, this, &Form_ORV3::FormHelp);
    ui->Hilfe2->setShortcut(QKeySequence(Qt::Key_F1));
    // WindowShortcut makes F1 work from any widget in this window, not only from the menu.
    ui->Hilfe2->setShortcutContext(Qt::WindowShortcut);
    connect(ui->UeberdieSoftware1, &QAction::triggered, this, &Form_ORV3::OpenAbout);
}

// Defined here, where the generated form's header is included, so the owning pointer deletes a
// complete type.
Form_ORV3::~Form_ORV3() = default;

// k counts from 1 to 6; any other value gives nullptr, and no caller here checks for it.
TCorvexMouseImage3State* Form_ORV3::tab(int k) const
{
    switch (k) {
    case 1:
        return ui->Image_Tab1;
    case 2:
        return ui->Image_Tab2;
    case 3:
        return ui->Image_Tab3;
    case 4:
        return ui->Image_Tab4;
    case 5:
        return ui->Image_Tab5;
    case 6:
        return ui->Image_Tab6;
    default:
        return nullptr;
    }
}

// k must lie between 1 and 6; there is no range check before the array is indexed.
static TTarnLabelGDIP* tabLabel(Ui::Form_ORV3& ui, int k)
{
    TTarnLabelGDIP* labels[] = {ui.Label_Tab1, ui.Label_Tab2, ui.Label_Tab3,
                                ui.Label_Tab4, ui.Label_Tab5, ui.Label_Tab6};
    return labels[k - 1];
}

// Tab k takes its three pictures from the files Tab<k>_normal.png, Tab<k>_hover.png and
// Tab<k>_active.png; for example k=2 uses "Tab2_hover.png".
void Form_ORV3::LoadSkin()
{
    const QString& skin = m_context.SkinDir;
    ui->Image_Background->setPixmap(skinPicture(skin, QStringLiteral("Background.png")));
    // The background goes beneath every sibling, and each tab is raised above it.
    ui->Image_Background->lower();
    ui->Image_Logo->setPixmap(skinPicture(skin, QStringLiteral("logo.png")));
    for (int k = 1; k <= kPageCount; ++k) {
        const QString base = QStringLiteral("Tab%1_").arg(k);
        tab(k)->setPictures(skinPicture(skin, base + QStringLiteral("normal.png")),
                            skinPicture(skin, base + QStringLiteral("hover.png")),
                            skinPicture(skin, base + QStringLiteral("active.png")));
        tab(k)->showPicture(TCorvexMouseImage3State::Picture::Normal);
        tab(k)->raise();
    }
}

// Tabs 2 to 5 each move directly below the one before, keeping their x; tab 6 goes one pixel
// lower. For example, tab 1 at y=100 with height 40 puts tab 2 at y=140, and tab 5 at y=260 puts
// tab 6 at y=301.
void Form_ORV3::StackTabs()
{
    for (int k = 1; k <= 4; ++k)
        tab(k + 1)->move(tab(k + 1)->x(), tab(k)->y() + tab(k)->height());
    tab(6)->move(tab(6)->x(), tab(5)->y() + tab(5)->height() + 1);
    for (int k = 1; k <= kPageCount; ++k) {
        TTarnLabelGDIP* label = tabLabel(*ui, k);
        label->raise();
        // The label takes the normal picture's width; when that picture failed to load, it takes
        // the tab widget's width.
        const int width = tab(k)->picture(TCorvexMouseImage3State::Picture::Normal).isNull()
                              ? tab(k)->width()
                              : tab(k)->picture(TCorvexMouseImage3State::Picture::Normal).width();
        // The label starts at x 0 and ends 2 pixels above its tab's bottom; for example a tab at
        // y=140 with height 40 and a label 16 high gives a label at y=162.
        label->setGeometry(0, tab(k)->y() + tab(k)->height() - label->height() - 2, width, label->height());
        // The label lies over its tab; clicks go through to the picture.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void Form_ORV3::ApplySkinFonts()
{
    // An empty font name or a size of 0 or less keeps the widget's own family or size, so a skin
    // file that lacks an entry changes nothing.
    const auto fontOf = [](const SkinFont& skinFont, QFont font) {
        if (!skinFont.FontName.isEmpty())
            font.setFamily(skinFont.FontName);
        if (skinFont.FontSize > 0)
            font.setPointSize(skinFont.FontSize);
        return font;
    };
    const SkinFont header = ReadSkinFont(m_context.SkinDir, QStringLiteral("MainWindow_HeaderFont"));
    const SkinFont shadow = ReadSkinFont(m_context.SkinDir, QStringLiteral("MainWindow_HeaderFontSHADOW"));
    QFont headerFont = fontOf(header, ui->Label_Header->font());
    headerFont.setBold(true);
    ui->Label_Header->setFont(headerFont);
    ui->Label_Header->setTextColor(header.Color);
    QColor shadowColor = shadow.Color;
    // 160 of 255 makes the header's shadow partly transparent, about 63% opaque.
    shadowColor.setAlpha(160);
    ui->Label_Header->setShadowColor(shadowColor);
    ui->Label_Header->setShadowOffset(1);

    const SkinFont tabFont = ReadSkinFont(m_context.SkinDir, QStringLiteral("MainWindow_TabFont"));
    for (int k = 1; k <= kPageCount; ++k) {
        TTarnLabelGDIP* label = tabLabel(*ui, k);
        QFont font = fontOf(tabFont, label->font());
        font.setBold(true);
        label->setFont(font);
        label->setTextColor(tabFont.Color);
        // The tab labels use a fixed black shadow at alpha 120; the skin's shadow entry is read
        // only for the header.
        label->setShadowColor(QColor(0, 0, 0, 120));
    }
}

// Called at the end of RefreshOverviewStatus, so the accessible names follow each refresh,
// including the one after a language switch.
void Form_ORV3::UpdateTabCaptions()
{
    // Pictures speak to screen readers with the words shown beside them, in the current language.
    for (int k = 1; k <= kPageCount; ++k)
        tab(k)->setCaption(tabLabel(*ui, k)->text());
    ui->Image_Tools_HostsChecker->setAccessibleName(ui->Label_Tools_HostsChecker->text());
    ui->Image_Tools_InternetCleaner->setAccessibleName(ui->Label_Tools_InternetCleaner->text());
    ui->Image_Tools_SpeedTest->setAccessibleName(ui->Label_Tools_SpeedTest->text());
}

void Form_ORV3::ResetOverviewDescription()
{
    // A new language brings back the description box's hint; the row highlight goes with it.
    ui->GradientPanel_Uebersicht_Highlight->hide();
    // This puts back the head picture shown at start, in place of the one for the last clicked
    // row.
    ui->Image_Uebersicht_Head->setPixmap(overview_pictures::Draw(Kind::HeadInfo, 48));
}

int Form_ORV3::currentPage() const
{
    return ui->PageControl_Main->currentIndex();
}

void Form_ORV3::ShowPage(int n)
{
    // An index outside 0..5 changes nothing.
    if (n < 0 || n >= kPageCount)
        return;
    // The tab about to be disabled hands its focus on itself; otherwise Qt passes it on as if
    // Tab had been pressed and a mouse user would see the keyboard mark.
    if (TCorvexMouseImage3State* current = tab(n + 1); current->hasFocus()) {
        const bool keyboard = current->hasKeyboardFocus();
        // Focus moves to the next tab, or to the one before when the last tab is chosen; for
        // example n=0 focuses tab 2 and n=5 focuses tab 5.
        tab(n + 1 == kPageCount ? n : n + 2)->setFocus(keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
    }
    for (int k = 1; k <= kPageCount; ++k) {
        const bool current = k == n + 1;
        // The tab of the shown page is disabled, so it cannot be clicked again; all others are
        // enabled.
        tab(k)->setEnabled(!current);
        tab(k)->showPicture(current ? TCorvexMouseImage3State::Picture::Active
                                    : TCorvexMouseImage3State::Picture::Normal);
    }
    // Handles pending events, such as repainting the tab pictures, before the header and page
    // change.
    QCoreApplication::processEvents();
    ui->Label_Header->setText(*headerMessage(n));
    ui->PageControl_Main->setCurrentIndex(n);
}

void Form_ORV3::FillConnectionTypes()
{
    // These children are found by object name; when one is missing, its text is not copied and no
    // error is raised.
    if (auto* ieReset = m_iePage->findChild<QPushButton*>(QStringLiteral("AdvGlowButton_Reset_IE"))) {
        m_autoPage->resetButton()->setText(ieReset->text());
        m_autoPage->resetButton()->setToolTip(ieReset->toolTip());
    }
    if (auto* adapterLabel = m_systemPage->findChild<QLabel*>(QStringLiteral("Label_Adapter")))
        adapterLabel->setText(m_autoPage->adapterLabel()->text());
    m_autoPage->fillConnectionTypes();
}

void Form_ORV3::ComboBox_AdapterChange()
{
    // Ignores changes in the adapter boxes until construction ends.
    if (!m_initialised)
        return;
    m_systemPage->ReadAdapterMtu();
}

// The three rows by slot: this computer gets window scaling, SACK and MTU probing; a machine
// folder gets QoS, admin shares and Alexa.
std::array<Form_ORV3::OverviewRow, 3> Form_ORV3::overviewRows() const
{
    if (m_context.target == TargetKind::ThisComputer)
        return {OverviewRow::WindowScaling, OverviewRow::Sack, OverviewRow::MtuProbing};
    return {OverviewRow::QoS, OverviewRow::Admin, OverviewRow::Alexa};
}

// Returns the row's slot, or -1 when the current target does not show it; for example with this
// computer as the target Sack gives 1 and QoS gives -1.
int Form_ORV3::overviewSlot(OverviewRow row) const
{
    const std::array<OverviewRow, 3> rows = overviewRows();
    for (int i = 0; i < 3; ++i)
        if (rows[i] == row)
            return i;
    return -1;
}

// The widgets are named after the machine-folder rows but serve as slots 0..2 for either target;
// RefreshTargetTexts gives them this computer's texts. The slot must lie between 0 and 2.
QAbstractButton* Form_ORV3::descriptionLabel(int slot) const
{
    QAbstractButton* const labels[] = {ui->Label_Uebersicht_QoS, ui->Label_uebersicht_Admin,
                                       ui->Label_uebersicht_Alexa};
    return labels[slot];
}

QAbstractButton* Form_ORV3::statusButton(int slot) const
{
    QAbstractButton* const buttons[] = {ui->Label_Uebersicht_QoS_Status, ui->Label_Uebersicht_Admin_Status,
                                        ui->Label_Uebersicht_Alexa_Status};
    return buttons[slot];
}

QLabel* Form_ORV3::statusImage(int slot) const
{
    QLabel* const images[] = {ui->Image_Uebersicht_QoS_Status, ui->Image_Uebersicht_Admin_Status,
                              ui->Image_Uebersicht_Alexa_Status};
    return images[slot];
}

// Starts with the Alexa name as the default. Alexa's box is searched on the IE page, every other
// box on the system page. A box not found gives nullptr, which RefreshOverviewStatus reads as
// unchecked.
QAbstractButton* Form_ORV3::overviewCheckBox(OverviewRow row) const
{
    const char* name = "CheckBox_Alexa";
    switch (row) {
    case OverviewRow::QoS:
        name = "CheckBox_Network_NonBestEffortLimit";
        break;
    case OverviewRow::Admin:
        name = "CheckBox_Network_AutoShareWks";
        break;
    case OverviewRow::Alexa:
        return m_iePage->findChild<QAbstractButton*>(QLatin1String(name));
    case OverviewRow::WindowScaling:
        name = "CheckBox_Tcp1323Opts";
        break;
    case OverviewRow::Sack:
        name = "CheckBox_SackOpts";
        break;
    case OverviewRow::MtuProbing:
        name = "CheckBox_PMTU_BlackHole";
        break;
    }
    return m_systemPage->findChild<QAbstractButton*>(QLatin1String(name));
}

// Rebuilds the figures and the three status rows from the pages' current controls, so it has to
// run again after any change to those controls.
void Form_ORV3::RefreshOverviewStatus()
{
    ui->Label_Info_Adapter_Value->setText(QString::number(m_AdapterList.size()));
    const SystemControls system = m_systemPage->controls();
    ui->Label_Info_TTL_Value->setText(QString::number(system.SpinEdit_TTL));
    // With the limit enabled and set to 20 this shows "20%"; with it disabled it shows "0%"
    // whatever the spin box holds.
    ui->Label_Info_QoS_Value->setText(system.CheckBox_Network_NonBestEffortLimit
                                          ? QString::number(system.AdvSpinEdit_Network_NonBestEffortLimit) +
                                                QLatin1Char('%')
                                          : QStringLiteral("0%"));
    // A computer without the reservation has no bandwidth to show for it.
    const bool qos = m_systemPage->store().has(SystemFeature::QosReservation);
    ui->Label_Info_QoS->setVisible(qos);
    ui->Label_Info_QoS_Value->setVisible(qos);

    const QPixmap good = overview_pictures::Draw(Kind::StatusGood, 18);
    const QPixmap bad = overview_pictures::Draw(Kind::StatusBad, 18);
    const std::array<OverviewRow, 3> rows = overviewRows();
    for (int i = 0; i < 3; ++i) {
        const OverviewRow row = rows[i];
        const QAbstractButton* box = overviewCheckBox(row);
        const bool on = box && box->isChecked();
        const bool present = overviewRowPresent(row);
        statusButton(i)->setEnabled(present);
        statusImage(i)->setEnabled(present);
        // Absent rows are disabled, show the absence text and carry no picture.
        if (!present) {
            statusButton(i)->setText(msg::MESSAGE_ABSENT);
            statusButton(i)->setToolTip(msg::MESSAGE_NOT_ON_THIS_COMPUTER);
            statusButton(i)->setAccessibleName(descriptionLabel(i)->text() + QStringLiteral(": ") +
                                               statusButton(i)->text());
            statusImage(i)->clear();
            statusImage(i)->setAccessibleName(statusButton(i)->text());
            continue;
        }
        // The Windows rows are switches the program advises against; this computer's rows are
        // ones it advises to keep on.
        const bool advised =
            row == OverviewRow::WindowScaling || row == OverviewRow::Sack || row == OverviewRow::MtuProbing
                ? on
                : !on;
        statusButton(i)->setText(on ? msg::MESSAGE_ACTIVE : msg::MESSAGE_DEACTIVE);
        statusButton(i)->setToolTip(QString());
        statusButton(i)->setAccessibleName(descriptionLabel(i)->text() + QStringLiteral(": ") +
                                           statusButton(i)->text());
        statusImage(i)->setPixmap(advised ? good : bad);
        statusImage(i)->setAccessibleName(statusButton(i)->text());
    }
    UpdateTabCaptions();
}

// Gives the row's caption as it is shown now, or an empty text when the row is not shown;
// OverviewStatusClick uses it to name the change session.
QString Form_ORV3::descriptionOf(OverviewRow row) const
{
    const int slot = overviewSlot(row);
    return slot >= 0 ? descriptionLabel(slot)->text() : QString();
}

// QoS and admin shares depend on features of the system store, Alexa needs a machine folder, and
// the remaining three rows need this computer.
bool Form_ORV3::overviewRowPresent(OverviewRow row) const
{
    switch (row) {
    case OverviewRow::QoS:
        return m_systemPage->store().has(SystemFeature::QosReservation);
    case OverviewRow::Admin:
        return m_systemPage->store().has(SystemFeature::AdminShares);
    case OverviewRow::Alexa:
        return m_context.target == TargetKind::MachineFolder;
    case OverviewRow::WindowScaling:
    case OverviewRow::Sack:
    case OverviewRow::MtuProbing:
        break;
    }
    return m_context.target == TargetKind::ThisComputer;
}

// Sets the menu check, the title, the target line and this computer's wording to match
// m_context.target; run at start and after each language switch.
void Form_ORV3::RefreshTargetTexts()
{
    const bool thisComputer = m_context.target == TargetKind::ThisComputer;
    ui->DieserComputer1->setChecked(thisComputer);
    // The title and the overview say which computer is being tuned.
    const QString folder =
        m_context.machine ? QDir::toNativeSeparators(m_context.machine->folder()) : QString();
    if (thisComputer) {
        setWindowTitle(m_context.AppTitle + QStringLiteral(" – ") + msg::MESSAGE_TARGET_THIS_COMPUTER);
        ui->Label_Info_Target_Value->setText(msg::MESSAGE_TARGET_THIS_COMPUTER);
        ui->Label_Info_Target_Value->setToolTip(QString());
    } else {
        setWindowTitle(m_context.AppTitle + QStringLiteral(" – ") +
                       ReplaceAllText(msg::MESSAGE_TARGET_MACHINE, QStringLiteral("%1"), folder));
        // The target line shows only the folder's last name, cut in the middle to fit 140 pixels,
        // while the title shows the substituted full path and the tooltip holds the full folder.
        const QString name = QFontMetrics(ui->Label_Info_Target_Value->font())
                                 .elidedText(QDir(folder).dirName(), Qt::ElideMiddle, 140);
        ui->Label_Info_Target_Value->setText(
            ReplaceAllText(msg::MESSAGE_TARGET_MACHINE, QStringLiteral("%1"), name));
        ui->Label_Info_Target_Value->setToolTip(richtext::PlainToolTip(folder));
    }
    // Plain text makes a folder name containing markup show as written.
    ui->Label_Info_Target_Value->setTextFormat(Qt::PlainText);
    ui->Label_Info_Target_Value->setAccessibleName(ui->Label_Info_Target->text() + QLatin1Char(' ') +
                                                   ui->Label_Info_Target_Value->text());
    if (m_ieAbsent)
        m_ieAbsent->setText(msg::MESSAGE_NOT_ON_THIS_COMPUTER);
    ui->Image_Tools_Backups->setAccessibleName(ui->Label_Tools_Backups->text());

    // This computer's words where the design names Windows; the export writes the design's own.
    if (!thisComputer || TranslationExportMode)
        return;
    const std::pair<QAbstractButton*, const QString*> rowTexts[] = {
        {descriptionLabel(0), &msg::MESSAGE_UEBERSICHT_WINDOWSCALING},
        {descriptionLabel(1), &msg::MESSAGE_UEBERSICHT_SACK},
        {descriptionLabel(2), &msg::MESSAGE_UEBERSICHT_MTUPROBING}};
    for (const auto& [label, text] : rowTexts) {
        label->setText(*text);
        label->setAccessibleName(*text);
    }
    // Each radio button is found by object name on the system page; one that is missing is
    // skipped.
    const std::pair<const char*, const QString*> systemTexts[] = {
        {"RadioButton_MTU1", &msg::MESSAGE_SYSTEM_DECIDES_MTU},
        {"RadioButton_RWIN1", &msg::MESSAGE_SYSTEM_DECIDES_RWIN},
        {"RadioButton_TTL1", &msg::MESSAGE_SYSTEM_DECIDES_TTL}};
    for (const auto& [name, text] : systemTexts) {
        if (auto* button = m_systemPage->findChild<QAbstractButton*>(QLatin1String(name))) {
            button->setText(*text);
            button->setAccessibleName(*text);
        }
    }
    // The reservation's explanation speaks of Windows; the page says the setting is absent.
    if (auto* qosInfo = m_systemPage->findChild<QLabel*>(QStringLiteral("Label_QoS_Info")))
        qosInfo->setVisible(m_systemPage->store().has(SystemFeature::QosReservation));
}

// When the target is already this computer, the menu entry is checked again in case the click
// unchecked it, and nothing closes.
void Form_ORV3::ChooseThisComputer()
{
    if (m_context.target == TargetKind::ThisComputer) {
        ui->DieserComputer1->setChecked(true);
        return;
    }
    requestTarget({TargetKind::ThisComputer, QString()});
}

// The dialog starts in the current machine folder, or in the home folder when there is none. Its
// title is the menu text without "...".
void Form_ORV3::ChooseMachineFolder()
{
    const QString start = m_context.machine ? m_context.machine->folder() : QDir::homePath();
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    const QString folder =
        dialogs.existingFolder(this, ui->Maschinenordner1->text().remove(QStringLiteral("...")), start);
    // An empty result means the dialog was cancelled.
    if (folder.isEmpty())
        return;
    const QString chosen = QDir(folder).absolutePath();
    // Choosing the folder already in use changes nothing.
    if (m_context.target == TargetKind::MachineFolder && m_context.machine &&
        QDir(chosen) == QDir(m_context.machine->folder()))
        return;
    requestTarget({TargetKind::MachineFolder, chosen});
}

// The request is kept only when the window actually closes; when closeEvent refuses, it is reset.
void Form_ORV3::requestTarget(const TargetRequest& request)
{
    m_requestedTarget = request;
    // Closing asks a running measurement first; a window that stays open keeps its target.
    if (!close())
        m_requestedTarget.reset();
}

// Runs modally; the connection lives only as long as the dialog.
void Form_ORV3::OpenBackups()
{
    BackupsWindow backups(m_context, this);
    // After a restore every page re-reads its settings before the overview refreshes, so the
    // overview shows what was put back.
    connect(&backups, &BackupsWindow::restored, this, [this] {
        // What a restore put back shows on every page at once.
        m_systemPage->ReadAdapterMtu();
        m_systemPage->ReadSystemSettings();
        m_iePage->ReadIESettings();
        m_firefoxPage->ReadFirefoxSettings();
        RefreshOverviewStatus();
    });
    backups.exec();
}

// Toggles the row's switch, applies it, and refreshes the overview from the page's controls.
void Form_ORV3::OverviewStatusClick(OverviewRow row)
{
    const int slot = overviewSlot(row);
    // Does nothing for a row the current target does not show or that this computer lacks.
    if (slot < 0 || !overviewRowPresent(row))
        return;
    const bool kernelRow =
        row == OverviewRow::WindowScaling || row == OverviewRow::Sack || row == OverviewRow::MtuProbing;
    // The three kernel rows need mayChangeSystem; without it only a warning appears and nothing
    // changes.
    if (kernelRow && !m_context.mayChangeSystem) {
        platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
        dialogs.messageBox(this, msg::MESSAGE_NEED_ROOT, m_context.AppTitle, platform::MsgIcon::Warning);
        return;
    }
    // The new state comes from the button's text: a button that shows the deactivated text turns
    // the switch on, and any other text turns it off.
    const bool on = statusButton(slot)->text() == msg::MESSAGE_DEACTIVE;
    statusButton(slot)->setText(on ? msg::MESSAGE_ACTIVE : msg::MESSAGE_DEACTIVE);
    switch (row) {
    case OverviewRow::QoS:
    case OverviewRow::Admin:
    case OverviewRow::WindowScaling:
    case OverviewRow::Sack:
    case OverviewRow::MtuProbing: {
        SystemControls controls = m_systemPage->controls();
        if (row == OverviewRow::QoS)
            controls.CheckBox_Network_NonBestEffortLimit = on;
        else if (row == OverviewRow::Admin)
            controls.CheckBox_Network_AutoShareWks = on;
        else if (row == OverviewRow::WindowScaling)
            controls.CheckBox_Tcp1323Opts = on;
        else if (row == OverviewRow::Sack)
            controls.CheckBox_SackOpts = on;
        else
            controls.CheckBox_PMTU_BlackHole = on;
        // The controls are written back to the page first, because the Apply methods below work
        // from the page's current state.
        m_systemPage->setControls(controls);
        // The session stays open until the end of this case block, so whatever the apply writes
        // falls inside it, under the row's caption.
        ChangeSession session(m_context.journal, descriptionOf(row));
        runUserAction(m_context, this, [&] {
            if (row == OverviewRow::QoS)
                m_systemPage->ApplyQosSetting();
            else if (row == OverviewRow::Admin)
                m_systemPage->ApplyAdminShares();
            else
                m_systemPage->ApplySystemSettings();
        });
        break;
    }
    case OverviewRow::Alexa:
        // The page writes only while its box is enabled and shows a refusal itself.
        m_iePage->SwitchAlexa(on);
        break;
    }
    // The status is read again from the check boxes, so the text set above is replaced by what the
    // page now holds, whether the apply succeeded or not.
    RefreshOverviewStatus();
}

void Form_ORV3::OverviewDescriptionClick(OverviewRow row)
{
    // A row the current target does not show is ignored.
    const int slot = overviewSlot(row);
    if (slot < 0)
        return;
    QAbstractButton* label = descriptionLabel(slot);
    const QString* text = nullptr;
    // QoS keeps this default; each other row sets its own heading picture.
    Kind heading = Kind::HeadQos;
    switch (row) {
    case OverviewRow::QoS:
        text = &msg::MESSAGE_UEBERSICHT_QOS_TEXT;
        break;
    case OverviewRow::Admin:
        text = &msg::MESSAGE_UEBERSICHT_ADMIN_TEXT;
        heading = Kind::HeadAdmin;
        break;
    case OverviewRow::Alexa:
        text = &msg::MESSAGE_UEBERSICHT_ALEXA_TEXT;
        heading = Kind::HeadAlexa;
        break;
    case OverviewRow::WindowScaling:
        text = &msg::MESSAGE_UEBERSICHT_WINDOWSCALING_TEXT;
        heading = Kind::HeadWindowScaling;
        break;
    case OverviewRow::Sack:
        text = &msg::MESSAGE_UEBERSICHT_SACK_TEXT;
        heading = Kind::HeadSack;
        break;
    case OverviewRow::MtuProbing:
        text = &msg::MESSAGE_UEBERSICHT_MTUPROBING_TEXT;
        heading = Kind::HeadMtuProbing;
        break;
    }
    TTarnGradientPanel* bar = ui->GradientPanel_Uebersicht_Highlight;
    // The bar sits at x 6 and 3 pixels above the label; for example a label at y=120 puts it at
    // y=117.
    bar->move(6, label->y() - 3);
    bar->show();
    // The bar goes beneath the row widgets, and then the background goes beneath the bar, so the
    // bar stays visible behind the row's texts.
    bar->lower();
    ui->Shape_Uebersicht_Background->lower();
    ui->Label_Uebersicht_Description->setText(*text);
    ui->Image_Uebersicht_Head->setPixmap(overview_pictures::Draw(heading, 48));
    ui->Image_Uebersicht_Head->show();
}

bool Form_ORV3::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release on one of the status pictures counts as a click on that row's status, and
    // the event is consumed.
    if (event->type() == QEvent::MouseButtonRelease) {
        const std::array<OverviewRow, 3> rows = overviewRows();
        for (int i = 0; i < 3; ++i)
            if (watched == statusImage(i)) {
                OverviewStatusClick(rows[i]);
                return true;
            }
    }
    // Every other event takes the normal path.
    return QMainWindow::eventFilter(watched, event);
}

void Form_ORV3::OpenAbout()
{
    // Each of these dialogs is modal and lives only until exec() returns.
    Form_ORV3_About about(m_context, this);
    about.exec();
}

void Form_ORV3::OpenHostsChecker()
{
    TForm_BRT2_HV checker(m_context, this);
    // The checker asks for help through a signal that carries the topic.
    connect(&checker, &TForm_BRT2_HV::HelpRequested, this,
            [this](const QString& topic) { OpenHelpTopic(m_context, topic); });
    checker.exec();
}

void Form_ORV3::OpenInternetCleaner()
{
    TForm_QM4_IC cleaner(m_context, nullptr, this);
    // The cleaner's help always opens the "ic" topic.
    cleaner.OnHelp = [this] { OpenHelpTopic(m_context, QStringLiteral("ic")); };
    cleaner.exec();
}

void Form_ORV3::OpenSpeedTest()
{
    OpenSpeedTestPage(m_context);
}

void Form_ORV3::SetupInternetMenu()
{
    // Once hidden, the entry stays hidden for the run.
    if (m_context.registry && UpdateEntryHidden(m_context))
        ui->IM_Update->setVisible(false);
}

void Form_ORV3::FormHelp()
{
    // The main window's help is the "main" topic.
    OpenHelpTopic(m_context, QStringLiteral("main"));
}

void Form_ORV3::closeEvent(QCloseEvent* event)
{
    // A running measurement keeps the window alive between its probes; it has to end first,
    // and closes the window itself once it has (after asking).
    if (!m_systemPage->autoMtuPage()->MayCloseWindow()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
