#include "Form_ORV3.h"

#include "AppContext.h"
#include "ui_Form_ORV3.h"

Form_ORV3::Form_ORV3(AppContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context), ui(std::make_unique<Ui::Form_ORV3>())
{
    ui->setupUi(this);
    setWindowTitle(m_context.AppTitle);
    connect(ui->Beenden1, &QAction::triggered, this, &QWidget::close);
}

Form_ORV3::~Form_ORV3() = default;
