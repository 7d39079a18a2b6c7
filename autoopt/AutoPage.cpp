/*
 * Holds the connection-type and adapter boxes and the extras check boxes, and drives the System
 * page and the other two pages given by setPages. Both buttons go through runOnAllPages. It
 * previews the change when a journal exists, asks for confirmation, then inside runUserAction
 * reads every page afresh, runs the change in a registry transaction and emits settingsApplied.
 * The change lambdas move the pages' controls and apply them, then return a report, or nullopt
 * when the m_firefox apply failed. runOnAllPages returns quietly while any page is null, so
 * setPages must come first.
 */
#include "AutoPage.h"

#include <optional>

#include "AppContext.h"
#include "ChangeJournal.h"
#include "ChangeQuestion.h"
#include "ConnectionProfiles.h"
#include "Dialogs.h"
#include "Messages.h"
#include "SystemStore.h"

#include "FirefoxPage.h"
#include "IEPage.h"
#include "SystemPage.h"
#include "UserAction.h"
#include "tarn_REG.h"

#include "ui_AutoPage.h"

#include <QCheckBox>
#include <QComboBox>

AutoPage::AutoPage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), ui(std::make_unique<Ui::AutoPage>())
{
    ui->setupUi(this);
    fillConnectionTypes();
    connect(ui->AdvGlowButton_StartAuto, &QPushButton::clicked, this, &AutoPage::StartAutoOptimization);
    connect(ui->AdvGlowButton_Reset_Auto, &QPushButton::clicked, this, &AutoPage::ResetAllSettings);
}

AutoPage::~AutoPage() = default;

void AutoPage::setPages(SystemPage* system, IEPage* ie, FirefoxPage* firefox)
{
    m_system = system;
    m_ie = ie;
    m_firefox = firefox;
    ShowAvailableExtras();
}

void AutoPage::ShowAvailableExtras()
{
    // Boxes whose feature is present are left alone, so a box disabled once is not enabled again
    // here.
    if (!m_system)
        return;
    // What the computer lacks cannot be switched off either: its box is off and says why.
    const bool ie = m_context.target == TargetKind::MachineFolder;
    const std::pair<QCheckBox*, bool> boxes[] = {
        {ui->CheckBox_Auto_QOS, m_system->store().has(SystemFeature::QosReservation)},
        {ui->CheckBox_Auto_Security, m_system->store().has(SystemFeature::AdminShares)},
        {ui->CheckBox_Auto_IE1, ie},
        {ui->CheckBox_Auto_IE2, ie}};
    for (const auto& [box, present] : boxes) {
        if (present)
            continue;
        box->setChecked(false);
        box->setEnabled(false);
        box->setToolTip(msg::MESSAGE_NOT_ON_THIS_COMPUTER);
    }
}

void AutoPage::fillConnectionTypes()
{
    QComboBox* box = ui->ComboBox_Auto_ConnectionType;
    box->clear();
    box->addItems(autoopt::connectionTypeTexts());
    // Selects the last entry; with an empty list the index is -1 and nothing is selected.
    box->setCurrentIndex(box->count() - 1);
}

QComboBox* AutoPage::connectionTypeBox() const
{
    return ui->ComboBox_Auto_ConnectionType;
}

QComboBox* AutoPage::adapterBox() const
{
    return ui->ComboBox_Auto_Adapter;
}

QLabel* AutoPage::adapterLabel() const
{
    return ui->Label_Auto_Adapter;
}

QPushButton* AutoPage::resetButton() const
{
    return ui->AdvGlowButton_Reset_Auto;
}

autoopt::AutoExtras AutoPage::extras() const
{
    autoopt::AutoExtras extras;
    extras.qos = ui->CheckBox_Auto_QOS->isChecked();
    extras.security = ui->CheckBox_Auto_Security->isChecked();
    extras.ie1 = ui->CheckBox_Auto_IE1->isChecked();
    extras.ie2 = ui->CheckBox_Auto_IE2->isChecked();
    extras.firefox1 = ui->CheckBox_Auto_Firefox1->isChecked();
    return extras;
}

platform::Dialogs& AutoPage::dialogs() const
{
    // Uses the context's dialogs when it has them, else the platform's.
    return m_context.dialogs ? *m_context.dialogs : platform::dialogs();
}

bool AutoPage::confirm(const QString& question)
{
    return dialogs().messageBox(window(), question, m_context.AppTitle, platform::MsgIcon::Question,
                                platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes;
}

void AutoPage::inform(const QString& text)
{
    dialogs().messageBox(window(), text, m_context.AppTitle, platform::MsgIcon::Information,
                         platform::MsgButtons::Ok);
}

// Callers have checked all three pages for null. The adapter index is copied first so that
// ReadAdapterMtu reads the adapter chosen on this page.
void AutoPage::readAllPagesAfresh()
{
    // The optimization works on the adapter chosen here; the System page reads and writes the
    // MTU of the adapter chosen in its own box.
    m_system->adapterBox()->setCurrentIndex(ui->ComboBox_Auto_Adapter->currentIndex());
    m_system->ReadAdapterMtu();
    m_system->ReadSystemSettings();
    m_ie->ReadIESettings();
    m_firefox->ReadFirefoxSettings();
}

void AutoPage::runOnAllPages(const QString& question, const std::function<std::optional<QString>()>& change)
{
    if (!m_system || !m_ie || !m_firefox)
        return;
    // Without permission nothing is read or changed; only the warning is shown.
    if (!m_context.mayChangeSystem) {
        dialogs().messageBox(window(), msg::MESSAGE_NEED_ROOT, m_context.AppTitle,
                             platform::MsgIcon::Warning);
        return;
    }
    // The question lists what the run would change; the preview leaves the pages as read.
    QString text = question;
    // The preview moves the controls, so the pages are read again and the overview refreshed
    // before the question appears.
    if (m_context.journal) {
        text = QuestionWithChanges(m_context, question, [&] {
            readAllPagesAfresh();
            change();
        });
        readAllPagesAfresh();
        Q_EMIT settingsApplied();
    }
    if (!confirm(text))
        return;
    // Opened before the apply and kept until the function returns, so it covers everything the
    // change writes.
    ChangeSession session(m_context.journal, ui->ComboBox_Auto_ConnectionType->currentText());

    bool pagesTouched = false;
    std::optional<QString> report;
    // pagesTouched is set inside, so settingsApplied is only emitted when runUserAction actually
    // ran the action.
    runUserAction(m_context, this, [&] {
        readAllPagesAfresh();
        pagesTouched = true;
        tarn_REG::RegTransaction transaction(m_context.registry);
        report = change();
        transaction.commit();
    });
    // A failed apply has been reported and ends the action; the overview still follows the
    // controls, which now show the new values.
    if (pagesTouched)
        Q_EMIT settingsApplied();
    if (report)
        inform(*report);
}

void AutoPage::StartAutoOptimization()
{
    // The change counts decide which pages are applied; a System change applies both the settings
    // and the adapter MTU.
    runOnAllPages(msg::MESSAGE_ASK_SUREAUTO, [this]() -> std::optional<QString> {
        SystemControls system = m_system->controls();
        ie::IESettings ie = m_ie->settings();
        firefox::FirefoxSettings firefox = m_firefox->settings();
        autoopt::Availability available;
        available.qos = m_system->store().has(SystemFeature::QosReservation);
        available.adminShares = m_system->store().has(SystemFeature::AdminShares);
        available.ie = m_context.target == TargetKind::MachineFolder;
        const autoopt::ChangeCounts counts =
            autoopt::optimize(autoopt::findConnectionProfile(ui->ComboBox_Auto_ConnectionType->currentText()),
                              extras(), system, ie, firefox, available);
        m_system->setControls(system);
        m_ie->setSettings(ie);
        m_firefox->setSettings(firefox);

        if (counts.system > 0) {
            m_system->ApplySystemSettings();
            m_system->ApplyAdapterMtu();
        }
        if (counts.ie > 0)
            m_ie->ApplyIESettings();
        // ApplyFirefoxSettings runs only when that page changed; its failure yields nullopt, so no
        // report follows.
        if (counts.firefox > 0 && !m_firefox->ApplyFirefoxSettings())
            return std::nullopt;
        return autoopt::optimizationReport(counts, m_system->store().changesAreLive());
    });
}

void AutoPage::ResetAllSettings()
{
    // Every page is applied whatever changed, except m_ie, which is reset and applied only for a
    // MachineFolder target.
    runOnAllPages(msg::MESSAGE_ASK_SURETORESETAUTO, [this]() -> std::optional<QString> {
        SystemControls system = m_system->controls();
        autoopt::resetSystemControls(system);
        m_system->setControls(system);
        const bool ie = m_context.target == TargetKind::MachineFolder;
        if (ie)
            m_ie->ResetIESettings();
        m_firefox->ResetFirefoxSettings();

        m_system->ApplySystemSettings();
        m_system->ApplyAdapterMtu();
        if (ie)
            m_ie->ApplyIESettings();
        if (!m_firefox->ApplyFirefoxSettings())
            return std::nullopt;
        return m_system->store().changesAreLive() ? msg::MESSAGE_APPLIED_LIVE : msg::MESSAGE_NEED_REBOOT;
    });
}
