/*
 * Shows the Internet Explorer settings on a Qt page and moves them between the page's controls and
 * an ie::IESettings record. Read, apply and reset go through the ie:: functions with the shared
 * AppContext: settings() collects the record from the widgets, and setSettings() puts one back and
 * then refreshes the dependent fields and the user-agent preview. Each button handler opens a
 * ChangeSession and runs its steps in a registry transaction inside runUserAction, and commit() is
 * reached only when every step before it has returned. A separate tab bar picks the sub-page. The
 * download-folder and background-bitmap fields get chooser buttons that F4 also opens.
 */
#include "IEPage.h"
#include "ChangeJournal.h"

#include "AppContext.h"
#include "Dialogs.h"
#include "Machine.h"
#include "Messages.h"
#include "TextHelpers.h"
#include "UserAction.h"
#include "tarn_REG.h"
#include "ui_IEPage.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace {

// Carries both the tick and the enabled state, so a setting the record marks as unavailable comes
// back as a disabled box; fromWidget reads the same pair back.
void toWidget(QCheckBox* box, const ie::Toggle& toggle)
{
    box->setChecked(toggle.checked);
    box->setEnabled(toggle.enabled);
}

ie::Toggle fromWidget(const QCheckBox* box)
{
    return {box->isChecked(), box->isEnabled()};
}

} // namespace

// RefreshTexts runs last because it dereferences m_chooseFolder and m_chooseFile, which exist only
// once both actions are added.
IEPage::IEPage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), ui(std::make_unique<Ui::IEPage>())
{
    ui->setupUi(this);

    // The sub-pages are chosen by their own tab strip; the page control shows no tabs.
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("AdvOfficeTabSet_IE"));
    m_tabs->setProperty("tag", 1);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setAccessibleName(QStringLiteral("AdvOfficeTabSet_IE"));
    // showSubPage ignores any index past PageControl_IE's page count, so a tab without a matching
    // page does nothing.
    for (const char* caption : {"HTTP", "Sicherheit", "Downloads", "Optik", "User Agent String"})
        m_tabs->addTab(QString::fromUtf8(caption));
    // Index 0 puts the strip above every other widget of the page's layout.
    ui->Layout_IEPage->insertWidget(0, m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, &IEPage::showSubPage);
    // Called directly so the page control matches tab 0 from the start; connecting the signal
    // alone would not do this.
    showSubPage(0);

    QAction* folderAction = ui->AdvDirectoryEdit_DownloadDir->addAction(
        style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    // Kept so RefreshTexts can give the chooser its text, tooltip and accessible name.
    m_chooseFolder = folderAction;
    connect(folderAction, &QAction::triggered, this, &IEPage::chooseDownloadFolder);
    QAction* fileAction = ui->AdvFileNameEdit_IEBackBitmap->addAction(
        style()->standardIcon(QStyle::SP_FileIcon), QLineEdit::TrailingPosition);
    m_chooseFile = fileAction;
    // The choosers are reachable from the keyboard too: F4 in the field, as in a drop-down.
    ui->AdvDirectoryEdit_DownloadDir->installEventFilter(this);
    ui->AdvFileNameEdit_IEBackBitmap->installEventFilter(this);
    connect(fileAction, &QAction::triggered, this, &IEPage::chooseBackBitmap);

    for (QCheckBox* box : {ui->CheckBox_DownloadDIR, ui->CheckBox_WindowTitle_IE, ui->CheckBox_BackBitmap_IE})
        connect(box, &QCheckBox::toggled, this, &IEPage::updateDependentFields);
    for (QLineEdit* field :
         {ui->Edit_IE_UserAgent_ID, ui->Edit_IE_UserAgent_Version, ui->Edit_IE_UserAgent_Platform})
        connect(field, &QLineEdit::textChanged, this, &IEPage::updateUserAgentPreview);
    connect(ui->Checkbox_IE_UserAgent_Compatible, &QCheckBox::toggled, this, &IEPage::updateUserAgentPreview);

    connect(ui->AdvGlowButton_Refresh_IE, &QPushButton::clicked, this,
            &IEPage::AdvGlowButton_Refresh_IEClick);
    connect(ui->AdvGlowButton_Set_IE, &QPushButton::clicked, this, &IEPage::AdvGlowButton_Set_IEClick);
    connect(ui->AdvGlowButton_Reset_IE, &QPushButton::clicked, this, &IEPage::AdvGlowButton_Reset_IEClick);
    // Run once here so the enabled states and the preview match the initial values before any
    // signal has fired.
    updateDependentFields();
    updateUserAgentPreview();
    RefreshTexts();
}

IEPage::~IEPage() = default;

void IEPage::RefreshTexts()
{
    // Each field takes its accessible name from the caption of the label or check box next to it.
    // Calling this again after the captions change renames the fields.
    const std::pair<QWidget*, QString> named[] = {
        {ui->SpinEdit_HTTP10, ui->Label_HTTP10->text()},
        {ui->SpinEdit_HTTP11, ui->Label_HTTP11->text()},
        {ui->AdvDirectoryEdit_DownloadDir, ui->CheckBox_DownloadDIR->text()},
        {ui->Edit_WindowTitle_IE, ui->CheckBox_WindowTitle_IE->text()},
        {ui->AdvFileNameEdit_IEBackBitmap, ui->CheckBox_BackBitmap_IE->text()},
        {ui->Edit_IE_UserAgent_ID, ui->Label_IE_UserAgent_ID->text()},
        {ui->Edit_IE_UserAgent_Version, ui->Label_IE_UserAgent_Version->text()},
        {ui->Edit_IE_UserAgent_Platform, ui->Label_IE_UserAgent_Platform->text()},
        {ui->Label_IE_UserAgent_Preview, ui->GroupBox_IE_UserAgent->title()},
    };
    for (const auto& [widget, caption] : named)
        widget->setAccessibleName(AccessibleNameOf(caption));
    // The default fields carry the same caption in MESSAGE_ACCESSIBLE_DEFAULT, with its %1
    // replaced, so they can be told apart from the editable fields beside them.
    const std::pair<QWidget*, QString> defaults[] = {
        {ui->Edit_IE_UserAgent_ID_Default, ui->Label_IE_UserAgent_ID->text()},
        {ui->Edit_IE_UserAgent_Version_Default, ui->Label_IE_UserAgent_Version->text()},
        {ui->Edit_IE_UserAgent_Platform_Default, ui->Label_IE_UserAgent_Platform->text()},
    };
    for (const auto& [widget, caption] : defaults)
        widget->setAccessibleName(
            ReplaceAllText(msg::MESSAGE_ACCESSIBLE_DEFAULT, QStringLiteral("%1"), AccessibleNameOf(caption)));
    // The buttons inside the fields are named after what they do.
    const std::pair<QAction*, const QString*> choosers[] = {{m_chooseFolder, &msg::MESSAGE_CHOOSE_FOLDER},
                                                            {m_chooseFile, &msg::MESSAGE_CHOOSE_FILE}};
    for (const auto& [action, text] : choosers) {
        action->setText(*text);
        action->setToolTip(*text);
        // QLineEdit shows an added action as a child QToolButton, which is found by its
        // defaultAction so it can be named too.
        for (QToolButton* button : findChildren<QToolButton*>())
            if (button->defaultAction() == action)
                button->setAccessibleName(*text);
    }
}

bool IEPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only a bare F4 opens a chooser. Shift+F4 and other combinations go on to the field as normal
    // keys.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        if (watched == ui->AdvDirectoryEdit_DownloadDir) {
            chooseDownloadFolder();
            // Returning true consumes the key, so the field never sees it.
            return true;
        }
        if (watched == ui->AdvFileNameEdit_IEBackBitmap) {
            chooseBackBitmap();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void IEPage::showSubPage(int index)
{
    // An index of -1, which QTabBar reports when it has no tabs, or one past the last page is
    // ignored.
    if (index < 0 || index >= ui->PageControl_IE->count())
        return;
    // Set only when it differs, so the call that comes from the tab bar's own currentChanged does
    // not set the index a second time.
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
    ui->PageControl_IE->setCurrentIndex(index);
}

void IEPage::ComputeUserAgentDefaults()
{
    const ie::UserAgentDefaults defaults = ie::ComputeUserAgentDefaults(m_context);
    ui->Edit_IE_UserAgent_ID_Default->setText(defaults.ID);
    ui->Edit_IE_UserAgent_Version_Default->setText(defaults.Version);
    ui->Edit_IE_UserAgent_Platform_Default->setText(defaults.Platform);
    // From now on ReadIESettings skips the computation and keeps whatever the default fields hold.
    m_defaultsComputed = true;
}

ie::IESettings IEPage::settings() const
{
    ie::IESettings s;
    s.SpinEdit_HTTP10 = ui->SpinEdit_HTTP10->value();
    s.SpinEdit_HTTP11 = ui->SpinEdit_HTTP11->value();
    s.CheckBox_Persistent = fromWidget(ui->CheckBox_Persistent);
    s.CheckBox_EnableNegotiate = fromWidget(ui->CheckBox_EnableNegotiate);
    s.CheckBox_Alexa = fromWidget(ui->CheckBox_Alexa);
    s.CheckBox_NotifyDownloadComplete = fromWidget(ui->CheckBox_NotifyDownloadComplete);
    s.CheckBox_DownloadDIR = fromWidget(ui->CheckBox_DownloadDIR);
    s.AdvDirectoryEdit_DownloadDir = ui->AdvDirectoryEdit_DownloadDir->text();
    s.CheckBox_WindowTitle_IE = fromWidget(ui->CheckBox_WindowTitle_IE);
    s.Edit_WindowTitle_IE = ui->Edit_WindowTitle_IE->text();
    s.CheckBox_BackBitmap_IE = fromWidget(ui->CheckBox_BackBitmap_IE);
    s.AdvFileNameEdit_IEBackBitmap = ui->AdvFileNameEdit_IEBackBitmap->text();
    // Taken from the "fixedOff" property, not from isEnabled(). updateDependentFields also
    // disables the field whenever its box is unticked, and that would be mistaken for the fixed
    // state.
    s.AdvFileNameEdit_IEBackBitmap_enabled =
        ui->AdvFileNameEdit_IEBackBitmap->property("fixedOff").toBool() == false;
    s.CheckBox_FavIntelliMenus = fromWidget(ui->CheckBox_FavIntelliMenus);
    s.CheckBox_ShowGoButton = fromWidget(ui->CheckBox_ShowGoButton);
    s.Edit_IE_UserAgent_ID = ui->Edit_IE_UserAgent_ID->text();
    s.Edit_IE_UserAgent_Version = ui->Edit_IE_UserAgent_Version->text();
    s.Edit_IE_UserAgent_Platform = ui->Edit_IE_UserAgent_Platform->text();
    s.defaults.ID = ui->Edit_IE_UserAgent_ID_Default->text();
    s.defaults.Version = ui->Edit_IE_UserAgent_Version_Default->text();
    s.defaults.Platform = ui->Edit_IE_UserAgent_Platform_Default->text();
    s.Checkbox_IE_UserAgent_Compatible = fromWidget(ui->Checkbox_IE_UserAgent_Compatible);
    return s;
}

// The values are set first and updateDependentFields runs last. setEnabled on a check box emits no
// toggled signal, so without this call the fields would keep their old enabled state.
void IEPage::setSettings(const ie::IESettings& s)
{
    ui->SpinEdit_HTTP10->setValue(s.SpinEdit_HTTP10);
    ui->SpinEdit_HTTP11->setValue(s.SpinEdit_HTTP11);
    toWidget(ui->CheckBox_Persistent, s.CheckBox_Persistent);
    toWidget(ui->CheckBox_EnableNegotiate, s.CheckBox_EnableNegotiate);
    toWidget(ui->CheckBox_Alexa, s.CheckBox_Alexa);
    toWidget(ui->CheckBox_NotifyDownloadComplete, s.CheckBox_NotifyDownloadComplete);
    toWidget(ui->CheckBox_DownloadDIR, s.CheckBox_DownloadDIR);
    ui->AdvDirectoryEdit_DownloadDir->setText(s.AdvDirectoryEdit_DownloadDir);
    toWidget(ui->CheckBox_WindowTitle_IE, s.CheckBox_WindowTitle_IE);
    ui->Edit_WindowTitle_IE->setText(s.Edit_WindowTitle_IE);
    toWidget(ui->CheckBox_BackBitmap_IE, s.CheckBox_BackBitmap_IE);
    ui->AdvFileNameEdit_IEBackBitmap->setText(s.AdvFileNameEdit_IEBackBitmap);
    // Stored as "fixedOff", the inverse of the record's flag. updateDependentFields reads it to
    // keep the field off whatever its box shows.
    ui->AdvFileNameEdit_IEBackBitmap->setProperty("fixedOff", !s.AdvFileNameEdit_IEBackBitmap_enabled);
    toWidget(ui->CheckBox_FavIntelliMenus, s.CheckBox_FavIntelliMenus);
    toWidget(ui->CheckBox_ShowGoButton, s.CheckBox_ShowGoButton);
    ui->Edit_IE_UserAgent_ID->setText(s.Edit_IE_UserAgent_ID);
    ui->Edit_IE_UserAgent_Version->setText(s.Edit_IE_UserAgent_Version);
    ui->Edit_IE_UserAgent_Platform->setText(s.Edit_IE_UserAgent_Platform);
    ui->Edit_IE_UserAgent_ID_Default->setText(s.defaults.ID);
    ui->Edit_IE_UserAgent_Version_Default->setText(s.defaults.Version);
    ui->Edit_IE_UserAgent_Platform_Default->setText(s.defaults.Platform);
    toWidget(ui->Checkbox_IE_UserAgent_Compatible, s.Checkbox_IE_UserAgent_Compatible);
    updateDependentFields();
    updateUserAgentPreview();
}

// The read starts from the page's current record, so anything ie::ReadIESettings leaves alone
// keeps its shown value. The defaults are computed first so that the record already carries them.
void IEPage::ReadIESettings()
{
    if (!m_defaultsComputed)
        ComputeUserAgentDefaults();
    ie::IESettings s = settings();
    ie::ReadIESettings(m_context, s);
    setSettings(s);
}

void IEPage::ApplyIESettings()
{
    // The destructor emits settingsApplied when the scope ends, whether ie::ApplyIESettings
    // returns or throws.
    struct Announce
    {
        IEPage* page;
        ~Announce() { Q_EMIT page->settingsApplied(); }
    } announce{this};
    ie::ApplyIESettings(m_context, settings());
}

void IEPage::ResetIESettings()
{
    ie::IESettings s = settings();
    // On scope exit, including stack unwinding, the page shows whatever the reset managed to put
    // into s and announces it.
    struct Show
    {
        IEPage* page;
        ie::IESettings& s;
        ~Show()
        {
            page->setSettings(s);
            Q_EMIT page->settingsApplied();
        }
    } show{this, s};
    ie::ResetIESettings(m_context, s);
}

bool IEPage::alexaChecked() const
{
    return ui->CheckBox_Alexa->isChecked();
}

bool IEPage::alexaEnabled() const
{
    return ui->CheckBox_Alexa->isEnabled();
}

// The box is always set to the new state, but the registry is written only while the box is
// enabled. A disabled box reports success without writing anything.
bool IEPage::SwitchAlexa(bool on)
{
    ui->CheckBox_Alexa->setChecked(on);
    bool written = true;
    if (ui->CheckBox_Alexa->isEnabled()) {
        ChangeSession session(m_context.journal, ui->CheckBox_Alexa->text());
        written = runUserAction(m_context, this, [&] {
            tarn_REG::RegTransaction transaction(m_context.registry);
            ie::ApplyAlexaExtension(m_context, on);
            transaction.commit();
        });
    }
    // Emitted whether or not anything was written, so listeners can update in both cases.
    Q_EMIT settingsApplied();
    return written;
}

void IEPage::AdvGlowButton_Refresh_IEClick()
{
    ReadIESettings();
}

void IEPage::AdvGlowButton_Set_IEClick()
{
    // The session is labelled "Internet Explorer: " followed by the button's caption.
    ChangeSession session(m_context.journal, QStringLiteral("Internet Explorer: ") + ui->AdvGlowButton_Set_IE->text());
    if (!runUserAction(m_context, this, [&] {
            tarn_REG::RegTransaction transaction(m_context.registry);
            ApplyIESettings();
            transaction.commit();
        }))
        return;
    // Uses the context's dialogs when one is set, else the platform's default. The restart notice
    // appears only after a successful apply.
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    dialogs.messageBox(this, msg::MESSAGE_NEED_BROWSERRESTART, m_context.AppTitle,
                       platform::MsgIcon::Information);
}

void IEPage::AdvGlowButton_Reset_IEClick()
{
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    // Any answer but Yes, including closing the box, leaves everything untouched.
    if (dialogs.messageBox(this, msg::MESSAGE_ASK_SURETORESET, m_context.AppTitle,
                           platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    ChangeSession session(m_context.journal, QStringLiteral("Internet Explorer: ") + ui->AdvGlowButton_Reset_IE->text());
    runUserAction(m_context, this, [&] {
        tarn_REG::RegTransaction transaction(m_context.registry);
        // The reset fills the page with the reset values, and the apply then writes them. Both run
        // in one transaction, so the commit follows only when both have returned.
        ResetIESettings();
        ApplyIESettings();
        transaction.commit();
    });
}

void IEPage::updateDependentFields()
{
    // A field belongs to its check box: usable only while the box is ticked, and never where
    // the Windows version rules the setting out.
    ui->AdvDirectoryEdit_DownloadDir->setEnabled(ui->CheckBox_DownloadDIR->isEnabled() &&
                                                 ui->CheckBox_DownloadDIR->isChecked());
    ui->Edit_WindowTitle_IE->setEnabled(ui->CheckBox_WindowTitle_IE->isEnabled() &&
                                        ui->CheckBox_WindowTitle_IE->isChecked());
    // The bitmap field needs three things: no "fixedOff" mark, an enabled box and a ticked box.
    ui->AdvFileNameEdit_IEBackBitmap->setEnabled(
        !ui->AdvFileNameEdit_IEBackBitmap->property("fixedOff").toBool() &&
        ui->CheckBox_BackBitmap_IE->isEnabled() && ui->CheckBox_BackBitmap_IE->isChecked());
}

void IEPage::updateUserAgentPreview()
{
    // For example, ID "Mozilla/4.0", Compatible ticked, version "MSIE 6.0" and platform "Windows
    // NT 5.1" give "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)". Empty fields still get
    // their "; " separators.
    QString platformPart = ui->Edit_IE_UserAgent_Platform->text();
    QStringList parts;
    if (ui->Checkbox_IE_UserAgent_Compatible->isChecked())
        parts << QStringLiteral("compatible");
    parts << ui->Edit_IE_UserAgent_Version->text() << platformPart;
    ui->Label_IE_UserAgent_Preview->setText(ui->Edit_IE_UserAgent_ID->text() + QStringLiteral(" (") +
                                            parts.join(QStringLiteral("; ")) + QLatin1Char(')'));
}

void IEPage::chooseDownloadFolder()
{
    // Folders are stored as the system spells them (C:\...); the machine maps them to ours.
    const platform::Machine* machine = m_context.machine;
    const QString current = ui->AdvDirectoryEdit_DownloadDir->text();
    // With no machine or an empty field, the dialog opens at its own default folder.
    const QString start = machine && !current.isEmpty() ? machine->nativePath(current) : QString();
    const QString chosen = QFileDialog::getExistingDirectory(this, ui->CheckBox_DownloadDIR->text(), start);
    // A cancelled dialog returns an empty string, and the field is left as it was.
    if (chosen.isEmpty())
        return;
    // Without a machine only the separators are changed, e.g. "/home/u/dl" becomes
    // native-separated.
    ui->AdvDirectoryEdit_DownloadDir->setText(machine ? machine->windowsPath(chosen)
                                                      : QDir::toNativeSeparators(chosen));
}

void IEPage::chooseBackBitmap()
{
    const platform::Machine* machine = m_context.machine;
    const QString current = ui->AdvFileNameEdit_IEBackBitmap->text();
    // The dialog opens in the folder that holds the current file, not at the file itself.
    const QString start =
        machine && !current.isEmpty() ? QFileInfo(machine->nativePath(current)).absolutePath() : QString();
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    // Both spellings of the extension are listed so that file systems that are case sensitive show
    // either one.
    const QString chosen = dialogs.openFileName(this, ui->CheckBox_BackBitmap_IE->text(), start,
                                                QStringLiteral("BMP-Files (*.BMP *.bmp)"));
    if (chosen.isEmpty())
        return;
    ui->AdvFileNameEdit_IEBackBitmap->setText(machine ? machine->windowsPath(chosen)
                                                      : QDir::toNativeSeparators(chosen));
}
