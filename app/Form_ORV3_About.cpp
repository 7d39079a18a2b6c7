/*
 * Builds the about box. The generated form is set up first, then the title, a fixed size, the page
 * style, the skin's logo, the product name in a larger bold font, the version line and the OK
 * button, which accepts the dialog.
 */
#include "Form_ORV3_About.h"

#include "AppContext.h"
#include "Messages.h"
#include "TarnStyle.h"
#include "ui_Form_ORV3_About.h"

#include <QPixmap>

namespace {
const QString kVersion = QStringLiteral("3.20");
}

Form_ORV3_About::Form_ORV3_About(const AppContext& context, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Form_ORV3_About>())
{
    ui->setupUi(this);
    setWindowTitle(msg::MESSAGE_ABOUTTHISSOFTWARE);
    // Locks the dialog at the size the form gave it after setupUi, so the box cannot be resized.
    setFixedSize(size());
    setStyleSheet(TarnPageStyleSheet());
    ui->Image_About_Logo->setPixmap(QPixmap(context.SkinDir + QStringLiteral("/logo.png")));
    ui->Label_About_Product->setText(context.AppTitle);
    QFont bold = ui->Label_About_Product->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    ui->Label_About_Product->setFont(bold);
    ui->Label_About_Version->setText(msg::MESSAGE_VERSION + QStringLiteral(": ") + kVersion);
    ui->Button_About_Ok->setText(msg::MESSAGE_OK);
    connect(ui->Button_About_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

Form_ORV3_About::~Form_ORV3_About() = default;
