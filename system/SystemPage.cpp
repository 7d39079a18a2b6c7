/*
 * The system page widget, which moves values between its controls and a SystemStore. The
 * constructor puts a tab strip over the designer's page control, adds the auto-MTU page and two
 * hidden "not on this computer" labels, and caps the TTL field. controls() and setControls() turn
 * the widgets into a SystemControls value and back. Each Read method fills that value through the
 * store and writes it back to the widgets; each Apply method hands controls() to the store. The
 * Set button checks permission, asks, opens a ChangeSession, runs both applies through
 * runUserAction and then reports. store() uses the context's store, or one it creates on first
 * use.
 */
#include "SystemPage.h"

#include "AppContext.h"
#include "ChangeJournal.h"
#include "ChangeQuestion.h"
#include "Dialogs.h"
#include "Messages.h"
#include "MtuPage.h"
#include "SystemStore.h"
#include "UserAction.h"
#include "ui_SystemPage.h"

#include <QLabel>
#include <QTabBar>

namespace {
// Stands in for the adapter list while the main window has not set one.
const AdapterList kNoAdapters;
} // namespace

SystemPage::SystemPage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), ui(std::make_unique<Ui::SystemPage>())
{
    ui->setupUi(this);

    // The sub-pages are chosen by their own tab strip; the page control shows no tabs.
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("AdvOfficeTabSet_Manuell"));
    m_tabs->setProperty("tag", 1);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    for (const char* caption : {"MTU", "MTU automatisch messen", "RWIN", "TTL", "QoS", "Sicherheit"})
        m_tabs->addTab(QString::fromUtf8(caption));
    // Put at the top of the page's layout, above the page control.
    ui->Layout_SystemPage->insertWidget(0, m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, &SystemPage::showSubPage);
    // Connected first, so this call and every later tab change select the same page in both
    // widgets.
    showSubPage(0);

    m_mtuPage = new MtuPage(context, ui->TabSheet_AutoMTU);
    ui->Layout_AutoMTU->addWidget(m_mtuPage);

    // One line says what this computer does not have; it shows only there.
    auto absentLine = [this](QWidget* sheet, const char* name) {
        auto* label = new QLabel(sheet);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: #5a6473; font-style: italic;"));
        if (auto* box = qobject_cast<QBoxLayout*>(sheet->layout()))
            box->insertWidget(0, label);
        label->hide();
        return label;
    };
    m_qosAbsent = absentLine(ui->TabSheet_QoS, "Label_QoS_Absent");
    m_securityAbsent = absentLine(ui->TabSheet_Security, "Label_Security_Absent");

    for (QSpinBox* spin : {ui->SpinEdit_MTU, ui->SpinEdit_RWIN, ui->SpinEdit_TTL})
        spin->setGroupSeparatorShown(false);
    // A TTL is one byte on the wire: the field offers only what the target takes.
    ui->SpinEdit_TTL->setMaximum(store().ttlMaximum());
    // Sets the reservation field's enabled state from the switch before any read.
    updateEnabledFields();

    connect(ui->AdvGlowButton_Set_System, &QPushButton::clicked, this,
            &SystemPage::AdvGlowButton_Set_SystemClick);
    connect(ui->AdvGlowButton_Refresh_System, &QPushButton::clicked, this,
            &SystemPage::AdvGlowButton_Refresh_SystemClick);
}

SystemPage::~SystemPage() = default;

QComboBox* SystemPage::adapterBox() const
{
    return ui->ComboBox_Adapter;
}

MtuPage* SystemPage::autoMtuPage() const
{
    return m_mtuPage;
}

void SystemPage::showSubPage(int index)
{
    // An index outside the page control is ignored.
    if (index < 0 || index >= ui->PageControl_Manuell->count())
        return;
    // Called from the tab bar's own signal, the index already matches and nothing is set again.
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
    ui->PageControl_Manuell->setCurrentIndex(index);
}

SystemStore& SystemPage::store()
{
    // A store the context provides always wins over the page's own.
    if (m_context.systemStore)
        return *m_context.systemStore;
    // Created once and kept for the page's life.
    if (!m_ownStore)
        m_ownStore = std::make_unique<RegistrySystemStore>(m_context);
    return *m_ownStore;
}

void SystemPage::RefreshTexts()
{
    const bool qos = store().has(SystemFeature::QosReservation);
    // The security note shows only when both features are missing.
    const bool security =
        store().has(SystemFeature::NetworkSearch) || store().has(SystemFeature::AdminShares);
    // The text is set on every call so that it follows a language switch.
    m_qosAbsent->setText(msg::MESSAGE_NOT_ON_THIS_COMPUTER);
    m_securityAbsent->setText(msg::MESSAGE_NOT_ON_THIS_COMPUTER);
    m_qosAbsent->setVisible(!qos);
    m_securityAbsent->setVisible(!security);
}

void SystemPage::updateEnabledFields()
{
    // The reservation field follows its switch's availability (off on the Windows 2000 family).
    ui->AdvSpinEdit_Network_NonBestEffortLimit->setEnabled(
        ui->CheckBox_Network_NonBestEffortLimit->isEnabled());
}

int SystemPage::selectedAdapterEntry() const
{
    return ui->ComboBox_Adapter->currentIndex();
}

SystemControls SystemPage::controls() const
{
    SystemControls c;
    // Any state other than MTU2 reads as MTU1, and likewise for TTL below.
    c.mtuMode = ui->RadioButton_MTU2->isChecked() ? MtuMode::RadioButton_MTU2 : MtuMode::RadioButton_MTU1;
    c.SpinEdit_MTU = ui->SpinEdit_MTU->value();
    c.CheckBox_PMTUDiscovery = ui->CheckBox_PMTUDiscovery->isChecked();
    c.CheckBox_PMTU_BlackHole = ui->CheckBox_PMTU_BlackHole->isChecked();
    // RWIN1 is the fallback when neither RWIN2 nor RWIN3 is checked.
    c.rwinMode = ui->RadioButton_RWIN2->isChecked()   ? RwinMode::RadioButton_RWIN2
                 : ui->RadioButton_RWIN3->isChecked() ? RwinMode::RadioButton_RWIN3
                                                      : RwinMode::RadioButton_RWIN1;
    c.SpinEdit_RWIN = ui->SpinEdit_RWIN->value();
    c.CheckBox_Tcp1323Opts = ui->CheckBox_Tcp1323Opts->isChecked();
    c.CheckBox_SackOpts = ui->CheckBox_SackOpts->isChecked();
    c.ttlMode = ui->RadioButton_TTL2->isChecked() ? TtlMode::RadioButton_TTL2 : TtlMode::RadioButton_TTL1;
    c.SpinEdit_TTL = ui->SpinEdit_TTL->value();
    c.CheckBox_Network_NonBestEffortLimit = ui->CheckBox_Network_NonBestEffortLimit->isChecked();
    // The enabled states travel with the values so the store can tell which switches are
    // available.
    c.CheckBox_Network_NonBestEffortLimit_Enabled = ui->CheckBox_Network_NonBestEffortLimit->isEnabled();
    c.AdvSpinEdit_Network_NonBestEffortLimit = ui->AdvSpinEdit_Network_NonBestEffortLimit->value();
    c.CheckBox_Network_NoNetcrawling = ui->CheckBox_Network_NoNetcrawling->isChecked();
    c.CheckBox_Network_AutoShareWks = ui->CheckBox_Network_AutoShareWks->isChecked();
    c.CheckBox_Network_NoNetcrawling_Enabled = ui->CheckBox_Network_NoNetcrawling->isEnabled();
    c.CheckBox_Network_AutoShareWks_Enabled = ui->CheckBox_Network_AutoShareWks->isEnabled();
    return c;
}

void SystemPage::setControls(const SystemControls& c)
{
    (c.mtuMode == MtuMode::RadioButton_MTU2 ? ui->RadioButton_MTU2 : ui->RadioButton_MTU1)->setChecked(true);
    ui->SpinEdit_MTU->setValue(c.SpinEdit_MTU);
    ui->CheckBox_PMTUDiscovery->setChecked(c.CheckBox_PMTUDiscovery);
    ui->CheckBox_PMTU_BlackHole->setChecked(c.CheckBox_PMTU_BlackHole);
    switch (c.rwinMode) {
    case RwinMode::RadioButton_RWIN1:
        ui->RadioButton_RWIN1->setChecked(true);
        break;
    case RwinMode::RadioButton_RWIN2:
        ui->RadioButton_RWIN2->setChecked(true);
        break;
    case RwinMode::RadioButton_RWIN3:
        ui->RadioButton_RWIN3->setChecked(true);
        break;
    }
    ui->SpinEdit_RWIN->setValue(c.SpinEdit_RWIN);
    ui->CheckBox_Tcp1323Opts->setChecked(c.CheckBox_Tcp1323Opts);
    ui->CheckBox_SackOpts->setChecked(c.CheckBox_SackOpts);
    (c.ttlMode == TtlMode::RadioButton_TTL2 ? ui->RadioButton_TTL2 : ui->RadioButton_TTL1)->setChecked(true);
    ui->SpinEdit_TTL->setValue(c.SpinEdit_TTL);
    ui->CheckBox_Network_NonBestEffortLimit->setChecked(c.CheckBox_Network_NonBestEffortLimit);
    // The enabled state is restored along with the value.
    ui->CheckBox_Network_NonBestEffortLimit->setEnabled(c.CheckBox_Network_NonBestEffortLimit_Enabled);
    ui->AdvSpinEdit_Network_NonBestEffortLimit->setValue(c.AdvSpinEdit_Network_NonBestEffortLimit);
    ui->CheckBox_Network_NoNetcrawling->setChecked(c.CheckBox_Network_NoNetcrawling);
    ui->CheckBox_Network_AutoShareWks->setChecked(c.CheckBox_Network_AutoShareWks);
    ui->CheckBox_Network_NoNetcrawling->setEnabled(c.CheckBox_Network_NoNetcrawling_Enabled);
    ui->CheckBox_Network_AutoShareWks->setEnabled(c.CheckBox_Network_AutoShareWks_Enabled);
    // Run last, after the switch's enabled state has been set, so the field follows it.
    updateEnabledFields();
}

void SystemPage::ReadAdapterMtu()
{
    // The read starts from the current controls, so whatever the store leaves untouched keeps its
    // value.
    SystemControls c = controls();
    store().readAdapterMtu(m_adapters ? *m_adapters : kNoAdapters, selectedAdapterEntry(), c);
    setControls(c);
}

void SystemPage::ReadSystemSettings()
{
    SystemControls c = controls();
    store().readSystemSettings(c);
    setControls(c);
    // The labels may change with what the read found.
    RefreshTexts();
}

void SystemPage::ApplyAdapterMtu()
{
    // This emits no signal; only ApplySystemSettings announces settingsApplied.
    store().applyAdapterMtu(m_adapters ? *m_adapters : kNoAdapters, selectedAdapterEntry(), controls());
}

void SystemPage::ApplySystemSettings()
{
    store().applySystemSettings(controls());
    Q_EMIT settingsApplied();
}

void SystemPage::ApplyQosSetting()
{
    store().applyQosSetting(controls());
}

void SystemPage::ApplyAdminShares()
{
    store().applyAdminShares(controls());
}

void SystemPage::AdvGlowButton_Set_SystemClick()
{
    // Without dialogs in the context, the platform's default dialogs are used.
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    QWidget* owner = window();
    // Without permission there is only a warning, and nothing is asked or written.
    if (!m_context.mayChangeSystem) {
        dialogs.messageBox(owner, msg::MESSAGE_NEED_ROOT, m_context.AppTitle, platform::MsgIcon::Warning);
        return;
    }
    // The same lambda goes to QuestionWithChanges and to runUserAction, with the MTU written
    // before the system settings.
    const auto apply = [this] {
        ApplyAdapterMtu();
        ApplySystemSettings();
    };
    if (dialogs.messageBox(owner, QuestionWithChanges(m_context, msg::MESSAGE_ASK_SURETOAPPLY, apply),
                           m_context.AppTitle, platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    // The session object lives until the handler returns, spanning the apply and the closing
    // message.
    ChangeSession session(m_context.journal, msg::MESSAGE_BACKUP_SYSTEM);
    // The report and the signal below come only when runUserAction reports success.
    if (!runUserAction(m_context, owner, apply))
        return;
    // The store decides whether the change already holds or needs a restart.
    dialogs.messageBox(owner, store().changesAreLive() ? msg::MESSAGE_APPLIED_LIVE : msg::MESSAGE_NEED_REBOOT,
                       m_context.AppTitle, platform::MsgIcon::Information);
    Q_EMIT settingsApplied();
}

void SystemPage::AdvGlowButton_Refresh_SystemClick()
{
    // ReadSystemSettings also refreshes the "not on this computer" labels.
    ReadAdapterMtu();
    ReadSystemSettings();
}
