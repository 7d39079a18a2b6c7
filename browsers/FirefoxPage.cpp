#include "FirefoxPage.h"

#include "ui_FirefoxPage.h"

#include "AppContext.h"

FirefoxPage::FirefoxPage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), ui(std::make_unique<Ui::FirefoxPage>())
{
    ui->setupUi(this);
}

FirefoxPage::~FirefoxPage() = default;
