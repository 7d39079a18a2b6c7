#include "MtuPage.h"

#include "ui_MtuPage.h"

MtuPage::MtuPage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), ui(std::make_unique<Ui::MtuPage>())
{
    ui->setupUi(this);
}

MtuPage::~MtuPage() = default;
