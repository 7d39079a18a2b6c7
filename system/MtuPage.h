// The sub-page that measures the largest unfragmented packet to a chosen server.
#pragma once

#include <QWidget>

#include <memory>

struct AppContext;

namespace Ui {
class MtuPage;
}

class MtuPage : public QWidget
{
    Q_OBJECT

public:
    explicit MtuPage(AppContext& context, QWidget* parent = nullptr);
    ~MtuPage() override;

private:
    AppContext& m_context;
    std::unique_ptr<Ui::MtuPage> ui;
};
