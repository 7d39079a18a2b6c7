// The small "Über diese Software" box of the main window.
#pragma once

#include <QDialog>

#include <memory>

struct AppContext;

namespace Ui {
class Form_ORV3_About;
}

class Form_ORV3_About : public QDialog
{
    Q_OBJECT
public:
    explicit Form_ORV3_About(const AppContext& context, QWidget* parent = nullptr);
    ~Form_ORV3_About() override;

private:
    std::unique_ptr<Ui::Form_ORV3_About> ui;
};
