#include "IEPage.h"

#include "ui_IEPage.h"

#include "AppContext.h"

IEPage::IEPage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), ui(std::make_unique<Ui::IEPage>())
{
    ui->setupUi(this);
}

IEPage::~IEPage() = default;
