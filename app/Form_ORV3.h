// The main window.
#pragma once

#include <QMainWindow>

#include <memory>

struct AppContext;

namespace Ui {
class Form_ORV3;
}

class Form_ORV3 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form_ORV3(AppContext& context, QWidget* parent = nullptr);
    ~Form_ORV3() override;

private:
    AppContext& m_context;
    std::unique_ptr<Ui::Form_ORV3> ui;
};
