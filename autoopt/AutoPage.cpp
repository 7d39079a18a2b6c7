#include "AutoPage.h"

#include "AppContext.h"
#include "ConnectionProfiles.h"
#include "Dialogs.h"
#include "Messages.h"

#include "ui_AutoPage.h"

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
}

void AutoPage::fillConnectionTypes()
{
    QComboBox* box = ui->ComboBox_Auto_ConnectionType;
    box->clear();
    box->addItems(autoopt::connectionTypeTexts());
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

void AutoPage::StartAutoOptimization()
{
}

void AutoPage::ResetAllSettings()
{
}
