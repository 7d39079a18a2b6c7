/*
 * The Firefox page widget: it asks FirefoxLocationFor once where the profile lives, reads that
 * profile into the controls and writes the controls back. settings() and setSettings() turn the
 * controls into a FirefoxSettings value and back. ReadFirefoxSettings sets m_profileDir, and every
 * path that writes checks it first. The button handlers refuse while Firefox holds the profile,
 * ask the location's question where it wants one, and write inside a ChangeSession on the
 * context's journal. A QTabBar placed above PageControl_Firefox picks the sub-page.
 */
#include "FirefoxPage.h"

#include "AppContext.h"
#include "ChangeJournal.h"
#include "ChangeQuestion.h"
#include "Dialogs.h"
#include "Messages.h"
#include "TextHelpers.h"
#include "ui_FirefoxPage.h"

#include <QTabBar>

// m_location is null when FirefoxLocationFor finds nothing to work on. No read happens here, so
// m_profileDir stays empty until ReadFirefoxSettings runs.
FirefoxPage::FirefoxPage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_location(firefox::FirefoxLocationFor(context)),
      ui(std::make_unique<Ui::FirefoxPage>())
{
    ui->setupUi(this);

    // The sub-pages are chosen by their own tab strip; the page control shows no tabs.
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("AdvOfficeTabSet_Firefox"));
    m_tabs->setProperty("tag", 1);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setAccessibleName(QStringLiteral("AdvOfficeTabSet_Firefox"));
    // One caption per page of PageControl_Firefox, in the same order; showSubPage ignores an index
    // the page control does not have.
    for (const char* caption : {"Performance", "Bedienung", "Darstellung", "Tabbed-Browsing"})
        m_tabs->addTab(QString::fromUtf8(caption));
    ui->Layout_FirefoxPage->insertWidget(0, m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, &FirefoxPage::showSubPage);
    // The first addTab made tab 0 current before the connect, so no currentChanged arrives for it;
    // this call puts the page control on the same page.
    showSubPage(0);

    // Shown only after a read that finds no profile.
    ui->Label_Firefox_NoProfile->hide();
    ui->Shape_FireFox_ActiveTabColor->setAutoFillBackground(true);
    // The sample starts at the colour a fresh FirefoxSettings holds.
    setSampleColor(firefox::FirefoxSettings().Shape_FireFox_ActiveTabColor);
    connect(ui->CheckBox_FireFox_ColorActiveTab, &QCheckBox::toggled, ui->Shape_FireFox_ActiveTabColor,
            [this](bool on) { ui->Shape_FireFox_ActiveTabColor->setEnabled(on); });
    // The sample stays off until the check box is ticked; setSettings decides its final state
    // after each fill.
    ui->Shape_FireFox_ActiveTabColor->setEnabled(false);

    connect(ui->AdvGlowButton_Refresh_Firefox, &QPushButton::clicked, this,
            &FirefoxPage::AdvGlowButton_Refresh_FirefoxClick);
    connect(ui->AdvGlowButton_Set_Firefox, &QPushButton::clicked, this,
            &FirefoxPage::AdvGlowButton_Set_FirefoxClick);
    connect(ui->AdvGlowButton_Reset_Firefox, &QPushButton::clicked, this,
            &FirefoxPage::AdvGlowButton_Reset_FirefoxClick);
    connect(ui->Button_FireFox_ChangeActiveTabColor, &QPushButton::clicked, this,
            &FirefoxPage::Button_FireFox_ChangeActiveTabColorClick);
    // Gives the untranslated captions their accessible names once; later translations call
    // RefreshTexts again.
    RefreshTexts();
}

FirefoxPage::~FirefoxPage() = default;

void FirefoxPage::RefreshTexts()
{
    // Pairs each control that has no caption of its own with the label or check box that names it.
    const std::pair<QWidget*, QString> named[] = {
        {ui->AdvSpinEdit_firefox_nglayout_initialpaint_delay,
         ui->Label_Firefox_nglayout_initialpaint_delay->text()},
        {ui->Shape_FireFox_ActiveTabColor, ui->CheckBox_FireFox_ColorActiveTab->text()},
        {ui->AdvSpinEdit_FireFox_browser_tabs_tabMinWidth,
         ui->Label_FireFox_browser_tabs_tabMinWidth->text()},
    };
    for (const auto& [widget, caption] : named)
        widget->setAccessibleName(AccessibleNameOf(caption));
}

void FirefoxPage::showSubPage(int index)
{
    // Guards against a call with an index the page control lacks, such as -1, which QTabBar sends
    // when it has no current tab.
    if (index < 0 || index >= ui->PageControl_Firefox->count())
        return;
    // Called from outside, this moves the tab bar, whose currentChanged re-enters here once; on
    // that pass the indices already match and only the page control is set.
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
    ui->PageControl_Firefox->setCurrentIndex(index);
}

void FirefoxPage::setSampleColor(const QColor& color)
{
    QPalette palette = ui->Shape_FireFox_ActiveTabColor->palette();
    // The same colour in all three groups keeps the sample unchanged when it is disabled or the
    // window is inactive; the autoFillBackground set in the constructor paints it.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, color);
    ui->Shape_FireFox_ActiveTabColor->setPalette(palette);
    // Shows the numbers of the colour, e.g. pure red gives "rgb(255, 0, 0)".
    ui->Shape_FireFox_ActiveTabColor->setToolTip(
        QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()));
}

QColor FirefoxPage::sampleColor() const
{
    // setSampleColor writes every group alike, so the Active group gives the colour that was set.
    return ui->Shape_FireFox_ActiveTabColor->palette().color(QPalette::Active, QPalette::Window);
}

firefox::FirefoxSettings FirefoxPage::settings() const
{
    firefox::FirefoxSettings s;
    // setSettings disables all setting controls together, so this one check box's state stands for
    // all of them.
    s.controlsEnabled = ui->CheckBox_Firefox_network_prefetch_next->isEnabled();
    s.CheckBox_Firefox_network_prefetch_next = ui->CheckBox_Firefox_network_prefetch_next->isChecked();
    s.AdvSpinEdit_firefox_nglayout_initialpaint_delay =
        ui->AdvSpinEdit_firefox_nglayout_initialpaint_delay->value();
    s.CheckBox_firefox_layout_spellcheckDefault = ui->CheckBox_firefox_layout_spellcheckDefault->isChecked();
    s.CheckBox_FireFox_browser_search_openintab = ui->CheckBox_FireFox_browser_search_openintab->isChecked();
    s.CheckBox_FireFox_browser_tabs_opentabfor_middleclick =
        ui->CheckBox_FireFox_browser_tabs_opentabfor_middleclick->isChecked();
    s.CheckBox_Firefox_browser_blink_allowed = ui->CheckBox_Firefox_browser_blink_allowed->isChecked();
    s.CheckBox_FireFox_Marquee = ui->CheckBox_FireFox_Marquee->isChecked();
    s.sidebarRight = ui->RadioButton_FireFox_SideBarPosition2->isChecked();
    s.CheckBox_FireFox_ColorActiveTab = ui->CheckBox_FireFox_ColorActiveTab->isChecked();
    s.Shape_FireFox_ActiveTabColor = sampleColor();
    s.AdvSpinEdit_FireFox_browser_tabs_tabMinWidth =
        ui->AdvSpinEdit_FireFox_browser_tabs_tabMinWidth->value();
    const QRadioButton* closeButtons[] = {ui->RadioButton_FireFox_browser_tabs_closeButtons0,
                                          ui->RadioButton_FireFox_browser_tabs_closeButtons1,
                                          ui->RadioButton_FireFox_browser_tabs_closeButtons2,
                                          ui->RadioButton_FireFox_browser_tabs_closeButtons3};
    // When no radio button is checked, closeButtons keeps the FirefoxSettings default.
    for (int i = 0; i < 4; ++i)
        if (closeButtons[i]->isChecked())
            s.closeButtons = i;
    return s;
}

void FirefoxPage::setSettings(const firefox::FirefoxSettings& s)
{
    ui->CheckBox_Firefox_network_prefetch_next->setChecked(s.CheckBox_Firefox_network_prefetch_next);
    ui->AdvSpinEdit_firefox_nglayout_initialpaint_delay->setValue(
        s.AdvSpinEdit_firefox_nglayout_initialpaint_delay);
    ui->CheckBox_firefox_layout_spellcheckDefault->setChecked(s.CheckBox_firefox_layout_spellcheckDefault);
    ui->CheckBox_FireFox_browser_search_openintab->setChecked(s.CheckBox_FireFox_browser_search_openintab);
    ui->CheckBox_FireFox_browser_tabs_opentabfor_middleclick->setChecked(
        s.CheckBox_FireFox_browser_tabs_opentabfor_middleclick);
    ui->CheckBox_Firefox_browser_blink_allowed->setChecked(s.CheckBox_Firefox_browser_blink_allowed);
    ui->CheckBox_FireFox_Marquee->setChecked(s.CheckBox_FireFox_Marquee);
    (s.sidebarRight ? ui->RadioButton_FireFox_SideBarPosition2 : ui->RadioButton_FireFox_SideBarPosition1)
        ->setChecked(true);
    ui->CheckBox_FireFox_ColorActiveTab->setChecked(s.CheckBox_FireFox_ColorActiveTab);
    setSampleColor(s.Shape_FireFox_ActiveTabColor);
    ui->AdvSpinEdit_FireFox_browser_tabs_tabMinWidth->setValue(
        s.AdvSpinEdit_FireFox_browser_tabs_tabMinWidth);
    QRadioButton* closeButtons[] = {ui->RadioButton_FireFox_browser_tabs_closeButtons0,
                                    ui->RadioButton_FireFox_browser_tabs_closeButtons1,
                                    ui->RadioButton_FireFox_browser_tabs_closeButtons2,
                                    ui->RadioButton_FireFox_browser_tabs_closeButtons3};
    // A value outside 0..3 leaves the radio buttons as they are.
    if (s.closeButtons >= 0 && s.closeButtons < 4)
        closeButtons[s.closeButtons]->setChecked(true);

    // Without a profile every setting control stays off for the run.
    if (!s.controlsEnabled) {
        const QList<QWidget*> controls = {
            ui->CheckBox_Firefox_network_prefetch_next,
            ui->AdvSpinEdit_firefox_nglayout_initialpaint_delay,
            ui->CheckBox_firefox_layout_spellcheckDefault,
            ui->CheckBox_FireFox_browser_search_openintab,
            ui->CheckBox_FireFox_browser_tabs_opentabfor_middleclick,
            ui->CheckBox_Firefox_browser_blink_allowed,
            ui->CheckBox_FireFox_Marquee,
            ui->RadioButton_FireFox_SideBarPosition1,
            ui->RadioButton_FireFox_SideBarPosition2,
            ui->CheckBox_FireFox_ColorActiveTab,
            ui->Button_FireFox_ChangeActiveTabColor,
            ui->AdvSpinEdit_FireFox_browser_tabs_tabMinWidth,
            ui->RadioButton_FireFox_browser_tabs_closeButtons0,
            ui->RadioButton_FireFox_browser_tabs_closeButtons1,
            ui->RadioButton_FireFox_browser_tabs_closeButtons2,
            ui->RadioButton_FireFox_browser_tabs_closeButtons3,
        };
        // Nothing in this class enables these again, so they stay off until the page is made anew.
        for (QWidget* control : controls)
            control->setEnabled(false);
    }
    // Runs after the setChecked above, which already fired the toggle lambda and enabled the
    // sample; this keeps the sample off whenever the controls are off, even with the box ticked.
    ui->Shape_FireFox_ActiveTabColor->setEnabled(s.controlsEnabled && s.CheckBox_FireFox_ColorActiveTab);
}

void FirefoxPage::ReadFirefoxSettings()
{
    // The read fills s in place, starting from what the controls hold now, and sets m_profileDir.
    firefox::FirefoxSettings s = settings();
    if (m_location) {
        firefox::ReadFirefoxSettings(*m_location, m_profileDir, s);
    } else {
        // Cleared so that the buttons, refusedWhileFirefoxRuns and FirefoxProfileDir all see that
        // there is no profile.
        m_profileDir.clear();
        s.controlsEnabled = false;
    }
    setSettings(s);
    // Without a profile there is nothing to write: "Übernehmen" would report a success that
    // did not happen.
    const bool haveProfile = !m_profileDir.isEmpty();
    ui->Label_Firefox_NoProfile->setVisible(!haveProfile);
    ui->AdvGlowButton_Set_Firefox->setEnabled(haveProfile);
    ui->AdvGlowButton_Reset_Firefox->setEnabled(haveProfile);
}

bool FirefoxPage::ApplyFirefoxSettings()
{
    QString error;
    // Without a location there is nothing to write, and the short-circuit counts that as written;
    // error is filled only by a failed apply.
    const bool written = !m_location || firefox::ApplyFirefoxSettings(*m_location, m_profileDir, settings(),
                                                                      m_context.journal, &error);
    // Sent whether or not the write succeeded, so the overview is refreshed either way.
    Q_EMIT settingsApplied();
    // A preview only lists what would change; its failure is the real run's to show.
    const bool previewing = m_context.journal && m_context.journal->previewing();
    if (!written && !previewing) {
        // The context's dialogs when it has them, else the program-wide ones; every handler here
        // picks them the same way.
        platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
        dialogs.messageBox(this, error, m_context.AppTitle, platform::MsgIcon::Error);
    }
    return written;
}

void FirefoxPage::ResetFirefoxSettings()
{
    firefox::FirefoxSettings s = settings();
    firefox::ResetFirefoxSettings(s);
    setSettings(s);
    Q_EMIT settingsApplied();
}

bool FirefoxPage::refusedWhileFirefoxRuns()
{
    // No location, no profile, or a profile no Firefox holds: nothing to refuse.
    if (!m_location || m_profileDir.isEmpty() || !m_location->profileInUse(m_profileDir))
        return false;
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    // The path the user knows replaces every "%1" of the message.
    dialogs.messageBox(this,
                       ReplaceAllText(msg::MESSAGE_FIREFOX_RUNNING, QStringLiteral("%1"),
                                      m_location->shownPath(m_profileDir)),
                       m_context.AppTitle, platform::MsgIcon::Warning);
    return true;
}

QString FirefoxPage::questionFor(const QString& question, const firefox::FirefoxSettings& s)
{
    if (!m_location || !m_location->asksBeforeChanging())
        return question;
    // The lambda writes s through the journal with no error out-pointer, so QuestionWithChanges
    // can gather what would change; a failure here is left for the real run to show.
    return QuestionWithChanges(m_context, question, [&] {
        firefox::ApplyFirefoxSettings(*m_location, m_profileDir, s, m_context.journal);
    });
}

void FirefoxPage::AdvGlowButton_Refresh_FirefoxClick()
{
    ReadFirefoxSettings();
}

void FirefoxPage::AdvGlowButton_Set_FirefoxClick()
{
    // The button is disabled without a profile, but tests and the window call this handler
    // directly.
    if (m_profileDir.isEmpty() || refusedWhileFirefoxRuns())
        return;
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    // The machine folder is changed at once, as ever; the user's own profile only after the
    // question has listed the changes.
    if (m_location && m_location->asksBeforeChanging() &&
        dialogs.messageBox(this, questionFor(msg::MESSAGE_ASK_SURETOAPPLY, settings()), m_context.AppTitle,
                           platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    {
        // The inner block ends the session before the restart notice. A failed apply returns
        // without that notice, because ApplyFirefoxSettings has already shown the error.
        ChangeSession session(m_context.journal, msg::MESSAGE_BACKUP_FIREFOX);
        if (!ApplyFirefoxSettings())
            return;
    }
    dialogs.messageBox(this, msg::MESSAGE_NEED_BROWSERRESTART, m_context.AppTitle,
                       platform::MsgIcon::Information);
}

void FirefoxPage::AdvGlowButton_Reset_FirefoxClick()
{
    // Without a profile this gives false, and the question below is still asked.
    if (refusedWhileFirefoxRuns())
        return;
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    // The defaults are built from the current controls so the question can list what resetting
    // would change.
    firefox::FirefoxSettings defaults = settings();
    firefox::ResetFirefoxSettings(defaults);
    // Without a profile nothing can be listed, so the bare question is asked.
    const QString question = m_profileDir.isEmpty() ? msg::MESSAGE_ASK_SURETORESET
                                                    : questionFor(msg::MESSAGE_ASK_SURETORESET, defaults);
    if (dialogs.messageBox(this, question, m_context.AppTitle, platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes ||
        m_profileDir.isEmpty())
        return;
    ChangeSession session(m_context.journal, msg::MESSAGE_BACKUP_FIREFOX_RESET);
    // The controls get their defaults first, because ApplyFirefoxSettings writes what settings()
    // reads from them. Both calls announce settingsApplied, and a failed write has already been
    // shown.
    ResetFirefoxSettings();
    ApplyFirefoxSettings();
}

void FirefoxPage::Button_FireFox_ChangeActiveTabColorClick()
{
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    // Cancelling the dialog keeps the colour shown.
    const std::optional<QColor> chosen = dialogs.chooseColor(this, sampleColor());
    if (chosen && chosen->isValid())
        setSampleColor(chosen->toRgb());
}
